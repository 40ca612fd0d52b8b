// A collection whose items are also arranged in an ordered list of groups (JuvGroups). An item
// may be referenced by several groups. Three addressings meet here: the global index (the
// position in the collection), an occurrence {ItemIndex, GroupIndex}, and the grouped flat
// position (the occurrences of all groups numbered in group order, hidden and collapsed ones
// included). Group changes travel through the collection's change notification like item changes.
#pragma once

#include "itemview/model/JuvCollection.h"
#include "itemview/model/JuvGroupEvents.h"

class JuvGroups;

class JuvGroupedCollection : public JuvCollection {
public:
    explicit JuvGroupedCollection(TComponent* owner) : JuvCollection(owner) {}

    // The item at a grouped flat position; null out of range.
    virtual JuvItem* FindGroupedItem(int position) const;
    virtual int ComputeGroupedItemsCount() const;
    // The flat position of an occurrence of the item at or after `from`; -1 if none.
    virtual int IndexOfGroupedItem(JuvItem* item, int from) const;
    // The first occurrence of the item at `index` at or after `start` ({-1, -1}: from the start).
    // Walk every occurrence by starting again at {0, previous GroupIndex + 1}.
    virtual JuvGroupedItemInfo TranslateIndexToGroup(int index, JuvGroupedItemInfo start) const;
    // The global index of the item an occurrence refers to; -1 for an invalid occurrence.
    virtual int TranslateIndexToGlobal(JuvGroupedItemInfo info) const;
    virtual JuvGroups* GetGroups() const = 0;
    virtual void OnGroupsChanged(JuvEventDescription* desc);
    virtual void OnGroupChanged(JuvEventDescription* desc);
    // Tells every group that an item leaves the collection.
    virtual void CollectionRemoveItem(JuvItem* item);

protected:
    JuvSelectedItems* CreateSelectedItems() override;
};
