// Addressing and change descriptors of grouped collections.
#pragma once

#include "itemview/model/JuvEventDescription.h"

// One occurrence of an item: its position inside a group and the group's index.
struct JuvGroupedItemInfo {
    int ItemIndex = -1;
    int GroupIndex = -1;
    constexpr JuvGroupedItemInfo() = default;
    constexpr JuvGroupedItemInfo(int itemIndex, int groupIndex) : ItemIndex(itemIndex), GroupIndex(groupIndex) {}
    constexpr bool IsValid() const { return ItemIndex != -1; }
    friend constexpr bool operator==(const JuvGroupedItemInfo&, const JuvGroupedItemInfo&) = default;
};

// A group was inserted (-1, new), deleted (old, -1) or moved (old, new).
class JuvGroupsEventDesc : public JuvEventDescription {
public:
    JuvGroupsEventDesc(int oldIndex, int newIndex) : OldIndex(oldIndex), NewIndex(newIndex) {}
    int OldIndex;
    int NewIndex;
};

// Inside one group an item reference was inserted, deleted or moved.
class JuvGroupEventDesc : public JuvEventDescription {
public:
    JuvGroupEventDesc(int groupIndex, int oldIndex, int newIndex)
        : GroupIndex(groupIndex), OldIndex(oldIndex), NewIndex(newIndex) {}
    int GroupIndex;
    int OldIndex;
    int NewIndex;
};

class JuvGroupStateEventDesc : public JuvEventDescription {
public:
    enum JuvStateChangeKind : int { sckExpanded = 0, sckVisible = 1 };
    JuvGroupStateEventDesc(int groupIndex, JuvStateChangeKind kind) : GroupIndex(groupIndex), Kind(kind) {}
    int GroupIndex;
    JuvStateChangeKind Kind;
};
