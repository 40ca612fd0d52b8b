/*
 * Moves and draws a bar from one shared number, position_, whose meaning depends on the mode. In
 * the marquee it is in pixels: the centre of a skinned thumb, the right edge of an unskinned
 * gradient thumb, or the offset of a bsThumbs group; in progress mode it is a value between Min
 * and Max. Each timer tick advances and wraps it, then repaints, and one of the two
 * CreateControl...Image methods turns it into places on the bar. The skinned path also needs
 * thumbBitmap_, which is built from thumbLength_ or the progress length, so those must be up to
 * date first.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXBoundlessSlider.h"

#include "Externals/Subprojects/YOXComponents/YOXListSkinData.h"
#include "platform/skin/SkinImage.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Timer.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include <algorithm>

TYOXBoundlessSlider::TYOXBoundlessSlider(TComponent* owner, QWidget* parent)
    : TspSkinCustomControl(owner, parent), timer_(new TTimer(this))
{
    timer_->SetEnabled(false);
    timer_->SetInterval(30);
    timer_->OnTimer = [this](TComponent* sender) { Timer1Timer(sender); };
    SetSkinDataName("YOXBoundlessSlider");
}

TYOXBoundlessSlider::~TYOXBoundlessSlider()
{
    thumbBitmap_.reset();
    // The timer's handler captures this, so no tick may arrive once destruction has begun.
    timer_->SetEnabled(false);
}

// Null without a skin object or with one of another type; callers take that as unskinned.
TYOXBoundlessSliderSkinData* TYOXBoundlessSlider::Skin() const
{
    return dynamic_cast<TYOXBoundlessSliderSkinData*>(SkinObject());
}

bool TYOXBoundlessSlider::Skinned() const { return Skin() != nullptr; }

// The result holds four distances, not a rectangle. ProgressArea's right and bottom edges become
// gaps to the skin's far edges: a skin 100 wide with a.Right at 95 gives a right margin of 5.
TRect TYOXBoundlessSlider::Margins() const
{
    const TYOXBoundlessSliderSkinData* s = Skin();
    if (!s) return TRect();
    const TRect a = s->ProgressArea;
    return TRect(a.Left, a.Top, s->SkinRect.Width() - a.Right, s->SkinRect.Height() - a.Bottom);
}

// Multiplies before dividing, in 64 bits so that the product cannot overflow an int, and drops the
// fraction: length 190 at 25 of 0..100 gives 47.
int TYOXBoundlessSlider::ProgressLength(int length) const
{
    // The share of Position between Min and Max (Min < Max always holds).
    return static_cast<int>(static_cast<long long>(length) * (position_ - min_) / (max_ - min_));
}

int TYOXBoundlessSlider::ThumbGap() const { return std::max(1, (Height() - 4) / 10); }

void TYOXBoundlessSlider::Timer1Timer(TComponent*)
{
    hasRun_ = true;
    position_ += interval_;
    const int w = Width();
    if (Skinned()) {
        const TRect m = Margins();
        // A divided thumb jumps back by one track width, since its cut-off part already shows at
        // the other end. An undivided one first runs fully out of sight, so its cycle is longer by
        // one thumb: with width 200, margins of 5 and a thumb of 30, position 212 becomes -8, just
        // inside the left end.
        if (divideThumb_) {
            if (position_ > w - m.Right) position_ -= w - m.Right - m.Left;
        } else if (position_ > w - m.Right + thumbLength_ / 2) {
            position_ -= w - m.Right - m.Left + thumbLength_;
        }
    } else {
        // These four edges are what the gradient drawing and CaptionGrey read. Past the right end
        // a second thumb enters from the left: with width 200 and thumb 30, position 210 gives
        // 180..210 and -20..10. Before that, the second one is parked at -30..0, out of view.
        thumbEnd_ = position_;
        thumbStart_ = position_ - thumbLength_;
        if (position_ > w) {
            wrappedStart_ = position_ - w - thumbLength_;
            wrappedEnd_ = position_ - w;
        } else {
            wrappedStart_ = -thumbLength_;
            wrappedEnd_ = 0;
        }
        if (sliderStyle_ == bsGradient) {
            if (position_ > w + thumbLength_) position_ = thumbLength_;
        } else if (position_ > w) {
            // Restarts with the whole group left of the bar. At height 24 with automatic length
            // the thumbs are 10 wide with gaps of 2, so three of them restart at 2 - 36 = -34.
            position_ = 2 - (ThumbGap() + thumbLength_) * thumbCount_;
        }
    }
    Repaint();
}

void TYOXBoundlessSlider::ResizeThumb()
{
    if (autoThumbLength_ && sliderStyle_ == bsThumbs) thumbLength_ = (Height() - 4) / 2;
}

// Without a skin there is no bitmap. Otherwise it is at least 1 by 1 and starts transparent, so an
// empty progress bar or an unusable skin picture draws nothing instead of failing.
void TYOXBoundlessSlider::CreateThumbBitmap()
{
    thumbBitmap_.reset();
    const TYOXBoundlessSliderSkinData* s = Skin();
    if (!s) return;
    const TRect m = Margins();
    const int w = progress_ ? ProgressLength(Width() - m.Left - m.Right) : thumbLength_;
    const int h = Height() - m.Top - m.Bottom;
    thumbBitmap_ = std::make_unique<TBitmap>(std::max(1, w), std::max(1, h), pf32bit);
    thumbBitmap_->Image().fill(Qt::transparent);
    const TRect r = s->ThumbRect;
    const TPoint lt = s->ThumbLT, rb = s->ThumbRB;
    const TBitmap* picture = SkinData() ? SkinData()->Picture(s->PictureIndex) : nullptr;
    if (!picture || w < 1 || h < 1 || r.Width() < 1 || r.Height() < 1 || rb.X - lt.X < 1 || rb.Y - lt.Y < 1) return;
    // Only the right and bottom corner points move by the size difference, so the corners keep
    // their size while the parts between them stretch. For a picture 20 wide and a thumb 30 wide
    // they move 10 to the right.
    const int dx = w - r.Width(), dy = h - r.Height();
    CreateSkinImage(lt, TPoint(rb.X, lt.Y), TPoint(lt.X, rb.Y), rb, TRect(lt, rb), lt, TPoint(rb.X + dx, lt.Y),
                    TPoint(lt.X, rb.Y + dy), TPoint(rb.X + dx, rb.Y + dy), TRect(lt.X, lt.Y, rb.X + dx, rb.Y + dy),
                    thumbBitmap_.get(), picture, r, w, h, true, s->LeftStretch, s->TopStretch, s->RightStretch,
                    s->BottomStretch, s->StretchEffect, static_cast<TStretchType>(s->StretchType));
}

void TYOXBoundlessSlider::ChangeSkinData()
{
    TspSkinCustomControl::ChangeSkinData();
    CreateThumbBitmap();
}

void TYOXBoundlessSlider::Resize()
{
    TspSkinCustomControl::Resize();
    // Comes before CreateThumbBitmap, which takes the marquee thumb's width from thumbLength_.
    ResizeThumb();
    UpdateRegion();
    CreateThumbBitmap();
    RePaint();
}

// The mask clips the widget to its rounded corners and depends on its size, so it is rebuilt on
// every resize and border change. The radius of 2.5 matches the outline in DrawBorder.
void TYOXBoundlessSlider::UpdateRegion()
{
    QWidget* w = Widget();
    if (!w) return;
    if (borderStyle_ != sFlatRoundRect) {
        w->clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, Width() + 1, Height() + 1), 2.5, 2.5);
    w->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// --- Setters ----------------------------------------------------------------------------

void TYOXBoundlessSlider::SetCaption(const std::string& value) { caption_ = value; RePaint(); }

void TYOXBoundlessSlider::SetBorderStyle(TYOXBorderStyle value)
{
    borderStyle_ = value;
    UpdateRegion();
    RePaint();
}

void TYOXBoundlessSlider::SetSliderStyle(TYOXBlsSliderStyle value)
{
    sliderStyle_ = value;
    ResizeThumb();
    RePaint();
}

void TYOXBoundlessSlider::SetAutoThumbLength(bool value)
{
    autoThumbLength_ = value;
    ResizeThumb();
    RePaint();
}

// There is no lower limit here. With bsThumbs and automatic length on, ResizeThumb replaces the
// given value at once.
void TYOXBoundlessSlider::SetThumbLength(int value)
{
    value = std::min(value, Width() - 2);
    thumbLength_ = value;
    wrappedStart_ = position_ - value;
    wrappedEnd_ = position_;
    ResizeThumb();
    // In progress mode the bitmap's width comes from Position, so a new thumb length does not
    // affect it.
    if (!progress_) CreateThumbBitmap();
    RePaint();
}

void TYOXBoundlessSlider::SetThumbCount(int value) { thumbCount_ = value; RePaint(); }

void TYOXBoundlessSlider::SetInterval(int value)
{
    // Other values are ignored and the old step stays: a width of 100 accepts 1 to 49. The limit
    // is tested only here, not again after a resize.
    if (value >= 1 && value < Width() / 2) interval_ = value;
}

// Turning Run on ends progress mode, because both use position_, and restarts from 0 even if
// already running. Turning it off leaves the thumb where it stands.
void TYOXBoundlessSlider::SetRun(bool value)
{
    run_ = value;
    if (value) {
        if (progress_) progress_ = false;
        position_ = 0;
    }
    timer_->SetEnabled(value);
    RePaint();
}

void TYOXBoundlessSlider::SetProgress(bool value)
{
    if (progress_ == value) return;
    progress_ = value;
    if (value) {
        // The marquee must stop before position_ becomes a progress value, or the next tick would
        // add pixels to it.
        if (run_) {
            run_ = false;
            timer_->SetEnabled(false);
        }
        position_ = min_;
    }
    CreateThumbBitmap();
    RePaint();
}

void TYOXBoundlessSlider::SetMin(int value)
{
    // Keeps Min below Max, so ProgressLength never divides by zero. To move 0..100 to 200..300,
    // set Max first; with Min first, 200 would be refused.
    if (value >= max_) return;
    min_ = value;
    if (progress_ && position_ < value) position_ = value;
    RePaint();
}

void TYOXBoundlessSlider::SetMax(int value)
{
    if (value <= min_) return;
    max_ = value;
    if (progress_ && position_ > value) position_ = value;
    RePaint();
}

void TYOXBoundlessSlider::SetPosition(int value)
{
    // Values out of range are ignored, not clamped.
    if (!progress_ || value < min_ || value > max_) return;
    position_ = value;
    // The skinned bar's length is the width of this bitmap, so each new position needs a new one.
    CreateThumbBitmap();
    RePaint();
}

void TYOXBoundlessSlider::SetColorBorder(TColor value) { colorBorder_ = value; RePaint(); }
void TYOXBoundlessSlider::SetColorBack(TColor value) { colorBack_ = value; RePaint(); }
void TYOXBoundlessSlider::SetColorThumb(TColor value) { colorThumb_ = value; RePaint(); }
void TYOXBoundlessSlider::SetColorThumbEnd(TColor value) { colorThumbEnd_ = value; RePaint(); }

void TYOXBoundlessSlider::Clear()
{
    timer_->SetEnabled(false);
    // Hides the unskinned gradient and makes the caption black until the next tick sets the flag
    // again.
    hasRun_ = false;
    position_ = 0;
    RePaint();
}

// --- Drawing ----------------------------------------------------------------------------

void TYOXBoundlessSlider::DrawGradient(TCanvas* canvas, TColor color1, TColor color2, int x, int y, int w, int h) const
{
    if (w == 0 || h == 0) return;
    // Colours may be system constants such as clWindow, which have no red, green and blue parts
    // until resolved.
    const TColor c1 = ColorToRGB(color1), c2 = ColorToRGB(color2);
    const double r1 = GetRValue(c1), g1 = GetGValue(c1), b1 = GetBValue(c1);
    const double dr = GetRValue(c2) - r1, dg = GetGValue(c2) - g1, db = GetBValue(c2) - b1;
    const TColor saved = canvas->Brush()->Color;
    const auto at = [&](double t) {
        return RGB(static_cast<int>(r1 + dr * t), static_cast<int>(g1 + dg * t), static_cast<int>(b1 + db * t));
    };
    // Here h is a height, and the blend runs from color1 at the top towards color2, which is not
    // quite reached: with 20 rows the last one is at 0.95.
    if (sliderStyle_ == bsThumbs) {
        for (int i = 0; i < h; ++i) {
            canvas->Brush()->Color = at(static_cast<double>(i) / h);
            canvas->FillRect(TRect(x, y + i, x + w, y + i + 1));
        }
    } else {
        // Color1 in the middle, Color2 towards both ends; h is the bottom edge here.
        const int half = w / 2;
        // Paints outwards from the middle, one column to each side per step, so both halves mirror
        // each other.
        for (int i = 0; i < half; ++i) {
            canvas->Brush()->Color = at(static_cast<double>(i) / half);
            canvas->FillRect(TRect(x + half - i, y, x + half - i + 1, h));
            canvas->FillRect(TRect(x + half + i, y, x + half + i + 1, h));
        }
    }
    canvas->Brush()->Color = saved;
}

void TYOXBoundlessSlider::DrawBorder(TCanvas* canvas, int left, int top, int right, int bottom) const
{
    switch (borderStyle_) {
    case sRect3D:
        // Light right and bottom edges with dark left and top ones make the bar look sunken.
        canvas->Brush()->Style = bsSolid;
        canvas->Brush()->Color = clBtnHighlight;
        canvas->FillRect(TRect(left, bottom - 1, right - 1, bottom));
        canvas->FillRect(TRect(right - 1, top, right, bottom));
        canvas->Brush()->Color = clBtnShadow;
        canvas->FillRect(TRect(left, top, right - 1, top + 1));
        canvas->FillRect(TRect(left, top, left + 1, bottom - 1));
        break;
    case sFlatRect:
        canvas->Brush()->Color = colorBorder_;
        canvas->FrameRect(TRect(left, top, right, bottom));
        break;
    case sFlatRoundRect: {
        const QColor colour = ToQColor(ColorToRGB(colorBorder_));
        canvas->Paint([&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(colour);
            p.setBrush(Qt::NoBrush);
            // The half-pixel shift centres the one-pixel pen on whole pixels.
            p.drawRoundedRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1), 2.5, 2.5);
        });
        break;
    }
    }
}

// The last thumb is cut at the progress length. At height 44 the gap is 4, so thumbs of 20 over a
// length of 50 give (0, 20), (24, 20) and (48, 2). The length check keeps the loop's step
// positive.
std::vector<std::pair<int, int>> TYOXBoundlessSlider::ProgressThumbs() const
{
    std::vector<std::pair<int, int>> thumbs;
    const int length = ProgressLength(Width());
    if (thumbLength_ <= 0) return thumbs;
    for (int x = 0; x < length; x += thumbLength_ + ThumbGap())
        thumbs.emplace_back(x, std::min(thumbLength_, length - x));
    return thumbs;
}

// Takes r, the share of a thumb that lies beyond the caption's left edge x, and turns it into a
// level that peaks at one half. With a thumb of 20 starting at 100, x = 116 gives r = 0.25 and
// grey 127, and x = 111 gives 0.5 and 255. Without a thumb over x the caption is black.
int TYOXBoundlessSlider::CaptionGrey()
{
    if (!hasRun_ || thumbLength_ <= 0) return 0;
    TCanvas measure;
    // Must be the font the caption is drawn with, or x would not match its real left edge.
    measure.Font()->Assign(*DefaultFont());
    const int x = (Width() - measure.TextWidth(caption_)) / 2;
    double r = 0;
    if (thumbStart_ < x && x < thumbStart_ + thumbLength_ + 1)
        r = static_cast<double>(thumbStart_ + thumbLength_ + 1 - x) / thumbLength_;
    else if (wrappedStart_ < x && x < wrappedStart_ + thumbLength_ + 1)
        r = static_cast<double>(wrappedStart_ + thumbLength_ + 1 - x) / thumbLength_;
    if (r == 0) return 0;
    return r < 0.5 ? static_cast<int>(r * 2 * 255) : static_cast<int>((1 - r) * 2 * 255);
}

void TYOXBoundlessSlider::CreateControlDefaultImage(TBitmap* bitmap)
{
    if (!Widget() || !Widget()->parentWidget()) return;
    TCanvas* c = bitmap->Canvas();
    const int w = Width(), h = Height();
    TColor back = colorBack_, thumb = colorThumb_, thumbEnd = colorThumbEnd_;
    if (SkinData() && !SkinData()->Empty()) {
        back = SkinData()->GetColor("cWindow", back);
        thumb = SkinData()->GetColor("cBtnShadow", thumb);
        thumbEnd = SkinData()->GetColor("cWindow", thumbEnd);
    }
    c->Brush()->Style = bsSolid;
    c->Brush()->Color = back;
    c->FillRect(TRect(0, 0, w, h));
    if (sliderStyle_ == bsThumbs) {
        if (progress_) {
            for (const auto& [x, tw] : ProgressThumbs()) DrawGradient(c, thumb, thumbEnd, x, 2, tw, h - 2);
        } else {
            for (int i = 0; i < thumbCount_; ++i)
                DrawGradient(c, thumb, thumbEnd, position_ + 2 + i * (thumbLength_ + ThumbGap()), 2, thumbLength_, h - 4);
        }
    } else {
        if (hasRun_) {
            if (progress_) {
                DrawGradient(c, thumb, thumbEnd, 1, 1, ProgressLength(w), h - 1);
            } else {
                DrawGradient(c, thumb, thumbEnd, thumbStart_ + 1, 1, thumbLength_ - 2, h - 1);
                // Drawn on every pass; while parked it lies left of the bar and does not show.
                DrawGradient(c, thumb, thumbEnd, wrappedStart_ + 1, 1, thumbLength_ - 2, h - 1);
            }
        }
        c->Font()->Assign(*DefaultFont());
        const int grey = CaptionGrey();
        c->Font()->SetColor(RGB(grey, grey, grey));
        c->Brush()->Style = bsClear;
        c->TextOut((w - c->TextWidth(caption_)) / 2, (h - c->TextHeight(caption_)) / 2, caption_);
        c->Brush()->Style = bsSolid;
    }
    // Comes last so that the thumbs cannot cover the border.
    DrawBorder(c, 0, 0, w, h);
}

void TYOXBoundlessSlider::CreateControlSkinImage(TBitmap* bitmap)
{
    // The track's rounded corners let the parent show through.
    DrawParentBackground(bitmap);
    // The track is drawn on its own transparent bitmap and then laid over the parent background,
    // which stays visible where the track is transparent.
    TBitmap track(bitmap->Width(), bitmap->Height(), pf32bit);
    track.Image().fill(Qt::transparent);
    TspSkinCustomControl::CreateControlSkinImage(&track);
    TCanvas* c = bitmap->Canvas();
    c->DrawImage(0, 0, track.Image());
    const TRect m = Margins();
    if (thumbBitmap_) {
        const QImage& image = thumbBitmap_->Image();
        const int w = image.width(), h = image.height(), half = w / 2;
        const int a = m.Left, b = m.Top, right = Width() - m.Right;
        const int pos = position_;
        if (progress_) {
            c->DrawImage(a, b, image);
        } else if (right < pos + half) {
            // v counts the thumb columns that still fit before the right margin. With the track at
            // 5..195, a thumb of 30 and position 190, v is 20: 20 columns end at 195 and, if
            // divided, the other 10 start at 5.
            const int v = right + half - pos;
            if (v > 0) c->StretchDrawImage(TRect(pos - half, b, right, b + h), image, TRect(0, 0, v, h));
            if (divideThumb_ && w - v > 0) c->StretchDrawImage(TRect(a, b, a + w - v, b + h), image, TRect(v, 0, w, h));
        } else if (pos - half < a) {
            // Mirror case: v counts the columns cut off on the left. At position 10 on the same
            // track v is 10, so those 10 go to the right end when divided and the other 20 start
            // at 5.
            const int v = a + half - pos;
            if (divideThumb_ && v > 0) c->StretchDrawImage(TRect(right - v, b, right, b + h), image, TRect(0, 0, v, h));
            if (w - v > 0) c->StretchDrawImage(TRect(a, b, a + w - v, b + h), image, TRect(v, 0, w, h));
        } else {
            c->DrawImage(pos - half, b, image);
        }
    }
    c->Font()->Assign(*DefaultFont());
    c->Brush()->Style = bsClear;
    // Centres the caption between the margins, not over the whole control.
    TRect area(m.Left, m.Top, Width() - m.Right, Height() - m.Bottom);
    c->DrawText(caption_, area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    c->Brush()->Style = bsSolid;
}
