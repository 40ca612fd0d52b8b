/*
 * Keeps where the left and right buttons went down, the keys of the latest press and two corners
 * of a selection band, and answers from them. Press must come before MoveBeyondThreshold, which
 * measures from the stored point, and Release puts back the negative point that stands for no
 * press. A band starts with both corners on one point, and AreaBound sorts them, so it may be
 * drawn in any direction.
 */
#include "itemview/controller/JuvPointerGesture.h"

#include "itemview/draw/JuvRects.h"

#include <algorithm>
#include <cstdlib>

void JuvPointerGesture::Press(TMouseButton button, TShiftState shift, TPoint p)
{
    shift_ = shift;
    if (button == mbLeft) left_ = p;
    else if (button == mbRight) right_ = p;
}

void JuvPointerGesture::Release(TMouseButton button)
{
    if (button == mbLeft) left_ = {-1, -1};
    else if (button == mbRight) right_ = {-1, -1};
    if (dragButton_ == button) dragButton_ = kNoButton;
}

int JuvPointerGesture::MoveBeyondThreshold(TPoint p)
{
    auto beyond = [&](TPoint press) {
        return std::abs(p.X - press.X) > kDragThreshold || std::abs(p.Y - press.Y) > kDragThreshold;
    };
    // The left press wins when both buttons are down. Each axis counts alone and must pass 5:
    // moving 5 across and 5 down is no drag yet, 6 across is.
    const TMouseButton button = left_.X >= 0 ? mbLeft : mbRight;
    const TPoint press = PressPoint(button);
    if (press.X < 0 || !beyond(press)) return kNoButton;
    dragButton_ = button;
    return button;
}

void JuvPointerGesture::StartArea(TPoint p)
{
    selecting_ = true;
    areaStart_ = areaCurrent_ = p;
}

void JuvPointerGesture::Scrolled(int dx, int dy)
{
    if (!selecting_) return;
    // Content moves against the scroll: after dy = 25 a start at y = 100 sits at 75. The other
    // corner belongs to the pointer and stays.
    areaStart_.X -= dx;
    areaStart_.Y -= dy;
}

TRect JuvPointerGesture::AreaBound() const
{
    return {std::min(areaStart_.X, areaCurrent_.X), std::min(areaStart_.Y, areaCurrent_.Y),
            std::max(areaStart_.X, areaCurrent_.X), std::max(areaStart_.Y, areaCurrent_.Y)};
}

bool JuvPointerGesture::ShowsSelected(bool selected, const TRect& rect) const
{
    if (!selecting_) return selected;
    const bool ctrl = shift_.Contains(ssCtrl);
    const bool shift = shift_.Contains(ssShift);
    // The item first, the band second: a band touching an item's edge takes it.
    if (JuvIsRectsIntersect(rect, AreaBound())) return !(ctrl && selected);
    return selected && (shift || ctrl);
}
