/*
 * Stateless integer arithmetic on rectangles: the overlap test judges each axis by itself and
 * needs both to agree, and JuvStratchRect scales a size and centres it.
 */
#include "itemview/draw/JuvRects.h"

bool JuvPointInRect(const TRect& r, TPoint p)
{
    return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}

bool JuvPointInRectStrict(const TRect& r, TPoint p)
{
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

namespace {

bool AxisOverlaps(int aStart, int aEnd, int bStart, int bEnd)
{
    // With a = 0-10 and b = 10-20 the first half holds, as the shared edge counts; swapped, the
    // second half asks for 10 < 10 and fails.
    return (aStart < bStart && aEnd >= bStart) || (aStart >= bStart && aStart < bEnd);
}

}  // namespace

bool JuvIsRectsIntersect(const TRect& a, const TRect& b)
{
    return AxisOverlaps(a.Left, a.Right, b.Left, b.Right) && AxisOverlaps(a.Top, a.Bottom, b.Top, b.Bottom);
}

bool JuvIsRectInside(const TRect& a, const TRect& b)
{
    // Each edge of a is held against both edges of b, so an inverted a cannot slip through.
    return a.Left >= b.Left && a.Left <= b.Right && a.Right >= b.Left && a.Right <= b.Right && a.Top >= b.Top &&
           a.Top <= b.Bottom && a.Bottom >= b.Top && a.Bottom <= b.Bottom;
}

TRect JuvIntersectRects(const TRect& a, const TRect& b)
{
    // Rectangles that lie apart give an inverted result: 0-10 and 20-30 become 20-10, so test it
    // before using its width.
    return {a.Left > b.Left ? a.Left : b.Left, a.Top > b.Top ? a.Top : b.Top, a.Right < b.Right ? a.Right : b.Right,
            a.Bottom < b.Bottom ? a.Bottom : b.Bottom};
}

TRect JuvStratchRect(const TRect& r, TSize size, JuvStratchType type)
{
    const int w = r.Width();
    const int h = r.Height();
    int width = 0;
    int height = 0;
    if (type == strNone) {
        width = size.cx;
        height = size.cy;
    } else if ((type == strFit || type == strFill) && size.cx > 0 && size.cy > 0 && w > 0 && h > 0) {
        const double xRatio = static_cast<double>(size.cx) / w;
        const double yRatio = static_cast<double>(size.cy) / h;
        // For 200 x 100 in a 100 x 100 rectangle the ratios are 2 and 1: strFit lets the width
        // rule and gives 100 x 50, strFill gives 200 x 100, reaching 50 pixels out on either side.
        const bool widthRules = type == strFit ? xRatio > yRatio : xRatio < yRatio;
        if (widthRules) {
            width = w;
            height = static_cast<int>(static_cast<long long>(size.cy) * w / size.cx);
        } else {
            height = h;
            width = static_cast<int>(static_cast<long long>(size.cx) * h / size.cy);
        }
    }
    const int left = r.Left + (w - width) / 2;
    const int top = r.Top + (h - height) / 2;
    return {left, top, left + width, top + height};
}

bool JuvCheckSkinRectParam(const TRect& skinRect, const TRect& clientRect, TPoint lt, TPoint rt, TPoint lb, TPoint rb)
{
    const int w = skinRect.Width();
    const int h = skinRect.Height();
    auto inside = [w, h](int x, int y) { return x >= 0 && x <= w && y >= 0 && y <= h; };
    return inside(clientRect.Left, clientRect.Top) && inside(clientRect.Right, clientRect.Bottom) && inside(lt.X, lt.Y) &&
           inside(rt.X, rt.Y) && inside(lb.X, lb.Y) && inside(rb.X, rb.Y);
}
