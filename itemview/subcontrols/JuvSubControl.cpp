/*
 * Turns a control's anchors, offsets and size into a rectangle, and tests a rectangle given by the
 * caller against the mouse state that all controls of one JuvScLayouts share. Repaints, cursor
 * changes and events climb the owner chain from layout to layouts object to host. While any link
 * of that chain is null, the requests do nothing and the state tests answer false.
 */
#include "itemview/subcontrols/JuvSubControl.h"

#include "itemview/draw/JuvRects.h"
#include "itemview/subcontrols/JuvScLayout.h"
#include "itemview/subcontrols/JuvScLayouts.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A negative value is a percentage of the extent.
int Resolve(int value, int extent)
{
    // -50 with an extent of 200 gives 100. The product is formed in long long so that a large
    // extent cannot overflow before the division.
    return value >= 0 ? value : static_cast<int>(static_cast<long long>(std::abs(value)) * extent / 100);
}

// One axis: the anchored edges keep their offsets, an unanchored control is centred.
void Place(int start, int end, bool nearAnchor, bool farAnchor, int nearOffset, int farOffset, int size, int& outStart,
           int& outEnd)
{
    // With both edges anchored the size is ignored and the control stretches with its bounds.
    if (nearAnchor && farAnchor) {
        outStart = start + nearOffset;
        outEnd = end - farOffset;
    } else if (nearAnchor) {
        outStart = start + nearOffset;
        outEnd = outStart + size;
    } else if (farAnchor) {
        outEnd = end - farOffset;
        outStart = outEnd - size;
    } else {
        // Offsets play no part here: a size of 20 between 0 and 100 lands on 40 to 60.
        outStart = start + (end - start - size) / 2;
        outEnd = outStart + size;
    }
}

}  // namespace

TRect JuvSubControl::GetControlRect(const TRect& b) const
{
    const int w = b.Width();
    const int h = b.Height();
    // Bounds without area give a default rectangle, before any percentage is taken of them.
    if (w <= 0 || h <= 0)
        return {};
    TRect r;
    Place(b.Left, b.Right, Anchors & akScLeft, Anchors & akScRight, Resolve(LeftOffset, w), Resolve(RightOffset, w),
          Resolve(Width, w), r.Left, r.Right);
    Place(b.Top, b.Bottom, Anchors & akScTop, Anchors & akScBottom, Resolve(TopOffset, h), Resolve(BottomOffset, h),
          Resolve(Height, h), r.Top, r.Bottom);
    // Kept inside the bounds whatever the offsets: a control never lies outside its layout.
    r.Left = std::clamp(r.Left, b.Left, b.Right);
    r.Top = std::clamp(r.Top, b.Top, b.Bottom);
    r.Right = std::min(r.Right, b.Right);
    r.Bottom = std::min(r.Bottom, b.Bottom);
    // Offsets that cross leave an empty rectangle, not an inverted one: 60 from both sides of 0 to
    // 100 gives left 60 and right 40, and right is raised to 60.
    r.Right = std::max(r.Right, r.Left);
    r.Bottom = std::max(r.Bottom, r.Top);
    return r;
}

JuvScLayouts* JuvSubControl::GetLayouts() const
{
    return owner_ ? owner_->GetOwner() : nullptr;
}

JuvSubControlsOwner* JuvSubControl::GetHost() const
{
    JuvScLayouts* layouts = GetLayouts();
    return layouts ? layouts->GetOwner() : nullptr;
}

void JuvSubControl::Invalidate()
{
    if (JuvSubControlsOwner* host = GetHost())
        host->ScInvalidate();
}

bool JuvSubControl::IsActive(const TRect& r) const
{
    const JuvScLayouts* l = GetLayouts();
    // During a capture the capture point must lie in the rectangle too, so a control dragged over
    // from another one does not light up.
    return l && JuvPointInRect(r, l->MousePoint) && (!l->Captured || JuvPointInRect(r, l->CapturePoint));
}

bool JuvSubControl::IsLeftDown(const TRect& r) const
{
    const JuvScLayouts* l = GetLayouts();
    // Tests where the press began, not where the mouse is now, so the answer stays true when the
    // pointer leaves the rectangle with the button held.
    return l && l->LeftDown && JuvPointInRect(r, l->LeftDownPoint) && (!l->Captured || JuvPointInRect(r, l->CapturePoint));
}

bool JuvSubControl::IsRightDown(const TRect& r) const
{
    const JuvScLayouts* l = GetLayouts();
    return l && l->RightDown && JuvPointInRect(r, l->RightDownPoint) && (!l->Captured || JuvPointInRect(r, l->CapturePoint));
}

void JuvSubControl::SetCursor(TCursor cursor)
{
    // An unchanged cursor returns early and spares the host a call.
    if (cursor == cursor_)
        return;
    cursor_ = cursor;
    if (JuvSubControlsOwner* host = GetHost())
        host->ScSetCursor();
}

void JuvSubControl::HandleEvent(JuvScEventDescription* desc)
{
    if (JuvSubControlsOwner* host = GetHost())
        host->ScOnControlEvent(desc);
}
