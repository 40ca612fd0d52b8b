// Painting of the multi-trim timeline: each element is announced through OnCustomDraw, then drawn
// from the skin section's pictures or in the built-in look.
#include "Externals/Subprojects/YOXComponents/QELMediaSkinData.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXMultyTrim.h"
#include "platform/skin/SkinData.h"
#include "platform/vcl/Bitmap.h"
#include "utils/DrawUtils.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
// Copies rectangle r of the picture to (x, y) with the key colour left out.
void CopyKeyed(TCanvas* canvas, const TBitmap* picture, const TRect& r, int x, int y, TColor key)
{
    // With no picture or an empty source rectangle nothing is drawn, so callers can pass a skin
    // rectangle without testing it first.
    if (!picture || r.IsEmpty()) return;
    TBitmap piece;
    // Only the wanted element is cut out, and the key colour is set on that copy. The skin picture
    // is shared by the elements of the control and stays unchanged.
    piece.SetImage(picture->Image().copy(r.Left, r.Top, r.Width(), r.Height()));
    piece.SetTransparent(true);
    piece.SetTransparentColor(key);
    canvas->Draw(x, y, &piece);
}

// The same, squeezed or stretched into dest.
void StretchKeyed(TCanvas* canvas, const TBitmap* picture, const TRect& r, const TRect& dest, TColor key)
{
    // Here dest must have an area too, because the size comes from the caller and can shrink to
    // nothing.
    if (!picture || r.IsEmpty() || dest.IsEmpty()) return;
    TBitmap piece;
    piece.SetImage(picture->Image().copy(r.Left, r.Top, r.Width(), r.Height()));
    piece.SetTransparent(true);
    piece.SetTransparentColor(key);
    canvas->StretchDraw(dest, &piece);
}
}  // namespace

// Both looks share one routine. The helpers below PaintTimeline test Skinned() themselves and
// choose between skin pictures and plain shapes.
void TYOXMultyTrim::CreateControlDefaultImage(TBitmap* bitmap) { PaintTimeline(bitmap); }
void TYOXMultyTrim::CreateControlSkinImage(TBitmap* bitmap) { PaintTimeline(bitmap); }

// The handler receives defaultDraw as true and can clear it to suppress the built-in drawing of
// that element. It may also draw on the canvas first and leave the flag set. Without a handler the
// result is true, and callers must skip their own drawing when it is false.
bool TYOXMultyTrim::Announce(TCanvas* canvas, MTTypeDraw type, int index, bool upScale, const TRect& rc)
{
    bool defaultDraw = true;
    if (OnCustomDraw) OnCustomDraw(this, type, index, upScale, canvas, rc, defaultDraw);
    return defaultDraw;
}

// Paints from back to front: upper line, zoom window and connector, lower line, then markers and
// thumbs. Changing this order changes what covers what.
void TYOXMultyTrim::PaintTimeline(TBitmap* bitmap)
{
    TCanvas* canvas = bitmap->Canvas();
    if (showZoom_) {
        DrawParentBackground(bitmap);
    } else {
        canvas->Brush()->Color = clBtnFace;
        canvas->FillRect(ClientRect());
    }
    // DrawSkinRect takes a bitmap rather than a canvas, so the target is kept here for
    // PaintSelections and PaintZoom. It is valid only during this call and is cleared at the end
    // so that no pointer to the caller's bitmap remains.
    background_ = bitmap;
    PaintLine(canvas, true);
    if (showZoom_) {
        // Comes after the upper line so that the zoom window lies over that line's selections.
        PaintZoom(canvas);
        PaintLine(canvas, false);
    }
    PaintMarkers(canvas, true);
    if (showThumb_) PaintThumb(canvas, true);
    if (showZoom_) {
        PaintMarkers(canvas, false);
        if (showThumb_) PaintThumb(canvas, false);
    }
    background_ = nullptr;
}

