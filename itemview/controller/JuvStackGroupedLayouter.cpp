/*
 * Lays groups out from top to bottom once, in the constructor, and answers position questions from
 * the stored sums. tops_ has an entry for each group, hidden ones too, plus the end; shown_ and
 * bottoms_ run in parallel over the shown groups alone. Counts and expansion are still read live
 * from the groups, so after either changes, or a group is shown or hidden, a new layouter is
 * needed to keep the two in step.
 */
#include "itemview/controller/JuvStackGroupedLayouter.h"

#include "itemview/model/JuvGroup.h"
#include "itemview/model/JuvGroups.h"

#include <algorithm>

int JuvStackGroupMetrics::GroupHeight(const JuvGroup* group) const
{
    if (!group || !group->GetVisible()) return 0;
    if (!group->GetExpanded() || group->GetItemsCount() == 0) return HeaderHeight;
    // The last row has no gap below it, hence the subtraction: three rows with the default metrics
    // give 20 + 10 + 75 - 5 = 100.
    return HeaderHeight + BeforeSpacing + group->GetItemsCount() * Pitch() - LineSpacing;
}

JuvStackGroupedLayouter::JuvStackGroupedLayouter(JuvGroups* groups, const JuvStackGroupMetrics& metrics) : groups_(groups), m_(metrics)
{
    int y = 0;
    for (int g = 0; groups && g < groups->GetCount(); ++g) {
        // A hidden group gets the top of whatever follows. Heights 100, 0 and 20 give tops 0, 110,
        // 110 and the end 140, with bottoms 100 and 130.
        tops_.push_back(y);
        if (const int h = m_.GroupHeight(groups->GetItem(g))) {
            shown_.push_back(g);
            bottoms_.push_back(y + h);
            y += h + m_.AfterSpacing;
        }
    }
    tops_.push_back(y);
}

JuvGroup* JuvStackGroupedLayouter::Group(int g) const
{
    return g >= 0 && g < GroupCount() ? groups_->GetItem(g) : nullptr;
}

int JuvStackGroupedLayouter::GroupTop(int g) const
{
    return tops_[std::clamp(g, 0, GroupCount())];
}

int JuvStackGroupedLayouter::Height() const
{
    // The end includes the spacing after the last shown group, which is not part of the content.
    return tops_.back() == 0 ? 0 : tops_.back() - m_.AfterSpacing;
}

int JuvStackGroupedLayouter::GroupReaching(int y) const
{
    const auto it = std::lower_bound(bottoms_.begin(), bottoms_.end(), y);
    return it == bottoms_.end() ? -1 : shown_[it - bottoms_.begin()];
}

JuvGroupedItemInfo JuvStackGroupedLayouter::ItemAt(int y) const
{
    const int g = GroupReaching(y);
    if (g < 0) return {};
    JuvGroup* group = Group(g);
    const int rows = RowsTop(g);
    if (y < rows || !group->GetExpanded()) return {};
    const int row = (y - rows) / m_.Pitch();
    if (row >= group->GetItemsCount()) return {};
    return {row, g};
}

int JuvStackGroupedLayouter::ScrollIncrement(bool forward, int position, int lastPosition) const
{
    // Steps stop at group headers and row starts: the nearest one past the position.
    int best = forward ? lastPosition : 0;
    for (int g : shown_) {
        JuvGroup* group = Group(g);
        const int y = tops_[g];
        const int rows = RowsTop(g);
        const int n = group->GetExpanded() ? group->GetItemsCount() : 0;
        if (forward) {
            if (y > position) return std::min(best, y) - position;
            // Before the last row's top there is still a row start ahead in this group; from there
            // on the next header is the next stop. With rows at 30, 55 and 80, position 30 steps
            // to 55, and 80 goes on to the next group.
            if (n > 0 && position < rows + (n - 1) * m_.Pitch()) {
                const int j = position < rows ? 0 : (position - rows) / m_.Pitch() + 1;
                return rows + j * m_.Pitch() - position;
            }
        } else {
            if (y >= position) break;
            best = y;
            // The - 1 makes a position exactly on a row start go to the row before: 55 goes back
            // to 30. The cap at n - 1 sends a position below the rows to the last one.
            if (n > 0 && position > rows) best = rows + std::min(n - 1, (position - rows - 1) / m_.Pitch()) * m_.Pitch();
        }
    }
    return best - position;
}

std::vector<JuvGroupRowRun> JuvStackGroupedLayouter::RowsInBand(int top, int bottom) const
{
    std::vector<JuvGroupRowRun> runs;
    for (int g : shown_) {
        JuvGroup* group = Group(g);
        const int y = tops_[g];
        const int h = GroupHeight(g);
        if (y + h < top || !group->GetExpanded()) continue;
        const int t = RowsTop(g);
        if (bottom < t) break;
        // Adding the line spacing skips a row when the band starts at its bottom edge or in the
        // gap below: with rows from 30, a top of 50 gives (20 + 5) / 25 = 1, a top of 49 gives 0.
        const int first = top - t < 1 ? 0 : (top - t + m_.LineSpacing) / m_.Pitch();
        // An empty group ends up with last = -1 and so adds no run.
        const int last = std::min(std::min(h - m_.HeaderHeight - m_.BeforeSpacing, bottom - t) / m_.Pitch(), group->GetItemsCount() - 1);
        if (first <= last) runs.push_back({g, first, last});
        if (bottom < y + h + m_.AfterSpacing) break;
    }
    return runs;
}
