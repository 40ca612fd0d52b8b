/*
 * Numbers the rows shown by keeping the first row of each group plus the total at the end, so a
 * group's rows run from its start up to the next one's. Rows of 3, a collapsed group and 2 give 0,
 * 3, 3, 5. The starts are summed only in the constructor, so a map must be built anew when groups
 * change.
 */
#include "itemview/controller/JuvGroupedRowMap.h"

#include "itemview/model/JuvGroup.h"
#include "itemview/model/JuvGroups.h"

#include <algorithm>

JuvGroupedRowMap::JuvGroupedRowMap(JuvGroups* groups) : groups_(groups)
{
    int row = 0;
    for (int g = 0; groups && g < groups->GetCount(); ++g) {
        starts_.push_back(row);
        JuvGroup* group = groups->GetItem(g);
        if (group->GetVisible() && group->GetExpanded()) row += group->GetItemsCount();
    }
    starts_.push_back(row);
}

int JuvGroupedRowMap::RowOf(JuvGroupedItemInfo info) const
{
    const int g = info.GroupIndex;
    if (g < 0 || g + 1 >= static_cast<int>(starts_.size()) || info.ItemIndex < 0) return -1;
    const int row = starts_[g] + info.ItemIndex;
    // An item of a collapsed group fails here, as its start equals the next one.
    return row < starts_[g + 1] ? row : -1;
}

JuvGroupedItemInfo JuvGroupedRowMap::At(int row) const
{
    if (row < 0 || row >= Count()) return {};
    // The last group starting at or before the row: groups not shown share their start with the
    // next, so this is the shown one.
    const auto it = std::upper_bound(starts_.begin(), starts_.end() - 1, row);
    const int g = static_cast<int>(it - starts_.begin()) - 1;
    return {row - starts_[g], g};
}

JuvGroupedItemInfo JuvGroupedRowMap::Step(JuvGroupedItemInfo info, int rows) const
{
    const int row = RowOf(info);
    // A row found also means Count() is at least 1, which the clamp needs.
    if (row < 0) return info;
    return At(std::clamp(row + rows, 0, Count() - 1));
}

JuvGroupedItemInfo JuvGroupedRowMap::Neighbour(JuvGroupedItemInfo info, bool forward) const
{
    const int g = info.GroupIndex;
    if (g < 0 || g + 1 >= static_cast<int>(starts_.size())) return info;
    if (forward) {
        if (info.ItemIndex + 1 < groups_->GetItem(g)->GetItemsCount()) return {info.ItemIndex + 1, g};
        // The next group's start is the first row after this group; with starts 0, 3, 3, 5, row 3
        // is item 0 of group 2.
        return starts_[g + 1] < Count() ? At(starts_[g + 1]) : info;
    }
    if (info.ItemIndex > 0) return {info.ItemIndex - 1, g};
    return starts_[g] > 0 ? At(starts_[g] - 1) : info;
}