void TYOXMultyTrim::PaintLine(TCanvas* canvas, bool upper)
{
    const TRect line = upper ? upperLine_ : lowerLine_;
    const TYOXMultyTrimSkinData* s = Skinned() ? Skin() : nullptr;
    // The answer is kept because it also governs the position line and the hover line below.
    // Selections are painted either way, since they are announced on their own.
    const bool drawn = Announce(canvas, mtBackground, 0, upper, line);
    if (drawn) {
        if (s) {
            // The line background is cut from the control's skin picture, built once per size.
            // Without zoom the one line is the whole control; with zoom both lines are cut from one
            // background of the skin's height.
            const int height = std::max(1, showZoom_ ? s->SkinRect.Height() : Height());
            // Only a change of size is noticed here. A new skin of the same size would go on
            // showing the old picture unless lineBackground_ is reset when the skin changes.
            if (!lineBackground_ || lineBackground_->Width() != Width() || lineBackground_->Height() != height) {
                lineBackground_ = std::make_unique<TBitmap>(std::max(1, Width()), height);
                // The class name is needed: a plain call would reach this class's override, which
                // runs PaintTimeline and comes back here without end.
                TspSkinCustomControl::CreateControlSkinImage(lineBackground_.get());
            }
            // With zoom the track rows are used twice. For a background 40 high with TrackArea
            // from 10 to 30, the upper line copies rows 0 to 30 and the lower line rows 10 to 40.
            const int top = upper ? 0 : s->TrackArea.Top;
            const int bottom = upper ? (showZoom_ ? s->TrackArea.Bottom : height) : height;
            // The target is as high as the copied strip, so the rows are not stretched vertically.
            canvas->CopyRect(TRect(0, line.Top, Width(), line.Top + bottom - top), lineBackground_->Canvas(),
                             TRect(0, top, Width(), bottom));
        } else {
            canvas->Brush()->Color = clBtnFace;
            canvas->Pen()->Color = clBtnShadow;
            canvas->Pen()->Width = 1;
            canvas->Rectangle(line);
            // A shadow line directly above a highlight line gives the look of a groove, starting 4
            // pixels in from the edges.
            const int middle = (line.Top + line.Bottom) / 2;
            canvas->Pen()->Color = clBtnShadow;
            canvas->MoveTo(4, middle - 1);
            canvas->LineTo(Width() - 4, middle - 1);
            canvas->Pen()->Color = clBtnHighlight;
            canvas->MoveTo(4, middle);
            canvas->LineTo(Width() - 4, middle);
        }
    }
    // Painted before the position and hover lines so that these stay visible on top of a
    // selection.
    PaintSelections(canvas, upper, line);
    if (!drawn) return;

    const int offset = upper ? 0 : LowerOffset();
    const TYOXMTScale scale = Scale(upper);
    const TBitmap* picture = s ? SkinData()->Picture(s->PictureIndex) : nullptr;
    // A negative PositionLineValue, such as the initial -1, hides the line even while
    // ShowPositionLine is set.
    if (ShowPositionLine && PositionLineValue >= 0) {
        const int x = scale.ValueToPixel(PositionLineValue, false, true);
        if (s) {
            // Two pixels wide: for x = 50 the columns 49 and 50 are filled.
            StretchKeyed(canvas, picture, s->ResizeBorderRect, TRect(x - 1, line.Top, x + 1, line.Bottom), s->TransparentColor);
        } else {
            canvas->Pen()->Color = clRed;
            canvas->Pen()->Width = 1;
            canvas->MoveTo(x, line.Top);
            canvas->LineTo(x, line.Bottom);
        }
    }
    // The initial hoverValue_ of -1 fails this test with the default minimum of 0, so no hover
    // line appears. The lower line starts at startView_ and leaves out values before it.
    if (hoverValue_ >= (upper ? minValue_ : startView_)) {
        const int x = scale.ValueToPixel(hoverValue_, false, true);
        if (s) {
            StretchKeyed(canvas, picture, s->ResizeBorderRect,
                         TRect(x - 1, track_.Top + offset, x + 1, track_.Bottom + offset), s->TransparentColor);
        } else {
            // The cast comes before the subtraction because sizeSelectBar_ is unsigned and a size
            // below 2 would wrap to a huge number. A size of 10 gives half = 4, a line from 4
            // above to 4 below the middle.
            const int middle = (line.Top + line.Bottom) / 2, half = (static_cast<int>(sizeSelectBar_) - 2) / 2;
            canvas->Pen()->Color = clRed;
            canvas->Pen()->Width = 2;
            canvas->MoveTo(x, middle - half);
            canvas->LineTo(x, middle + half);
            // The width must go back to 1, since the later polygons set only the pen colour and
            // would otherwise get thick outlines.
            canvas->Pen()->Width = 1;
        }
    }
}

