/*
 * Turns header coordinates into column indexes and back by adding up the widths of visible cells
 * from the left. The hit tests keep a running right edge and bring Origin in themselves, while
 * ColumnPosition leaves it out.
 */
#include "itemview/controller/JuvColumnsLayouter.h"

#include <cstdlib>

bool JuvColumnsLayouter::InArea(int x, int y) const
{
    return x >= Area.Left && x <= Area.Right && y >= Area.Top && y <= Area.Bottom;
}

int JuvColumnsLayouter::ColumnPosition(int index) const
{
    if (index < 0 || index >= static_cast<int>(Cells.size())) return 0;
    int x = 0;
    for (int i = 0; i < index; ++i)
        if (Cells[i].Visible) x += Cells[i].Width;
    return x;
}

int JuvColumnsLayouter::VisibleWidth() const
{
    int w = 0;
    for (const JuvColumnCell& c : Cells)
        if (c.Visible) w += c.Width;
    return w;
}

int JuvColumnsLayouter::ColumnAt(int x, int y) const
{
    if (!InArea(x, y)) return -1;
    const int cx = x - Origin;
    int edge = 0;
    for (int i = 0; i < static_cast<int>(Cells.size()); ++i) {
        if (!Cells[i].Visible) continue;
        edge += Cells[i].Width;
        // With widths 50 and 30 and Origin 10, x 60 gives cx 50, which is past the first edge and
        // hits column 1. The lower bound turns away an x left of Origin.
        if (cx < edge) return cx >= edge - Cells[i].Width ? i : -1;
    }
    return -1;
}

int JuvColumnsLayouter::DividerAt(int x, int reach) const
{
    int edge = 0;
    int found = -1;
    for (int i = 0; i < static_cast<int>(Cells.size()); ++i) {
        if (!Cells[i].Visible) continue;
        edge += Cells[i].Width;
        if (std::abs(edge + Origin - x) <= reach) found = i;
    }
    return found;
}
