/*
 * Works out the arithmetic of dragging items: how a drag starts, where a drop would land, which
 * moves carry it out, where the drag image sits and how fast the view scrolls near its edges. The
 * functions work from the values and callback passed in and hand back results for the caller to
 * apply. An InsertIndex from DropPosition is the kind of gap index PlanMoves takes.
 */
#include "itemview/controller/JuvDragController.h"

#include <algorithm>
#include <cmath>

JuvDragController::JuvDragStart JuvDragController::DecideDrag(TMouseButton button, bool allowDragDrop, bool pressedItemSelected,
                                                              bool multiSelect)
{
    if (button == mbLeft && allowDragDrop && pressedItemSelected) return dsDragDrop;
    return multiSelect ? dsAreaSelection : dsNothing;
}

JuvDropPosition JuvDragController::DropPosition(bool inVisibleArea, int hit, int count, int y,
                                                const std::function<TRect(int)>& itemRect)
{
    JuvDropPosition pos;
    if (!inVisibleArea) return pos;
    pos.ItemIndex = hit;
    auto middle = [&](int i) {
        const TRect r = itemRect(i);
        return (r.Top + r.Bottom) / 2;
    };
    // Binary search for the first item whose middle lies below y, so middles must ascend with the
    // index. With rows 20 high from 0, y 25 lies between middles 10 and 30 and gives 1.
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (y < middle(mid)) hi = mid;
        else lo = mid + 1;
    }
    pos.InsertIndex = lo;
    if (count <= 0) return pos;
    // Past the last item there is no rectangle to ask for, so the last one stands in and its
    // bottom carries the line.
    const TRect below = itemRect(std::min(lo, count - 1));
    int line;
    if (lo == count) line = below.Bottom;
    else if (lo == 0) line = below.Top;
    else line = (itemRect(lo - 1).Bottom + below.Top) / 2;
    pos.Mark = {below.Left, line - 1, below.Right, line + 1};
    return pos;
}

JuvDropPosition JuvDragController::Shown(const JuvDropPosition& target, JuvDropFeedback feedback)
{
    JuvDropPosition shown = target;
    // InsertIndex stays in both cases; only the item or the line is dropped.
    if (feedback == dfItem) shown.Mark = {};
    else shown.ItemIndex = -1;
    return shown;
}

std::vector<std::pair<int, int>> JuvDragController::PlanMoves(std::vector<int> positions, int insertIndex, int count)
{
    std::vector<std::pair<int, int>> moves;
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    if (insertIndex < 0 || positions.empty() || positions.front() < 0) return moves;
    // Positions, not items, are followed: a collection may make its items on demand and let them
    // go while the moves run. Each item moved down to the insert point pulls the later ones up by
    // one; each one moved behind it pushes the insert point on.
    int at = std::min(insertIndex, count);
    int movedDown = 0;
    for (int p : positions) {
        if (p >= count) break;
        if (p < at) {
            // The target counts positions after the item is taken out, hence at - 1. Positions 1,
            // 3 and 6 with insert index 5 give (1,4), (2,4), (6,5), which keeps the dragged items
            // in order.
            moves.emplace_back(p - movedDown, at - 1);
            ++movedDown;
        } else {
            moves.emplace_back(p, at);
            ++at;
        }
    }
    return moves;
}

TRect JuvDragController::DraggedItemRect(const TRect& item, TSize size, TPoint grab)
{
    // Puts the grabbed point at the centre of the image: width 200, item left 40 and grab 70 give
    // left 70, so the grab lies at 100.
    const int left = size.cx / 2 + item.Left - grab.X;
    const int top = size.cy / 2 + item.Top - grab.Y;
    return {left, top, left + item.Width(), top + item.Height()};
}

TRect JuvDragController::CentredOn(TPoint p, TSize size)
{
    const int left = p.X - size.cx / 2, top = p.Y - size.cy / 2;
    return {left, top, left + size.cx, top + size.cy};
}

JuvDragWindowStep JuvDragController::DragWindowTick(const TRect& window, TPoint mouse, bool accepted, bool lastAccepted)
{
    JuvDragWindowStep step;
    step.TopLeft = {mouse.X - window.Width() / 2, mouse.Y - window.Height() / 2};
    step.Move = step.TopLeft != TPoint(window.Left, window.Top);
    step.Redraw = accepted != lastAccepted;
    return step;
}

TPoint JuvDragController::AutoScrollStep(const TRect& visibleArea, TPoint p, const JuvScrollAxis& horizontal,
                                         const JuvScrollAxis& vertical)
{
    const TRect zone(visibleArea.Left + 5, visibleArea.Top + 5, visibleArea.Right - 5, visibleArea.Bottom - 5);
    auto step = [](int at, int low, int high, const JuvScrollAxis& bar) {
        if (!bar.Enabled || !bar.Visible) return 0;
        // A negative distance gives a negative step, back towards Min.
        if (at < low && bar.Position > bar.Min) return AutoScrollSpeed(at - low, bar);
        if (at > high && bar.Position < bar.Max - bar.PageSize) return AutoScrollSpeed(at - high, bar);
        return 0;
    };
    return {step(p.X, zone.Left, zone.Right, horizontal), step(p.Y, zone.Top, zone.Bottom, vertical)};
}

int JuvDragController::AutoScrollSpeed(int d, const JuvScrollAxis& bar)
{
    const float m = static_cast<float>(std::max(bar.Max, 1));
    const float p = static_cast<float>(bar.PageSize);
    const float n = static_cast<float>(bar.Min);
    // Grows exponentially with distance: with Min 0, Max 1000 and page 200 the base is 8, and 30
    // pixels out gives 14.
    const float speed = std::pow(300.0f, std::abs(d) / 300.0f) * ((m - n - p) * 0.05f * p / m);
    // One range per tick is as far as it can go.
    const float limited = std::min(speed, m);
    const int s = static_cast<int>(limited);
    return d < 0 ? -s : s;
}