// Splits each selection into one or three parts, draws them as bars, and then puts the boundary
// handles over them. Positions are worked out on the upper line's track and moved down by
// LowerOffset() for the lower one.
void TYOXMultyTrim::PaintSelections(TCanvas* canvas, bool upper, const TRect& line)
{
    const TYOXMultyTrimSkinData* s = Skinned() ? Skin() : nullptr;
    const TYOXMTScale scale = Scale(upper);
    auto px = [&](int v) { return scale.ValueToPixel(v, false, true); };
    const int half = thumbWidth_ / 2;
    const int bar = static_cast<int>(sizeSelectBar_);
    const int offset = upper ? 0 : LowerOffset();
    const TBitmap* picture = s ? SkinData()->Picture(s->PictureIndex) : nullptr;
    const int trackMiddle = (track_.Top + track_.Bottom) / 2 + offset;
    const int viewLo = upper ? minValue_ : ViewLo(), viewHi = upper ? maxValue_ : ViewHi();

    for (int i = 0; i < selections_.GetCount(); ++i) {
        const TYOXMTSelection* sel = selections_.GetSelection(i);
        const int xs = px(sel->SPos()), xe = px(sel->EPos());
        const int xi = px(sel->FIN()), xo = px(sel->FOUT());
        struct Part {
            MTTypeDraw type;
            int left, right;
            bool leftBorder, rightBorder;
        };
        std::vector<Part> parts;
        // A selection that runs past the view loses its border on that side, so it looks
        // continued. With a view of 1000 to 2000, a selection from 500 to 1500 has no left border
        // but keeps its right one. The upper line shows the full range and cuts nothing.
        const bool cutLeft = !upper && sel->SPos() < viewLo, cutRight = !upper && sel->EPos() > viewHi;
        if (sel->UseFade()) {
            // With SPos 100, FIN 150, FOUT 250 and EPos 300 the parts are 100 to 150, 150 to 250
            // and 250 to 300. The body has no borders of its own because the fade parts draw
            // theirs where they meet it.
            parts.push_back({mtFadeIn, xs, xi, !cutLeft, true});
            parts.push_back({mtSelection, xi, xo, false, false});
            parts.push_back({mtFadeOut, xo, xe, true, !cutRight});
        } else {
            parts.push_back({mtSelection, xs, xe, !cutLeft, !cutRight});
        }
        for (const Part& part : parts) {
            if (s) {
                // The fade parts use the selection picture and the body the fade picture; skins
                // are drawn for this pairing.
                const bool fade = part.type != mtSelection;
                const TRect& pic = fade ? s->SelectionRect : s->FadeRect;
                // The height is not swapped with the picture: a fade part shows the SelectionRect
                // picture at the height of FadeRect, and the body the reverse.
                const int h = (fade ? s->FadeRect : s->SelectionRect).Height();
                const TRect rc(part.left, trackMiddle - h / 2, part.right, trackMiddle - h / 2 + h);
                // Parts wholly outside the control are dropped before they are announced. A part
                // without width, such as a fade of length zero, is still announced but not drawn.
                if (rc.Right <= 0 || rc.Left > Width()) continue;
                if (!Announce(canvas, part.type, i, upper, rc) || rc.Width() <= 0) continue;
                TRect client = fade ? s->ClSelRect : s->ClFadeRect;
                TPoint lt = fade ? s->LTSelPoint : s->LTFadePoint, rt = fade ? s->RTSelPoint : s->RTFadePoint;
                TPoint lb = fade ? s->LBSelPoint : s->LBFadePoint, rb = fade ? s->RBSelPoint : s->RBFadePoint;
                const int pw = pic.Width();
                // Moving the corner points and the client edge to the picture's edge leaves no
                // border on that side, so the middle of the picture reaches the end of the part.
                // These are local copies, so the skin's own values stay as they are.
                if (!part.leftBorder) lt.X = lb.X = client.Left = 0;
                if (!part.rightBorder) rt.X = rb.X = client.Right = pw;
                ::DrawSkinRect(picture, background_, rc, pic, client, lt, rt, lb, rb);
            } else {
                // Centres the bar on the line: a line from 0 to 30 with a bar of 10 gives 10 to
                // 20.
                TRect rc(part.left, line.Top + (line.Height() - bar) / 2, part.right, line.Top + (line.Height() + bar) / 2);
                // The enlarged line shows only what lies inside its track.
                if (!upper) {
                    rc.Left = std::max(rc.Left, track_.Left);
                    rc.Right = std::min(rc.Right, track_.Right);
                    // A part with nothing left inside the track is not announced either.
                    if (rc.Left >= rc.Right) continue;
                }
                if (!Announce(canvas, part.type, i, upper, rc)) continue;
                canvas->Brush()->Color = part.type == mtSelection ? clGreen : clRed;
                canvas->FillRect(rc);
            }
        }
        if (!showBoundaryThumb_) continue;
        if (s) {
            const TColor key = s->TransparentColor;
            const int y = s->YForBoundaryRect + offset;
            const TRect lr = s->LeftBoundaryRect, rr = s->RightBoundaryRect;
            // The handles lie outside the selection, the left one ending at xs and the right one
            // starting at xe, so they do not cover the bar. A locked end gets no handle and no
            // announcement.
            if (!sel->LockStart && Announce(canvas, mtLeftBoundary, i, upper, TRect(xs - lr.Width(), y, xs, y + lr.Height())))
                CopyKeyed(canvas, picture, lr, xs - lr.Width(), y, key);
            if (!sel->LockEnd && Announce(canvas, mtRightBoundary, i, upper, TRect(xe, y, xe + rr.Width(), y + rr.Height())))
                CopyKeyed(canvas, picture, rr, xe, y, key);
            if (sel->UseFade()) {
                const int fy = s->YForFadeRect + offset;
                // Unlike the boundary handles, the fade handles are centred on their position.
                // They have no code in MTTypeDraw and are drawn without an announcement.
                if (!sel->LockFadeIn) CopyKeyed(canvas, picture, s->LeftFadeRect, xi - s->LeftFadeRect.Width() / 2, fy, key);
                if (!sel->LockFadeOut) CopyKeyed(canvas, picture, s->RightFadeRect, xo - s->RightFadeRect.Width() / 2, fy, key);
            }
        } else {
            canvas->Brush()->Color = clBtnFace;
            canvas->Pen()->Color = clBtnShadow;
            // Each handle has a sloping top that is highest at the selection. For a line from 0 to
            // 30 and half = 5, the inner edge starts at 1 and the outer edge at 15 - 2 = 13.
            const int t = line.Top + 1, b = line.Bottom - 2, m = (line.Top + line.Bottom) / 2;
            if (Announce(canvas, mtLeftBoundary, i, upper, TRect(xs - half, line.Top, xs, line.Bottom)))
                canvas->Polygon({{xs, t}, {xs - half, m - half / 2}, {xs - half, b}, {xs, b}});
            if (Announce(canvas, mtRightBoundary, i, upper, TRect(xe, line.Top, xe + half, line.Bottom)))
                canvas->Polygon({{xe, t}, {xe + half, m - half / 2}, {xe + half, b}, {xe, b}});
        }
    }
}

