/*
 * Converts between global indexes, occurrences and flat positions by walking the groups on each
 * call, with no cached totals to keep in step. Changes reported by the groups enter the same
 * CollectionChange path as item changes. A null group counts as empty, and a null group list gives
 * an empty result.
 */
#include "itemview/model/JuvGroupedCollection.h"

#include "itemview/model/JuvGroup.h"
#include "itemview/model/JuvGroups.h"
#include "itemview/model/JuvSelectedItemsGrouped.h"

JuvSelectedItems* JuvGroupedCollection::CreateSelectedItems()
{
    return new JuvSelectedItemsGrouped(static_cast<JuvCollection*>(this));
}

JuvItem* JuvGroupedCollection::FindGroupedItem(int position) const
{
    JuvGroups* groups = GetGroups();
    if (position < 0 || !groups)
        return nullptr;
    int start = 0;
    for (int g = 0; g < groups->GetCount(); ++g) {
        const JuvGroup* group = groups->GetItem(g);
        const int n = group ? group->GetItemsCount() : 0;
        // position never falls below start, so a null group (n = 0) fails this test and is not
        // dereferenced. With groups of 2 and 3 items, position 3 skips the first and becomes item
        // 1 of the second.
        if (position < start + n)
            return group->GetItem(position - start);
        start += n;
    }
    return nullptr;
}

int JuvGroupedCollection::ComputeGroupedItemsCount() const
{
    JuvGroups* groups = GetGroups();
    int count = 0;
    for (int g = 0; groups && g < groups->GetCount(); ++g)
        if (const JuvGroup* group = groups->GetItem(g))
            count += group->GetItemsCount();
    return count;
}

int JuvGroupedCollection::IndexOfGroupedItem(JuvItem* item, int from) const
{
    JuvGroups* groups = GetGroups();
    if (!item || !groups)
        return -1;
    int start = 0;
    for (int g = 0; g < groups->GetCount(); ++g) {
        const JuvGroup* group = groups->GetItem(g);
        const int n = group ? group->GetItemsCount() : 0;
        // Groups that end before from are not searched. For groups [A, B] and [B, C], looking for
        // B from 2 passes over the first and gives 2 + 0 = 2.
        if (group && from < start + n) {
            const int p = group->IndexOf(item);
            if (p != -1 && start + p >= from)
                return start + p;
        }
        start += n;
    }
    return -1;
}

JuvGroupedItemInfo JuvGroupedCollection::TranslateIndexToGroup(int index, JuvGroupedItemInfo start) const
{
    JuvGroups* groups = GetGroups();
    // The test on start.GroupIndex also ends a walk over occurrences: with 3 groups, restarting at
    // {0, 3} gives an invalid result.
    if (!groups || index < 0 || index >= GetCount() || start.GroupIndex >= groups->GetCount())
        return {};
    int minItem = start.ItemIndex;
    JuvItem* item = GetItem(index);
    for (int g = 0; g < groups->GetCount(); ++g) {
        const JuvGroup* group = groups->GetItem(g);
        if (!group || g < start.GroupIndex)
            continue;
        const int p = group->IndexOf(item);
        if (p != -1 && p >= minItem)
            return {p, g};
        // The item bound holds for the starting group alone; later ones are searched from their
        // first item.
        minItem = 0;
    }
    return {};
}

int JuvGroupedCollection::TranslateIndexToGlobal(JuvGroupedItemInfo info) const
{
    JuvGroups* groups = GetGroups();
    if (!groups || info.GroupIndex < 0 || info.GroupIndex >= groups->GetCount())
        return -1;
    const JuvGroup* group = groups->GetItem(info.GroupIndex);
    if (!group || info.ItemIndex < 0 || info.ItemIndex >= group->GetItemsCount())
        return -1;
    return IndexOf(group->GetItem(info.ItemIndex));
}

void JuvGroupedCollection::OnGroupsChanged(JuvEventDescription* desc)
{
    CollectionChange(desc);
}

void JuvGroupedCollection::OnGroupChanged(JuvEventDescription* desc)
{
    CollectionChange(desc);
}

void JuvGroupedCollection::CollectionRemoveItem(JuvItem* item)
{
    JuvGroups* groups = GetGroups();
    for (int g = 0; groups && g < groups->GetCount(); ++g)
        if (JuvGroup* group = groups->GetItem(g))
            group->OnCollectionRemoveItem(item);
}
