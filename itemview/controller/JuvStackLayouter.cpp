/*
 * Turns content positions into rows and back by dividing by the pitch, with no state beyond the
 * three sizes.
 */
#include "itemview/controller/JuvStackLayouter.h"

#include <algorithm>

int JuvStackLayouter::RowAt(int y) const
{
    // Division rounds towards zero, so without this test a y just above the rows would land in row
    // 0.
    if (y < 0) return -1;
    const int row = y / Pitch();
    // The bottom edge is outside, as in the painted row.
    if (row >= Count || y - row * Pitch() >= ItemHeight) return -1;
    return row;
}

int JuvStackLayouter::FirstRowFrom(int y) const
{
    // Not capped at Count: past the end the result can be Count or more, so callers must bound it.
    return std::max(0, y / Pitch());
}

long long JuvStackLayouter::Height() const
{
    if (Count <= 0) return 0;
    return static_cast<long long>(Count) * ItemHeight + static_cast<long long>(Count - 1) * LineSpacing;
}

int JuvStackLayouter::ScrollIncrement(bool forward, int position) const
{
    // From inside the gap below a row, forward goes to the next row.
    const int target = forward ? (position / Pitch() + 1) * Pitch() : ((position - 1) / Pitch()) * Pitch();
    return target - position;
}

std::pair<int, int> JuvStackLayouter::RowsInBand(int top, int bottom) const
{
    return {std::max(0, (top + LineSpacing) / Pitch()), std::min(bottom / Pitch(), Count - 1)};
}

std::optional<int> JuvStackLayouter::MakeVisibleTarget(int row, int position, int page, bool aligned) const
{
    const int y = RowTop(row);
    if (y < position) return y;
    if (position >= y + ItemHeight - page) return std::nullopt;
    // The plain form puts the row's bottom on the page's bottom: row 10 at 250 with a page of 200
    // gives 70. Aligned gives 25 * (10 - 8 + 1) + 1 = 76.
    return aligned ? Pitch() * (row - page / Pitch() + 1) + 1 : y + ItemHeight - page;
}