// Draws the connector between the zoom window and the lower track first, then the two handles and
// the window over it.
void TYOXMultyTrim::PaintZoom(TCanvas* canvas)
{
    const TYOXMultyTrimSkinData* s = Skinned() ? Skin() : nullptr;
    const TBitmap* picture = s ? SkinData()->Picture(s->PictureIndex) : nullptr;
    const TColor face = SkinData() ? SkinData()->GetColor("cBtnFace", clBtnFace) : clBtnFace;
    const TRect& z = zoomRect_;

    const TRect connector(track_.Left, z.Top, track_.Right, lowerLine_.Top);
    if (Announce(canvas, mtZoomConnector, 0, true, connector)) {
        const QColor fill = ToQColor(ColorToRGB(s ? s->TriangleColor : face));
        const QColor border = ToQColor(ColorToRGB(s ? s->TriangleBorderColor : clBtnShadow));
        // Drawn with QPainter because the slanted sides need antialiasing.
        canvas->Paint([&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            QPolygonF shape;
            // The corners run from the window's top left to the lower track's left and right ends
            // and back to the window's top right. The fill has no outline; only the two slanted
            // sides, 0 to 1 and 3 to 2, get a border.
            shape << QPointF(z.Left, z.Top) << QPointF(track_.Left, lowerLine_.Top) << QPointF(track_.Right, lowerLine_.Top)
                  << QPointF(z.Right, z.Top);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawPolygon(shape);
            p.setPen(QPen(border, 1));
            p.drawLine(shape[0], shape[1]);
            p.drawLine(shape[3], shape[2]);
        });
    }

    const int x1 = z.Left, x2 = z.Right, half = thumbWidth_ / 2, h = upperLine_.Height();
    if (s) {
        const TColor key = s->TransparentColor;
        const TRect l = s->ZoomRectLeft, r = s->ZoomRectRight;
        // YForChangeZoomArea is the vertical centre of the handles: with 20 and a handle 10 high,
        // the top is at 15.
        const int yl = s->YForChangeZoomArea - l.Height() / 2, yr = s->YForChangeZoomArea - r.Height() / 2;
        if (Announce(canvas, mtZoomStart, 0, true, TRect(x1 - l.Width(), yl, x1, yl + l.Height())))
            CopyKeyed(canvas, picture, l, x1 - l.Width(), yl, key);
        if (Announce(canvas, mtZoomEnd, 0, true, TRect(x2, yr, x2 + r.Width(), yr + r.Height())))
            CopyKeyed(canvas, picture, r, x2, yr, key);
        // A short view within a long range can fall on a single pixel column. The window then has
        // no width and is announced but not stretched.
        if (Announce(canvas, mtZoomWindow, 0, true, z) && z.Width() > 0)
            ::DrawSkinRect(picture, background_, z, s->ZoomMoveRect, s->ClZMRect, s->LTZMPoint, s->RTZMPoint, s->LBZMPoint,
                         s->RBZMPoint);
        return;
    }
    canvas->Brush()->Color = face;
    canvas->Pen()->Color = clBtnShadow;
    if (Announce(canvas, mtZoomStart, 0, true, TRect(x1 - half, 0, x1, h)))
        canvas->Polygon({{x1, 0}, {x1 - half, h / 2}, {x1 - half, h - 1}, {x1, h - 1}});
    if (Announce(canvas, mtZoomEnd, 0, true, TRect(x2, 0, x2 + half, h)))
        canvas->Polygon({{x2, 0}, {x2 + half, h / 2}, {x2 + half, h - 1}, {x2, h - 1}});
    if (Announce(canvas, mtZoomWindow, 0, true, z)) canvas->Rectangle(z);
}

