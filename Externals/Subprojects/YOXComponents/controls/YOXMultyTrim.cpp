/*
 * Keeps the state, layout and mouse handling of a timeline with a value thumb, selections, markers
 * and an optional zoomed second line. UpdateRects derives the rectangles from the size, the skin
 * and the view, so a change to any of these must be followed by it before the next hit test.
 * HitTest turns a point into a code, negative for objects on the lower line; MouseDown keeps that
 * code in dragKind_, MouseMove acts on it, and MouseUp clears it and fires the closing events. The
 * upper line uses the full range and the lower line the view.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXMultyTrim.h"

#include "Externals/Subprojects/YOXComponents/QELMediaSkinData.h"
#include "platform/skin/SkinData.h"
#include "platform/vcl/Bitmap.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {
// Pixels on either side of a marker or a view edge that still count as hitting it.
constexpr int kHitTolerance = 10;
}

// Both lists repaint the control through these callbacks, so code that edits a selection or marker
// need not call Invalidate for it.
TYOXMultyTrim::TYOXMultyTrim(TComponent* owner, QWidget* parent)
    : TspSkinCustomControl(owner, parent),
      selections_([this] { Invalidate(); }),
      markers_([this] { Invalidate(); })
{
    SetSkinDataName("YOXMultyTrim");
    // Without tracking, Qt sends move events only while a button is held, and the hover cursors in
    // MouseMove would not appear.
    Widget()->setMouseTracking(true);
    UpdateRects();
}

TYOXMultyTrim::~TYOXMultyTrim() = default;

TYOXMultyTrimSkinData* TYOXMultyTrim::Skin() const { return dynamic_cast<TYOXMultyTrimSkinData*>(SkinObject()); }

// True only when Skin() is not null, so code that has tested this may use Skin() directly.
bool TYOXMultyTrim::Skinned() const
{
    const TYOXMultyTrimSkinData* s = Skin();
    return s && !s->SkinRect.IsEmpty() && SkinData() && SkinData()->Picture(s->PictureIndex);
}

// --- Properties --------------------------------------------------------------------------------

void TYOXMultyTrim::SetSizeSelectBar(unsigned value)
{
    sizeSelectBar_ = value;
    UpdateRects();
}

void TYOXMultyTrim::SetUseFade(bool value)
{
    selections_.SetUseFade(value);
}

void TYOXMultyTrim::SetShowThumb(bool value)
{
    showThumb_ = value;
    Invalidate();
}

void TYOXMultyTrim::SetShowBoundaryThumb(bool value)
{
    showBoundaryThumb_ = value;
    Invalidate();
}

void TYOXMultyTrim::SetShowZoom(bool value)
{
    if (value == showZoom_) return;
    showZoom_ = value;
    const TYOXMultyTrimSkinData* s = Skin();
    if (showZoom_ && s && Skinned())
        SetHeight(s->SkinRect.Height() + s->TrackArea.Height() + s->YBetweenScale);
    // Any height change comes before this call, because the lower line is placed upward from the
    // bottom edge.
    UpdateRects();
    if (OnChangeLinesCount) OnChangeLinesCount(this);
}

void TYOXMultyTrim::SetCanFocused(bool value)
{
    canFocused_ = value;
    SetTabStop(value);
}

void TYOXMultyTrim::SetLogariphmic(bool value)
{
    if (value == logariphmic_) return;
    logariphmic_ = value;
    Resize();
}

void TYOXMultyTrim::SetMinValue(int value)
{
    minValue_ = value;
    if (value_ < minValue_) value_ = minValue_;
    // One below the range means that nothing is hovered, so the mark has to move along with the
    // minimum.
    hoverValue_ = minValue_ - 1;
    UpdateRects();
}

void TYOXMultyTrim::SetMaxValue(int value)
{
    maxValue_ = value;
    // The inner max keeps the value at the minimum when the maximum is set below it.
    if (value_ > maxValue_) value_ = std::max(minValue_, maxValue_);
    UpdateRects();
}

void TYOXMultyTrim::SetValue(int value)
{
    // The upper bound is never below the lower one, as std::clamp requires, even while minimum and
    // maximum are being set one after the other.
    value = std::clamp(value, minValue_, std::max(minValue_, maxValue_));
    if (value == value_) return;
    value_ = value;
    Invalidate();
    if (OnChange) OnChange(this);
}

void TYOXMultyTrim::SetPower(int value)
{
    power_ = value;
    UpdateRects();
}

void TYOXMultyTrim::SetThumbType(TYOXMTThumbType value)
{
    thumbType_ = value;
    UpdateRects();
}

void TYOXMultyTrim::SelectMarker(int index)
{
    // The index is not checked here; later uses go through GetMarker, which gives null for an
    // index outside the list.
    if (index == selectedMarker_) return;
    selectedMarker_ = index;
    if (OnSelectMarker) OnSelectMarker(this, index);
    Invalidate();
}

// The ends may come in either order: on a range of 0 to 100, SetView(80, 20) stores 20 and 80.
// Equal ends make ViewLo and ViewHi fall back to the whole range.
void TYOXMultyTrim::SetView(int start, int end)
{
    const int hi = std::max(minValue_, maxValue_);
    start = std::clamp(start, minValue_, hi);
    end = std::clamp(end, minValue_, hi);
    if (start > end) std::swap(start, end);
    startView_ = start;
    endView_ = end;
    UpdateRects();
}

void TYOXMultyTrim::SetSkinData(TspSkinData* skinData)
{
    TspSkinCustomControl::SetSkinData(skinData);
    UpdateRects();
}

void TYOXMultyTrim::ChangeSkinData()
{
    TspSkinCustomControl::ChangeSkinData();
    lineBackground_.reset();
    const TYOXMultyTrimSkinData* s = Skin();
    // Another skin can have other heights, so the room for two lines is worked out again before
    // the layout.
    if (showZoom_ && s && Skinned()) SetHeight(s->SkinRect.Height() + s->TrackArea.Height() + s->YBetweenScale);
    UpdateRects();
}

void TYOXMultyTrim::Resize()
{
    lineBackground_.reset();
    UpdateRects();
    TspSkinCustomControl::Resize();
}

// --- Scale ---------------------------------------------------------------------------------------

int TYOXMultyTrim::ViewLo() const { return startView_ == endView_ ? minValue_ : std::min(startView_, endView_); }
int TYOXMultyTrim::ViewHi() const { return startView_ == endView_ ? maxValue_ : std::max(startView_, endView_); }

TYOXMTScale TYOXMultyTrim::Scale(bool fullRange) const
{
    TYOXMTScale s;
    s.lo = fullRange ? minValue_ : ViewLo();
    s.hi = fullRange ? maxValue_ : ViewHi();
    s.left = track_.Left;
    s.width = track_.Right - track_.Left;
    s.power = logariphmic_;
    s.exponent = power_;
    return s;
}

int TYOXMultyTrim::ValueToPixel(int v, bool fullRange, bool clamp, bool position) const
{
    if (maxValue_ == 0) return 0;
    return Scale(fullRange).ValueToPixel(v, clamp, position);
}

int TYOXMultyTrim::PixelToValue(int x, int y, bool position) const
{
    // Only y picks the scale, so callers that already know the line pass 0 for the upper one and
    // Height() for the lower one.
    const bool full = !(showZoom_ && y >= Height() / 2);
    if (Width() <= 0) return x;
    if (maxValue_ == minValue_) return 0;
    // A thumb as wide as the control leaves no track to measure along, so half the maximum is
    // returned whatever x is.
    if (thumbWidth_ >= Width()) return maxValue_ / 2;
    return Scale(full).PixelToValue(x, position);
}

int TYOXMultyTrim::LineValue(int x, bool lower) const
{
    const int v = PixelToValue(x, lower ? Height() : 0, true);
    // A drag can leave the track, so the result is limited to what the line shows. With a view of
    // 20 to 60 on a linear track from 10 to 210, x = 230 converts to 64 and is returned as 60.
    return lower ? std::clamp(v, ViewLo(), ViewHi()) : std::clamp(v, minValue_, std::max(minValue_, maxValue_));
}

int TYOXMultyTrim::LowerOffset() const
{
    // Skinned, the lower line repeats the skin from the top of the track area down; unskinned
    // it repeats the upper line as a whole.
    return Skinned() ? lowerLine_.Top - track_.Top : lowerLine_.Top - upperLine_.Top;
}

// --- Layout --------------------------------------------------------------------------------------

void TYOXMultyTrim::UpdateRects()
{
    // The order of the steps matters: the lines come first, the track needs their height and the
    // thumb width, and the zoom rectangle comes last because ValueToPixel reads track_.
    const int w = Width(), h = Height();
    const TYOXMultyTrimSkinData* s = Skinned() ? Skin() : nullptr;
    if (showZoom_) {
        if (s) {
            upperLine_ = TRect(0, 0, w, s->TrackArea.Bottom);
            // The lower line leaves out the part of the skin above its track area. With a skin 50
            // high, a track area starting at 15 and a control 90 high, it starts at 90 - 35 = 55.
            lowerLine_ = TRect(0, h - (s->SkinRect.Height() - s->TrackArea.Top), w, h);
        } else {
            // At a height of 90 the lines take 0 to 30 and 60 to 90, and the zoom rectangle below
            // gets 30 to 40 of the gap between them.
            upperLine_ = TRect(0, 0, w, h / 3);
            lowerLine_ = TRect(0, h * 2 / 3, w, h);
        }
    } else {
        upperLine_ = TRect(0, 0, w, h);
        lowerLine_ = TRect(0, h, w, h);
    }
    // Without a skin the thumb is half as wide as a line is high: a line is h / 3 with zoom, hence
    // h / 6, and h without it, hence h / 2.
    if (s)
        thumbWidth_ = (thumbType_ == ttCenter ? s->ButtonRect : s->SmallButtonRect).Width();
    else
        thumbWidth_ = showZoom_ ? h / 6 : h / 2;
    const int lineH = upperLine_.Height();
    if (s) {
        // The right margin is half of what the skin has beside its track. A skin 100 wide with a
        // track of 80 leaves 10, so a control 300 wide ends its track at 290.
        track_ = TRect(s->TrackArea.Left, s->TrackArea.Top, w - (s->SkinRect.Width() - s->TrackArea.Width()) / 2,
                       s->TrackArea.Bottom);
    } else {
        const int bar = static_cast<int>(sizeSelectBar_);
        // The inset of half a thumb plus 2 keeps the thumb inside the control at both ends: a
        // thumb of 20 in a width of 300 gives a track from 12 to 288.
        track_ = TRect(thumbWidth_ / 2 + 2, (lineH - bar) / 2, w - thumbWidth_ / 2 - 2, (lineH + bar) / 2);
    }
    if (!s) {
        thumbTop_ = 2;
        // A centred thumb takes nearly the whole line height, any other type only the upper half.
        thumbBottom_ = thumbType_ == ttCenter ? lineH - 2 : lineH / 2;
    } else if (thumbType_ == ttCenter) {
        const int bh = s->ButtonRect.Height();
        thumbTop_ = (track_.Top + track_.Bottom) / 2 - bh / 2;
        thumbBottom_ = thumbTop_ + bh;
    } else {
        const int bh = s->SmallButtonRect.Height();
        thumbTop_ = s->YForThumb - bh / 2;
        thumbBottom_ = thumbTop_ + bh;
    }
    if (s && !s->MarkerRect.IsEmpty()) {
        markerTop_ = s->YForMarker - s->MarkerRect.Height() / 2;
        markerBottom_ = markerTop_ + s->MarkerRect.Height();
    } else {
        // Without a marker picture, markers are hit in the same rows as the track.
        markerTop_ = track_.Top;
        markerBottom_ = track_.Bottom;
    }
    if (showZoom_) {
        const int zoomBottom = s ? upperLine_.Bottom + s->ZoomMoveRect.Height() : upperLine_.Height() * 4 / 3;
        // Measured on the full scale, since this rectangle shows on the upper line which part of
        // the range the lower line covers.
        zoomRect_ = TRect(ValueToPixel(startView_, true, false, true), upperLine_.Bottom,
                          ValueToPixel(endView_, true, false, true), zoomBottom);
    } else {
        zoomRect_ = TRect();
    }
    Invalidate();
}

// --- Hit testing ---------------------------------------------------------------------------------

int TYOXMultyTrim::HitTest(int x, int y, int& index) const
{
    // The order of the tests is their priority: thumb, selection handles, markers, view edges,
    // view window. On return index names a selection or a marker for their codes and is -1 for the
    // others.
    index = -1;
    const TYOXMultyTrimSkinData* s = Skinned() ? Skin() : nullptr;
    const bool lower = showZoom_ && y >= upperLine_.Bottom && y >= markerBottom_ && y >= lowerLine_.Top;
    // Moves the point up to the matching place on the upper line, so the thumb, track and marker
    // rows need to be stored only once.
    if (lower) y -= LowerOffset();
    const bool full = !lower;
    const int sign = lower ? -1 : 1;
    auto px = [&](int v) { return ValueToPixel(v, full, false, true); };
    const int lineY = lower ? Height() : 0;
    // Kept strictly inside the range so that a view edge lying at the very end stays reachable.
    // For a range of 0 to 100 the right end gives 99, which is still below an endView_ of 100, so
    // the start edge can be picked there.
    const int d = std::clamp(PixelToValue(x, lineY, true), minValue_ + 1, std::max(minValue_ + 1, maxValue_ - 1));
    // e and g are the values at the tolerance to the left and right of the pointer; a view edge is
    // near when it lies above e and not above g.
    const int e = PixelToValue(x - kHitTolerance, lineY, true);
    const int g = PixelToValue(x + kHitTolerance, lineY, true);

    if (showThumb_ && y >= thumbTop_ && y <= thumbBottom_ && std::abs(px(value_) - x) <= thumbWidth_ / 2)
        return sign * mthThumb;

    if (y >= track_.Top && y <= track_.Bottom) {
        const int inward = s ? s->InternalSelectionMouseInterval : 10;
        const int outward = s ? s->ExternalSelectionMouseInterval : 1;
        // Limits the inward reach so that two close handles do not overlap. With an interval of 10
        // and handles 16 pixels apart each reaches 16 / 2 - 1 = 7 pixels. At distance 0 the result
        // is -1, which leaves each handle only its outer side.
        auto grab = [&](int a, int b) {
            const int distance = px(b) - px(a);
            return distance < 2 * inward ? distance / 2 - 1 : inward;
        };
        for (int i = 0; i < selections_.GetCount(); ++i) {
            const TYOXMTSelection* sel = selections_.GetSelection(i);
            index = i;
            // Fade handles are tested before the edges, so where FIN equals SPos the fade handle
            // wins unless it is locked.
            if (sel->UseFade()) {
                const int w = grab(sel->FIN(), sel->FOUT());
                if (!sel->LockFadeIn && x >= px(sel->FIN()) - outward && x <= px(sel->FIN()) + w) return sign * mthFadeIn;
                if (!sel->LockFadeOut && x >= px(sel->FOUT()) - w && x <= px(sel->FOUT()) + outward)
                    return sign * mthFadeOut;
            }
            const int w = grab(sel->SPos(), sel->EPos());
            if (!sel->LockStart && x >= px(sel->SPos()) - outward && x <= px(sel->SPos()) + w) return sign * mthStart;
            if (!sel->LockEnd && x >= px(sel->EPos()) - w && x <= px(sel->EPos()) + outward) return sign * mthEnd;
        }
        // No handle was hit, so the index left by the loop must not reach the caller with another
        // code.
        index = -1;
    }

    if (y >= markerTop_ && y <= markerBottom_) {
        for (int i = 0; i < markers_.GetCount(); ++i) {
            const TYOXMTMarker* m = markers_.GetMarker(i);
            if (std::abs(px(m->Value()) - x) <= kHitTolerance) {
                index = i;
                return sign * (m->Fixed() ? mthFixedMarker : mthMarker);
            }
        }
    }

    if (showZoom_ && !lower) {
        // Without a skin the upper half of the line takes the start edge and the lower half the
        // end edge, so both can be picked even where they meet.
        auto nearY = [&](const TRect& handle, bool start) {
            if (s) return std::abs(y - s->YForChangeZoomArea) <= handle.Height() / 2;
            return start ? y <= upperLine_.Height() / 2 : y > upperLine_.Height() / 2;
        };
        if (g >= startView_ && startView_ > e && d < endView_ && nearY(s ? s->ZoomRectLeft : TRect(), true))
            return mthZoomStart;
        if (g >= endView_ && endView_ > e && nearY(s ? s->ZoomRectRight : TRect(), false)) return mthZoomEnd;
    }

    if (showZoom_ && MouseSupport && MoveZoomAreaByMouse && x >= zoomRect_.Left && x <= zoomRect_.Right &&
        y >= zoomRect_.Top && y <= zoomRect_.Bottom)
        return mthZoomWindow;
    return mthNone;
}

// --- Mouse ---------------------------------------------------------------------------------------

void TYOXMultyTrim::ApplyCursor(int cursor)
{
    // cursor_ keeps the exact code, since several codes share one Qt shape and could not be told
    // apart from the shape alone.
    cursor_ = cursor;
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (cursor) {
    case mtcHand:
    case mtcHandPoint: shape = Qt::PointingHandCursor; break;
    case mtcCloseHand: shape = Qt::ClosedHandCursor; break;
    case mtcMoveL:
    case mtcMoveR:
    case mtcMoveLB:
    case mtcMoveRB: shape = Qt::SizeHorCursor; break;
    default: break;
    }
    Widget()->setCursor(QCursor(shape));
}

void TYOXMultyTrim::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (MouseSupport) {
        int index = -1;
        const int code = HitTest(x, y, index);
        const int k = std::abs(code);
        // The four selection handles are tested as one range here and in the other mouse methods,
        // so their codes must stay together from mthStart to mthFadeOut.
        if (k >= mthStart && k <= mthFadeOut) {
            dragKind_ = code;
            dragIndex_ = index;
        } else if (k == mthMarker) {
            SelectMarker(index);
            if (MoveMarkerByMouse) {
                dragKind_ = code;
                ApplyCursor(mtcCloseHand);
            } else {
                ApplyCursor(mtcHandPoint);
            }
        } else if (k == mthThumb) {
            dragKind_ = code;
            // Remembers how far from the thumb's centre it was grabbed, so it does not jump on the
            // first move. Pressed at 104 with the centre at 100, the offset is 4, and moving to
            // 120 sets the value at pixel 116.
            grabOffset_ = x - ValueToPixel(value_, code > 0, false, true);
            thumbDragging_ = true;
            ApplyCursor(mtcCloseHand);
            if (OnStartDragButton) OnStartDragButton(this);
        } else if (k == mthZoomWindow && MoveZoomAreaByMouse) {
            dragKind_ = code;
            grabOffset_ = x - zoomRect_.Left;
            ApplyCursor(mtcCloseHand);
        } else if (((k == mthZoomStart || k == mthZoomEnd) && MoveZoomAreaByMouse) || k == mthFixedMarker) {
            dragKind_ = code;
        }
        if (canFocused_) SetFocus();
    }
    TspSkinCustomControl::MouseDown(button, shift, x, y);
    Invalidate();
    // Taken after the handlers and the base class have run, so a value they change does not count
    // as changed between press and release.
    valueAtPress_ = value_;
}

void TYOXMultyTrim::SetValueAndThumb(int p, bool accepted, bool follow)
{
    if (accepted && follow) SetValue(p);
}

void TYOXMultyTrim::DragSelection(int kind, int p)
{
    TYOXMTSelection* s = selections_.GetSelection(dragIndex_);
    if (!s) return;
    const TYOXMTSelection* prev = selections_.GetSelection(dragIndex_ - 1);
    const TYOXMTSelection* next = selections_.GetSelection(dragIndex_ + 1);
    // The neighbours limit the move: with the previous selection ending at 30, a start dragged to
    // 25 stops at 30. The first and last selections are limited by the range itself.
    const int floor = prev ? prev->EPos() : minValue_;
    const int ceiling = next ? next->SPos() : maxValue_;
    bool acept = true;
    switch (kind) {
    case mthFadeIn:
        p = std::max(p, floor);
        if (CheckSelectionLength) p = std::max(std::min(p, s->FOUT()), s->SPos());
        if (p == s->FIN()) return;
        // Marks the press as a drag, which keeps MouseUp from treating the release as a click and
        // jumping.
        dragged_ = true;
        if (p < minValue_) return;
        // The handler is given the proposed points before they are stored, and acept is read only
        // afterwards.
        if (OnChangingSelection) OnChangingSelection(this, dragIndex_, tlFadeInMoved, s->SPos(), s->EPos(), p, s->FOUT(), acept);
        if (acept) s->SetFadeIn(p);
        break;
    case mthFadeOut:
        p = std::min(p, ceiling);
        if (CheckSelectionLength) p = std::min(std::max(p, s->FIN()), s->EPos());
        if (p == s->FOUT() || p < minValue_) return;
        dragged_ = true;
        if (OnChangingSelection) OnChangingSelection(this, dragIndex_, tlFadeOutMoved, s->SPos(), s->EPos(), s->FIN(), p, acept);
        if (acept) s->SetFadeOut(p);
        break;
    case mthStart: {
        p = std::max(p, floor);
        // Without fades the start stops one short of the end, so a selection ending at 50 lets it
        // go no further than 49.
        if (CheckSelectionLength) p = std::min(p, s->UseFade() ? s->FOUT() : s->EPos() - 1);
        if (p == s->SPos()) return;
        dragged_ = true;
        if (p < minValue_) return;
        const int length = s->FIN() - s->SPos();
        // The fade-in keeps its length while the start moves. With start 10, FIN 20 and FOUT 60, a
        // drag to 55 would put FIN at 65, so the start becomes 50 and FIN 60.
        if (s->UseFade() && p + length > s->FOUT()) p = s->FOUT() - length;
        if (OnChangingSelection) OnChangingSelection(this, dragIndex_, tlStartMoved, p, s->EPos(), p + length, s->FOUT(), acept);
        if (acept) {
            // FIN goes first because SetStart ignores a value beyond it; in the other order a long
            // move to the right would shift the fade and leave the start behind.
            s->SetFadeIn(p + length);
            s->SetStart(p);
        }
        break;
    }
    case mthEnd: {
        p = std::min(p, ceiling);
        if (CheckSelectionLength) p = std::max(p, s->UseFade() ? s->FIN() : s->SPos() + 1);
        if (p == s->EPos()) return;
        dragged_ = true;
        if (p < minValue_) return;
        // Zero or negative, as FOUT lies before the end. With FIN 20, FOUT 60 and end 70 it is
        // -10, so an end dragged to 25 is held at 30 and FOUT lands on 20.
        const int length = s->FOUT() - s->EPos();
        if (s->UseFade() && p + length < s->FIN()) p = s->FIN() - length;
        if (OnChangingSelection) OnChangingSelection(this, dragIndex_, tlEndMoved, s->SPos(), p, s->FIN(), p + length, acept);
        if (acept) {
            // FOUT goes first for the same reason: SetEnd ignores a value below it.
            s->SetFadeOut(p + length);
            s->SetEnd(p);
        }
        break;
    }
    default: return;
    }
    SetValueAndThumb(p, acept, MoveThumbIfMoveSelection);
}

void TYOXMultyTrim::DragZoomWindow(int x)
{
    const int width = zoomRect_.Width();
    const int left = x - grabOffset_;
    // At the end of the track the window stays put and the grab point is taken anew, so it follows
    // at once when the pointer turns back. On a track from 10 to 210, a window at 160 to 200
    // grabbed at 170 stays there when the pointer reaches 190, and moving back to 185 shifts it 5
    // to the left.
    if (left < track_.Left || left + width > track_.Right) {
        grabOffset_ = x - zoomRect_.Left;
        return;
    }
    // The rectangle itself is moved and the view is read from it. Deriving it from the values
    // through UpdateRects would round its width anew at every step.
    zoomRect_.Left = left;
    zoomRect_.Right = left + width;
    startView_ = LineValue(zoomRect_.Left, false);
    endView_ = LineValue(zoomRect_.Right, false);
    Invalidate();
}

void TYOXMultyTrim::MouseMove(TShiftState shift, int x, int y)
{
    const int k = std::abs(dragKind_);
    // Hovering over a fixed marker also sets dragKind_, so that code must not count as a drag or
    // the hover handling below would stop.
    if (dragKind_ != 0 && k != mthFixedMarker) {
        hoverValue_ = minValue_ - 1;
        const bool lower = dragKind_ < 0;
        // The line on which the drag began decides the scale, even when the pointer strays over
        // the other one.
        const int p = LineValue(x, lower);
        if (k == mthThumb) {
            SetValue(LineValue(x - grabOffset_, lower));
            Invalidate();
        } else if (k >= mthStart && k <= mthFadeOut) {
            DragSelection(k, p);
        } else if (k == mthMarker && MoveMarkerByMouse) {
            int v = p;
            if (OnChangingMarker) OnChangingMarker(this, selectedMarker_, v);
            markerMoved_ = true;
            // The marker may have been deleted since the press, in which case GetMarker gives
            // null.
            if (TYOXMTMarker* m = markers_.GetMarker(selectedMarker_)) m->SetValue(v);
            if (MoveThumbIfMoveMarker) SetValue(v);
            dragged_ = true;
        } else if ((k == mthZoomStart || k == mthZoomEnd) && MoveZoomAreaByMouse) {
            const int v = LineValue(x, false);
            if (k == mthZoomStart)
                SetStartView(v);
            else
                SetEndView(v);
            dragged_ = true;
        } else if (k == mthZoomWindow && MoveZoomAreaByMouse) {
            DragZoomWindow(x);
        }
    } else if (MouseSupport) {
        int index = -1;
        const int code = HitTest(x, y, index);
        int cursor = mtcDefault;
        // The index can belong to a marker, so sel has a meaning only in the four handle cases,
        // where HitTest has returned the index of an existing selection.
        const TYOXMTSelection* sel = selections_.GetSelection(index);
        switch (std::abs(code)) {
        case mthThumb: cursor = mtcHand; break;
        case mthZoomWindow: cursor = MoveZoomAreaByMouse ? mtcHand : mtcDefault; break;
        case mthMarker: cursor = MoveMarkerByMouse ? mtcHand : mtcHandPoint; break;
        case mthStart: cursor = mtcMoveLB; hoverValue_ = sel->SPos(); break;
        case mthEnd: cursor = mtcMoveRB; hoverValue_ = sel->EPos(); break;
        case mthFadeIn: cursor = mtcMoveL; hoverValue_ = sel->FIN(); break;
        case mthFadeOut: cursor = mtcMoveR; hoverValue_ = sel->FOUT(); break;
        case mthZoomStart: cursor = MoveZoomAreaByMouse ? mtcMoveLB : mtcDefault; break;
        case mthZoomEnd: cursor = MoveZoomAreaByMouse ? mtcMoveRB : mtcDefault; break;
        case mthFixedMarker:
            dragKind_ = code;
            cursor = mtcHandPoint;
            break;
        default:
            // The pointer has left a fixed marker, so the code set by hovering over it is dropped.
            if (k == mthFixedMarker) dragKind_ = 0;
            break;
        }
        const int a = std::abs(code);
        if (a < mthStart || a > mthFadeOut) hoverValue_ = minValue_ - 1;
        ApplyCursor(cursor);
    }
    Invalidate();
    TspSkinCustomControl::MouseMove(shift, x, y);
}

void TYOXMultyTrim::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // k keeps the kind for the rest of the method, while dragKind_ is cleared first so that
    // handlers called below do not find a drag still running.
    const int k = std::abs(dragKind_);
    dragKind_ = 0;
    thumbDragging_ = false;
    grabOffset_ = 0;
    if (k == mthThumb && MouseSupport) {
        if (OnLastChange) OnLastChange(this);
    } else if (MouseSupport && JumpWhenClick && k != mthZoomWindow && !dragged_) {
        // A click without a drag moves the thumb to the value under the pointer or, on a handle or
        // marker, to that object's exact value: clicking a few pixels beside a start at 40 still
        // gives 40.
        const TYOXMTSelection* sel = selections_.GetSelection(dragIndex_);
        int target = PixelToValue(x, y, true);
        if (k >= mthStart && k <= mthFadeOut && sel) {
            target = k == mthStart ? sel->SPos() : k == mthEnd ? sel->EPos() : k == mthFadeIn ? sel->FIN() : sel->FOUT();
        } else if (k == mthMarker && MoveMarkerByMouse) {
            if (const TYOXMTMarker* m = markers_.GetMarker(selectedMarker_)) target = m->Value();
        } else if (k == mthMarker || k == mthFixedMarker) {
            // A press on a fixed marker stores no index, so the marker is looked up again at the
            // point of release.
            int index = -1;
            const int code = std::abs(HitTest(x, y, index));
            if ((code == mthMarker || code == mthFixedMarker) && markers_.GetMarker(index))
                target = markers_.GetMarker(index)->Value();
        }
        SetValue(target);
    }
    // Sent for each release of a selection handle, moved or not, whereas OnChangeMarker needs an
    // actual move.
    if (k >= mthStart && k <= mthFadeOut && OnChangeSelection) OnChangeSelection(this, dragIndex_);
    if (k == mthMarker && markerMoved_ && OnChangeMarker) OnChangeMarker(this, selectedMarker_);
    markerMoved_ = false;
    dragged_ = false;
    TspSkinCustomControl::MouseUp(button, shift, x, y);
    Invalidate();
    // Compared with the value at the press, so one drag sends this once at its end, however often
    // OnChange was called on the way.
    if (value_ != valueAtPress_ && OnEndChangingValue) OnEndChangingValue(this);
}

bool TYOXMultyTrim::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    // Without the focus the wheel goes to the base class. Otherwise only the sign of the delta
    // counts, so a larger turn in one event still moves the value by 1.
    if (!(Focused() && canFocused_)) return TspSkinCustomControl::DoMouseWheel(shift, wheelDelta, mousePos);
    // Positive deltas turn away from the user.
    SetValue(value_ + (wheelDelta < 0 ? 1 : -1));
    if (OnLastChange) OnLastChange(this);
    return true;
}

void TYOXMultyTrim::CMMouseLeave()
{
    // No further move arrives once the pointer is outside, so the hover mark and the cursor have
    // to be reset here.
    hoverValue_ = minValue_ - 1;
    ApplyCursor(mtcDefault);
    Invalidate();
    TspSkinCustomControl::CMMouseLeave();
}

void TYOXMultyTrim::DoEnter()
{
    TspSkinCustomControl::DoEnter();
    Invalidate();
}

void TYOXMultyTrim::DoExit()
{
    TspSkinCustomControl::DoExit();
    Invalidate();
}
