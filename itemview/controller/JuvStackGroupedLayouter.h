// Where the stack view's rows lie when it shows groups: each shown group is a header, then, when
// expanded, a spacing and its rows; groups are a spacing apart. Content coordinates as for the plain
// rows (y = 0 is the top of the first header). Group tops are summed once when the layouter is
// made, and the group at a y is found by a binary search, for hit tests and painting alike.
#pragma once

#include "itemview/controller/JuvInputRequests.h"
#include "itemview/model/JuvGroupEvents.h"

#include <vector>

class JuvGroup;
class JuvGroups;

struct JuvStackGroupMetrics {
    int ItemHeight = 20;
    int LineSpacing = 5;
    int HeaderHeight = 20;
    int BeforeSpacing = 10;
    int AfterSpacing = 10;

    int Pitch() const { return ItemHeight + LineSpacing; }
    // 0 for a hidden group, the header alone for a collapsed or empty one.
    int GroupHeight(const JuvGroup* group) const;
};

class JuvStackGroupedLayouter {
public:
    JuvStackGroupedLayouter(JuvGroups* groups, const JuvStackGroupMetrics& metrics);

    const JuvStackGroupMetrics& Metrics() const { return m_; }
    int GroupCount() const { return static_cast<int>(tops_.size()) - 1; }
    JuvGroup* Group(int g) const;
    int GroupHeight(int g) const { return m_.GroupHeight(Group(g)); }
    // Content y of a group's header (of the end, past the last group).
    int GroupTop(int g) const;
    // Content y of the first row of a group.
    int RowsTop(int g) const { return GroupTop(g) + m_.HeaderHeight + m_.BeforeSpacing; }
    int ItemPosition(JuvGroupedItemInfo info) const { return RowsTop(info.GroupIndex) + info.ItemIndex * m_.Pitch(); }
    // The height of all groups, 0 when none shows.
    int Height() const;
    // The first shown group whose area (header top to its last row's bottom, both included)
    // reaches content y, or -1: a y in the spacing above a group gives that group.
    int GroupReaching(int y) const;
    // The occurrence whose row (the line spacing below it included) holds content y.
    JuvGroupedItemInfo ItemAt(int y) const;
    // The step from a scroll position to the next (previous) group header or row start; past the
    // last, forward goes to lastPosition.
    int ScrollIncrement(bool forward, int position, int lastPosition) const;
    // The rows an area selection from content top to bottom touches, group by group.
    std::vector<JuvGroupRowRun> RowsInBand(int top, int bottom) const;

private:
    JuvGroups* groups_;
    JuvStackGroupMetrics m_;
    std::vector<int> tops_;     // each group's top, and the end last
    std::vector<int> shown_;    // the groups of height above 0
    std::vector<int> bottoms_;  // their bottoms (top + height), rising
};
