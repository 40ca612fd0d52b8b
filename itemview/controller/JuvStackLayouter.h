// Where the stack view's plain rows lie: rows ItemHeight high and LineSpacing apart, in content
// coordinates (y = 0 is the top of the first row). Every answer is closed-form, so hit tests,
// painting and scrolling cost the same for ten rows as for millions. No window is needed.
#pragma once

#include <optional>
#include <utility>

struct JuvStackLayouter {
    int Count = 0;
    int ItemHeight = 20;
    int LineSpacing = 5;

    int Pitch() const { return ItemHeight + LineSpacing; }
    int RowTop(int row) const { return row * Pitch(); }
    // The row at content y, or -1 above the rows, past the last one or in the gap below a row.
    int RowAt(int y) const;
    // The first row whose pitch reaches content y (0 above the rows).
    int FirstRowFrom(int y) const;
    // The height of all rows; 64 bits, as a million tall rows pass the int range.
    long long Height() const;
    // The step from a scroll position to the next (or previous) row start.
    int ScrollIncrement(bool forward, int position) const;
    // The rows an area selection from content top to bottom touches, as first and last (first >
    // last for none).
    std::pair<int, int> RowsInBand(int top, int bottom) const;
    // The scroll position that brings a row into a page at position, or nothing when it is shown
    // already. Aligned, the position lands just past a row start.
    std::optional<int> MakeVisibleTarget(int row, int position, int page, bool aligned) const;
};