void TYOXMultyTrim::PaintMarkers(TCanvas* canvas, bool upper)
{
    const TYOXMultyTrimSkinData* s = Skinned() ? Skin() : nullptr;
    const TBitmap* picture = s ? SkinData()->Picture(s->PictureIndex) : nullptr;
    const TColor face = SkinData() ? SkinData()->GetColor("cBtnFace", clBtnFace) : clBtnFace;
    const TYOXMTScale scale = Scale(upper);
    const TRect line = upper ? upperLine_ : lowerLine_;
    for (int i = 0; i < markers_.GetCount(); ++i) {
        const TYOXMTMarker* m = markers_.GetMarker(i);
        // Both ends of the view count as inside: for 1000 to 2000 a marker at 2000 is shown and
        // one at 2001 is not.
        if (!upper && (m->Value() < ViewLo() || m->Value() > ViewHi())) continue;
        const int x = scale.ValueToPixel(m->Value(), false, true);
        // A skin without a marker picture falls through to the built-in diamond.
        if (s && !s->MarkerRect.IsEmpty()) {
            // Fixed is tested first, so a fixed marker keeps its own picture even when it is the
            // selected one.
            const TRect& pic = m->Fixed() ? s->FixedMarkerRect : i == selectedMarker_ ? s->ActiveMarkerRect : s->MarkerRect;
            // The lower line's background starts at the skin's TrackArea.Top, so that much is
            // taken off. With YForMarker 22, TrackArea.Top 10 and the line at 50, the centre is at
            // 62.
            const int cy = upper ? s->YForMarker : line.Top + s->YForMarker - s->TrackArea.Top;
            // Right and bottom are built from left and top plus the full size, so odd sizes lose
            // no pixel: a picture 7 wide at x = 50 covers 47 to 54.
            const TRect rc(x - pic.Width() / 2, cy - pic.Height() / 2, x - pic.Width() / 2 + pic.Width(),
                           cy - pic.Height() / 2 + pic.Height());
            if (Announce(canvas, mtMarker, i, upper, rc)) CopyKeyed(canvas, picture, pic, rc.Left, rc.Top, s->TransparentColor);
            continue;
        }
        const int bar = static_cast<int>(sizeSelectBar_);
        const int top = line.Top + (line.Height() - bar) / 2, bottom = top + bar, middle = (top + bottom) / 2;
        const TRect rc(x - bar / 2, top, x + bar / 2, bottom);
        if (!Announce(canvas, mtMarker, i, upper, rc)) continue;
        // Outlined so that the marker shows on the face-coloured line; the selected one darker.
        canvas->Brush()->Color = face;
        canvas->Pen()->Color = i == selectedMarker_ ? clBtnText : clBtnShadow;
        canvas->Polygon({{x, top}, {x - bar / 2, middle}, {x, bottom}, {x + bar / 2, middle}});
    }
}

