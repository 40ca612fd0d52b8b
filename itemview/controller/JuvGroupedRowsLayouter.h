// Where the grouped rows view's rows lie: fixed-height rows under fixed-height group headers, in
// content coordinates (y = 0 is the top of the first header). Group tops are kept as running sums,
// summed again only after Invalidate, so the group at a y is a binary search.
#pragma once

#include "itemview/model/JuvGroupEvents.h"

#include <vector>

class JuvGroups;

class JuvGroupedRowsLayouter {
public:
    int RowHeight = 25;
    int HeaderHeight = 30;

    // Call when the groups, their state or the sizes change.
    void Invalidate() { valid_ = false; }
    // Sums the group tops again when they were invalidated.
    void Update(JuvGroups* groups);

    int GroupCount() const { return static_cast<int>(tops_.size()) - 1; }
    // Content y of a group's header; of the end past the last group.
    int GroupTop(int g) const { return tops_[g]; }
    int RowsTop(int g) const { return tops_[g] + HeaderHeight; }
    int Height() const { return tops_.back(); }
    // Rows of an expanded group; none of a collapsed one.
    int RowsShown(int g) const;
    // The group whose area holds content y, or -1.
    int GroupAt(int y) const;
    // The occurrence whose row holds content y.
    JuvGroupedItemInfo ItemAt(int y) const;
    // Whether the occurrence's group exists, for ItemTop.
    bool HasGroup(int g) const { return g >= 0 && g < GroupCount(); }
    int ItemTop(JuvGroupedItemInfo info) const { return RowsTop(info.GroupIndex) + info.ItemIndex * RowHeight; }
    // The step from a scroll position to the next (previous) row start or header top.
    int ScrollIncrement(bool forward, int position) const;

private:
    JuvGroups* groups_ = nullptr;
    std::vector<int> tops_{0};  // content top of each group, and the total height last
    bool valid_ = false;
};
