/*
 * Keeps an ordered list of group pointers and follows each edit the list accepts with a
 * GroupsChanged call that carries the old and new index, -1 standing for none.
 */
#include "itemview/model/JuvStandardGroups.h"

#include "itemview/model/JuvGroupEvents.h"

int JuvStandardGroups::IndexOf(JuvGroup* group) const
{
    return groups_.IndexOf(group);
}

JuvGroup* JuvStandardGroups::GetItem(int index) const
{
    return groups_.Get(index);
}

void JuvStandardGroups::Notify(int oldIndex, int newIndex)
{
    JuvGroupsEventDesc desc(oldIndex, newIndex);
    GroupsChanged(&desc);
}

int JuvStandardGroups::Add(JuvGroup* group)
{
    Insert(GetCount(), group);
    return GetCount() - 1;
}

void JuvStandardGroups::Insert(int index, JuvGroup* group)
{
    if (groups_.Insert(index, group))
        Notify(-1, index);
}

void JuvStandardGroups::Delete(int index)
{
    if (groups_.Delete(index))
        Notify(index, -1);
}

void JuvStandardGroups::Clear()
{
    // Each step reports old index 0, and the list is already shorter when the notification goes
    // out.
    while (GetCount() > 0)
        Delete(0);
}

void JuvStandardGroups::Move(int from, int to)
{
    if (groups_.Move(from, to))
        Notify(from, to);
}