void TYOXMultyTrim::PaintThumb(TCanvas* canvas, bool upper)
{
    // The position is requested without clamping. A value outside the view therefore lands beyond
    // the track and the lower thumb is left out, instead of sticking to the track's end.
    const int x = ValueToPixel(value_, upper, false, true);
    if (!upper && (x < track_.Left || x > track_.Right)) return;
    const int offset = upper ? 0 : LowerOffset();
    const int left = x - thumbWidth_ / 2;
    const TRect rc(left, thumbTop_ + offset, left + thumbWidth_, thumbBottom_ + offset);
    const TYOXMultyTrimSkinData* s = Skinned() ? Skin() : nullptr;
    // Focus counts only while canFocused_ is set, but dragging always makes the thumb active. The
    // skin has one active picture for both cases, while the built-in look below gives dragging a
    // darker fill.
    const bool active = thumbDragging_ || (Focused() && canFocused_);
    if (s) {
        const TRect& pic = thumbType_ == ttCenter ? (active ? s->ActiveButtonRect : s->ButtonRect)
                                                  : (active ? s->ActiveSmallButtonRect : s->SmallButtonRect);
        if (Announce(canvas, mtThumb, 0, upper, TRect(0, 0, rc.Width(), rc.Height())))
            CopyKeyed(canvas, SkinData()->Picture(s->PictureIndex), pic, rc.Left, rc.Top, s->TransparentColor);
        return;
    }
    if (!Announce(canvas, mtThumb, 0, upper, rc)) return;
    if (thumbDragging_) {
        canvas->Pen()->Color = clNavy;
        canvas->Brush()->Color = RGB(133, 146, 181);
    } else if (active) {
        canvas->Pen()->Color = clNavy;
        canvas->Brush()->Color = RGB(182, 190, 210);
    } else {
        canvas->Pen()->Color = clBtnShadow;
        canvas->Brush()->Color = clBtnFace;
    }
    canvas->Pen()->Width = 1;
    canvas->Rectangle(rc);
}
