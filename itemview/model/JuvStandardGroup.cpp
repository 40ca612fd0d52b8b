#include "itemview/model/JuvStandardGroup.h"

#include "itemview/model/JuvGroupEvents.h"

#include <algorithm>

int JuvStandardGroup::IndexOf(JuvItem* item) const
{
    const auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

JuvItem* JuvStandardGroup::GetItem(int index) const
{
    return index >= 0 && index < GetItemsCount() ? items_[index] : nullptr;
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
    if (index < 0 || index > GetItemsCount())
        return;
    items_.insert(items_.begin() + index, item);
    Notify(-1, index);
}

void JuvStandardGroup::Delete(int index)
{
    if (index < 0 || index >= GetItemsCount())
        return;
    items_.erase(items_.begin() + index);
    Notify(index, -1);
}

void JuvStandardGroup::Clear()
{
    while (GetItemsCount() > 0)
        Delete(0);
}

void JuvStandardGroup::Move(int from, int to)
{
    if (from < 0 || to < 0 || from >= GetItemsCount() || to >= GetItemsCount())
        return;
    JuvItem* item = items_[from];
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, item);
    Notify(from, to);
}

void JuvStandardGroup::OnCollectionRemoveItem(JuvItem* item)
{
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
