// Where the stack view's columns lie in the header strip: visible columns side by side from an
// origin (the client x of the first column's left edge, scrolled with the rows), hidden ones
// taking no space. Hit tests of cells and dividers need no window.
#pragma once

#include "platform/vcl/Types.h"

#include <vector>

struct JuvColumnCell {
    int Width = 0;
    bool Visible = true;
};

struct JuvColumnsLayouter {
    std::vector<JuvColumnCell> Cells;
    int Origin = 0;
    // The header strip in client coordinates.
    TRect Area;

    // Edges included.
    bool InArea(int x, int y) const;
    // The sum of the widths of the visible columns before index; 0 out of range.
    int ColumnPosition(int index) const;
    int VisibleWidth() const;
    // The visible column under a client point of the header strip, or -1. A cell's right edge is
    // its divider and belongs to the next cell.
    int ColumnAt(int x, int y) const;
    // The visible column whose right divider lies within reach of client x, or -1. A later
    // divider in reach wins, so a column squeezed to the minimum can still be widened.
    int DividerAt(int x, int reach) const;
};
