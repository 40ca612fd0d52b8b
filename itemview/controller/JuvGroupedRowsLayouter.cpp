/*
 * Turns content y into groups, rows and scroll steps from the group tops that Update sums. Update
 * must run before the queries, and after a change of groups or sizes it sums again only if
 * Invalidate came first. With the default sizes, groups of 2 rows, hidden, and 1 row have tops 0,
 * 80, 80, 135.
 */
#include "itemview/controller/JuvGroupedRowsLayouter.h"

#include "itemview/model/JuvGroup.h"
#include "itemview/model/JuvGroups.h"

#include <algorithm>

void JuvGroupedRowsLayouter::Update(JuvGroups* groups)
{
    if (valid_ && groups == groups_) return;
    groups_ = groups;
    tops_.clear();
    int y = 0;
    for (int g = 0; groups && g < groups->GetCount(); ++g) {
        tops_.push_back(y);
        // A hidden group takes no room.
        if (groups->GetItem(g)->GetVisible()) y += HeaderHeight + RowsShown(g) * RowHeight;
    }
    tops_.push_back(y);
    valid_ = true;
}

int JuvGroupedRowsLayouter::RowsShown(int g) const
{
    JuvGroup* group = groups_->GetItem(g);
    return group->GetExpanded() ? group->GetItemsCount() : 0;
}

int JuvGroupedRowsLayouter::GroupAt(int y) const
{
    if (tops_.size() < 2 || y < 0 || y >= tops_.back()) return -1;
    // The last group starting at or above y; hidden groups share their top with the next one.
    auto it = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
    return static_cast<int>(it - tops_.begin()) - 1;
}

JuvGroupedItemInfo JuvGroupedRowsLayouter::ItemAt(int y) const
{
    const int g = GroupAt(y);
    if (g < 0) return {};
    const int inRows = y - RowsTop(g);
    // A y on the group's header belongs to no occurrence.
    if (inRows < 0) return {};
    const JuvGroupedItemInfo info(inRows / RowHeight, g);
    if (info.ItemIndex >= RowsShown(g)) return {};
    return info;
}

int JuvGroupedRowsLayouter::ScrollIncrement(bool forward, int position) const
{
    if (tops_.size() < 2) return 0;
    if (forward) {
        const int g = GroupAt(position);
        if (g < 0) return std::max(0, tops_.back() - position);
        const int rowsTop = RowsTop(g);
        const int next = position < rowsTop ? rowsTop : rowsTop + ((position - rowsTop) / RowHeight + 1) * RowHeight;
        // From y 10 the step is 20, to the first row at 30; from 55 it is 25, to the group's end
        // at 80.
        return std::min(next, tops_[g + 1]) - position;
    }
    if (position <= 0) return 0;
    // Looking one pixel above the position finds the row before it; a position on a row start
    // would otherwise find its own row and step by 0.
    const int g = GroupAt(std::min(position, tops_.back()) - 1);
    if (g < 0) return -position;
    const int rowsTop = RowsTop(g);
    const int q = std::min(position, tops_.back()) - 1;
    const int prev = q < rowsTop ? tops_[g] : rowsTop + ((q - rowsTop) / RowHeight) * RowHeight;
    return prev - position;
}
