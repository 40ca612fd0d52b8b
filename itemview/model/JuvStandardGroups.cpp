#include "itemview/model/JuvStandardGroups.h"

#include "itemview/model/JuvGroupEvents.h"

#include <algorithm>

int JuvStandardGroups::IndexOf(JuvGroup* group) const
{
    const auto it = std::find(groups_.begin(), groups_.end(), group);
    return it == groups_.end() ? -1 : static_cast<int>(it - groups_.begin());
}

JuvGroup* JuvStandardGroups::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? groups_[index] : nullptr;
}

int JuvStandardGroups::Add(JuvGroup* group)
{
    Insert(GetCount(), group);
    return GetCount() - 1;
}

void JuvStandardGroups::Insert(int index, JuvGroup* group)
{
    if (index < 0 || index > GetCount())
        return;
    groups_.insert(groups_.begin() + index, group);
    JuvGroupsEventDesc desc(-1, index);
    GroupsChanged(&desc);
}

void JuvStandardGroups::Delete(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    groups_.erase(groups_.begin() + index);
    JuvGroupsEventDesc desc(index, -1);
    GroupsChanged(&desc);
}

void JuvStandardGroups::Clear()
{
    while (GetCount() > 0)
        Delete(0);
}

void JuvStandardGroups::Move(int from, int to)
{
    if (from < 0 || to < 0 || from >= GetCount() || to >= GetCount())
        return;
    JuvGroup* group = groups_[from];
    groups_.erase(groups_.begin() + from);
    groups_.insert(groups_.begin() + to, group);
    JuvGroupsEventDesc desc(from, to);
    GroupsChanged(&desc);
}
