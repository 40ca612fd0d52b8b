/*
 * Edits a list of item references and reports each edit that the list accepts. The list changes
 * first; Notify then passes GroupChanged a descriptor that lives on the stack for that call, with
 * -1 as the old index of an insertion or the new index of a deletion.
 */
#include "itemview/model/JuvStandardGroup.h"

#include "itemview/model/JuvGroupEvents.h"

int JuvStandardGroup::IndexOf(JuvItem* item) const
{
    return items_.IndexOf(item);
}

JuvItem* JuvStandardGroup::GetItem(int index) const
{
    return items_.Get(index);
}

void JuvStandardGroup::Notify(int oldIndex, int newIndex)
{
    JuvGroupEventDesc desc(GetIndex(), oldIndex, newIndex);
    GroupChanged(&desc);
}

int JuvStandardGroup::Add(JuvItem* item)
{
    Insert(GetItemsCount(), item);
    return GetItemsCount() - 1;
}

void JuvStandardGroup::Insert(int index, JuvItem* item)
{
    if (items_.Insert(index, item))
        Notify(-1, index);
}

void JuvStandardGroup::Delete(int index)
{
    if (items_.Delete(index))
        Notify(index, -1);
}

void JuvStandardGroup::Clear()
{
    while (GetItemsCount() > 0)
        Delete(0);
}

void JuvStandardGroup::Move(int from, int to)
{
    if (items_.Move(from, to))
        Notify(from, to);
}

void JuvStandardGroup::OnCollectionRemoveItem(JuvItem* item)
{
    // The same item may be referenced several times, so the search is repeated until it finds
    // none.
    for (int index = IndexOf(item); index >= 0; index = IndexOf(item))
        Delete(index);
}

void JuvStandardGroup::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    GroupChanged(nullptr);
}
