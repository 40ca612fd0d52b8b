// The rows a grouped view shows, numbered: the items of every visible, expanded group, group after
// group. Maps an occurrence to its row and back with a binary search over the group starts, so
// that every grouped view steps through its rows the same way.
#pragma once

#include "itemview/model/JuvGroupEvents.h"

#include <vector>

class JuvGroups;

class JuvGroupedRowMap {
public:
    explicit JuvGroupedRowMap(JuvGroups* groups);

    int Count() const { return starts_.back(); }
    // The row of an occurrence shown, or -1.
    int RowOf(JuvGroupedItemInfo info) const;
    // The occurrence at a row, or an invalid one out of range.
    JuvGroupedItemInfo At(int row) const;
    JuvGroupedItemInfo First() const { return At(0); }
    JuvGroupedItemInfo Last() const { return At(Count() - 1); }
    // The first row of a group, or where it would be when the group is not shown: 0 when no
    // group before it shows a row.
    int GroupStart(int group) const { return starts_[group]; }
    // The occurrence `rows` rows after (before, when negative) a shown one, stopping at the first
    // or last row.
    JuvGroupedItemInfo Step(JuvGroupedItemInfo info, int rows) const;
    // The next (previous) occurrence: inside its group by item, even a collapsed one, and from the
    // group's end to the nearest row shown in another group; info itself at either end.
    JuvGroupedItemInfo Neighbour(JuvGroupedItemInfo info, bool forward) const;

private:
    JuvGroups* groups_;
    // The first row of each group (a group not shown shares it with the next) and the count last.
    std::vector<int> starts_;
};
