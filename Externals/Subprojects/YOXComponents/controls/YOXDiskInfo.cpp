/*
 * Asks a probe for the size of a disk and paints the answer as a bar with a legend. A timer tick
 * or a new path goes through fillDiskInfo to the probe, whose callback ends in ApplyDiskSpace;
 * that stores the sizes, fractions and texts and repaints. Painting works from those stored values
 * and never waits for the disk. The bar is built in layers, used over the whole width, then free,
 * then remaining, so the order of the drawing calls decides what stays visible. Each layer chooses
 * between skin pieces and plain rectangles by asking Skinned().
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXDiskInfo.h"

#include "Externals/Subprojects/YOXComponents/YOXListSkinData.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Timer.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr TColor UsedColour = RGB(166, 202, 240);
constexpr TColor FreeColour = RGB(192, 220, 192);
constexpr TColor RemainingColour = RGB(128, 0, 0);

// Fixed-point with four significant digits and two decimals; exponent form past four integer
// digits.
std::string FixedText(double v, char decimal)
{
    char buffer[64];
    // Zero has no logarithm and an infinite value no digit count, so both skip the rounding. For
    // 123.456, digits is 3 and scale 10, which gives 123.5 and the text "123.50"; 1234.567 becomes
    // "1235.00".
    if (v != 0 && std::isfinite(v)) {
        const int digits = static_cast<int>(std::floor(std::log10(std::fabs(v)))) + 1;
        const double scale = std::pow(10.0, 4 - digits);
        v = std::round(v * scale) / scale;
    }
    // Tested after the rounding, so 9999.6, already rounded up to 10000, takes the exponent form
    // "1.000E+04".
    if (std::fabs(v) >= 10000) std::snprintf(buffer, sizeof buffer, "%.3E", v);
    else std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string text = buffer;
    std::replace(text.begin(), text.end(), '.', decimal);
    return text;
}

char LocaleDecimal()
{
    // The separator has to fit into one char, so a longer or non-ASCII one falls back to '.'.
    const QString point = QLocale::system().decimalPoint();
    return point.size() == 1 && point[0].unicode() < 128 ? static_cast<char>(point[0].unicode()) : '.';
}
}  // namespace

std::string DiskSizeText(double bytes, char decimal)
{
    const double m = bytes / 1024 / 1024;
    // The comparison is strict: exactly 1024 MB stays "1024.00 MB", while 1536 MB becomes "1.50
    // GB". There is no larger unit, so 20000 GB reads "2.000E+04 GB".
    if (m > 1024) return FixedText(m / 1024, decimal) + " GB";
    return FixedText(m, decimal) + " MB";
}

TYOXDiskInfo::TYOXDiskInfo(TComponent* owner, QWidget* parent)
    : TspSkinCustomControl(owner, parent), timer_(new TTimer(this))
{
    SetSkinDataName("YOXDiscInfo");
    // Must exist before the fillDiskInfo call below, which asks it at once so that the first sizes
    // need not wait for a tick. The callback holds a bare this, which works because the control
    // owns the probe.
    probe_ = std::make_unique<DiskSpaceProbe>(Widget(), [this](const std::string& path, const TDiskSpace& space) {
        ApplyDiskSpace(path, space);
    });
    timer_->SetInterval(3000);
    timer_->OnTimer = [this](TComponent* sender) { OnTimer(sender); };
    fillDiskInfo(diskLitter_);
}

// Stops the ticks before the members go, since OnTimer leads to probe_.
TYOXDiskInfo::~TYOXDiskInfo() { timer_->SetEnabled(false); }

// Null when there is no skin object or it is of another type; callers test the result or rely on
// Skinned().
TYOXDiskInfoSkinData* TYOXDiskInfo::Skin() const { return dynamic_cast<TYOXDiskInfoSkinData*>(SkinObject()); }

bool TYOXDiskInfo::Skinned() const
{
    // All of this must hold before skin pieces are drawn: DrawPiece uses the skin and its picture
    // without testing them again.
    const TYOXDiskInfoSkinData* skin = Skin();
    return skin && !skin->SkinRect.IsEmpty() && SkinData() && SkinData()->Picture(skin->PictureIndex);
}

void TYOXDiskInfo::ChangeSkinData() { TspSkinCustomControl::ChangeSkinData(); }

void TYOXDiskInfo::SetEnableRemaining(bool value)
{
    enableRemaining_ = value;
    RePaint();
}

void TYOXDiskInfo::SetDiskLitter(const std::string& value)
{
    if (value.empty()) return;
    fillDiskInfo(value);
}

void TYOXDiskInfo::SetCaptionUsed(const std::string& value) { captionUsed_ = value; RePaint(); }
void TYOXDiskInfo::SetCaptionFree(const std::string& value) { captionFree_ = value; RePaint(); }
void TYOXDiskInfo::SetCaptionRemaining(const std::string& value) { captionRemaining_ = value; RePaint(); }

void TYOXDiskInfo::OnTimer(TComponent*) { fillDiskInfo(diskLitter_); }

void TYOXDiskInfo::fillDiskInfo(const std::string& path)
{
    if (path.empty()) return;
    // Stored before the question goes out, because ApplyDiskSpace compares the answer's path with
    // it and an answer may come back synchronously.
    diskLitter_ = path;
    // A poll that finds the last question still out (a slow mount) waits for the next tick.
    probe_->Ask(path);
}

void TYOXDiskInfo::ApplyDiskSpace(const std::string& path, const TDiskSpace& space)
{
    if (path != diskLitter_) {
        // The answer for a path the control no longer shows: ask for the one it shows now.
        probe_->Ask(diskLitter_);
        return;
    }
    // These values stand when the reading failed: the bar shows as fully used and both sizes as
    // "0.0 MB", while total_, used_ and free_ keep the last good reading.
    usedFraction_ = 1.0;
    usedText_ = freeText_ = "0.0 MB";
    if (space.ok) {
        const char decimal = LocaleDecimal();
        total_ = space.total;
        free_ = std::max(0.0, space.available);
        freeText_ = DiskSizeText(free_, decimal);
        // Used is whatever is not available. With a total of 100 GB and 25 GB available, used is
        // 75 GB and the fraction 0.75.
        used_ = total_ - free_;
        usedText_ = DiskSizeText(used_, decimal);
        // An empty total divides by 1 instead of 0.
        usedFraction_ = used_ / (total_ <= 1 ? 1.0 : total_);
    }
    RePaint();
}

void TYOXDiskInfo::setRemainingSpace(double bytes)
{
    remaining_ = bytes;
    remainingText_ = DiskSizeText(bytes, LocaleDecimal());
    // Takes the share of total_ as the last good reading left it, so a reading has to come first.
    // A later reading does not recompute the fraction.
    remainingFraction_ = bytes / (total_ <= 1 ? 1.0 : total_);
    RePaint();
}

// Moves the bar without touching the legend texts; the next answer from the probe overwrites the
// fraction.
void TYOXDiskInfo::setDbgUsedSpace(double fraction) { usedFraction_ = fraction; RePaint(); }
void TYOXDiskInfo::setDbgRemainingSpace(double fraction) { remainingFraction_ = fraction; RePaint(); }

// Both image hooks share one routine, because the drawing methods test for the skin themselves.
void TYOXDiskInfo::CreateControlDefaultImage(TBitmap* bitmap) { DrawControl(bitmap); }
void TYOXDiskInfo::CreateControlSkinImage(TBitmap* bitmap) { DrawControl(bitmap); }

void TYOXDiskInfo::DrawControl(TBitmap* bitmap)
{
    TCanvas* c = bitmap->Canvas();
    c->Brush()->Style = bsSolid;
    c->Brush()->Color = SkinData() && !SkinData()->Empty() ? SkinData()->GetColor("cBtnFace", clBtnFace) : clBtnFace;
    // Clears the whole bitmap first, since the bar and the legend leave gaps between them.
    c->FillRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
    DrawUsedSpace(bitmap);
    DrawFreeSpace(bitmap);
    if (enableRemaining_) DrawRemainingSpace(bitmap);
    DrawLegendSpace(bitmap);
}

void TYOXDiskInfo::DrawPiece(TBitmap* bitmap, const TRect& dest, const TRect& source)
{
    // A piece the skin leaves empty, or one cut down to no width by the callers, is skipped here,
    // so they need no test of their own.
    if (dest.IsEmpty() || source.IsEmpty()) return;
    const TBitmap* picture = SkinData()->Picture(Skin()->PictureIndex);
    bitmap->Canvas()->StretchDrawImage(dest, picture->Image(), source);
}

void TYOXDiskInfo::DrawUsedSpace(TBitmap* bitmap)
{
    const int w = Width();
    if (!Skinned()) {
        TCanvas* c = bitmap->Canvas();
        c->Brush()->Color = UsedColour;
        // Fills the full width on purpose; DrawFreeSpace then covers the part right of the used
        // fraction.
        c->FillRect(TRect(0, 0, w, static_cast<int>(Height() * 0.55)));
        return;
    }
    const TYOXDiskInfoSkinData* s = Skin();
    // The middle piece is stretched over the whole width and the two end pieces go on top in their
    // own size.
    DrawPiece(bitmap, TRect(0, 0, w, s->UsedMRect.Height()), s->UsedMRect);
    DrawPiece(bitmap, Bounds(0, 0, s->UsedLRect.Width(), s->UsedLRect.Height()), s->UsedLRect);
    DrawPiece(bitmap, Bounds(w - s->UsedRRect.Width(), 0, s->UsedRRect.Width(), s->UsedRRect.Height()), s->UsedRRect);
}

void TYOXDiskInfo::DrawFreeSpace(TBitmap* bitmap)
{
    const int w = Width();
    if (!Skinned()) {
        TCanvas* c = bitmap->Canvas();
        c->Brush()->Color = FreeColour;
        c->FillRect(TRect(static_cast<int>(w * usedFraction_), 0, w, static_cast<int>(Height() * 0.55)));
        return;
    }
    const TYOXDiskInfoSkinData* s = Skin();
    const double q = w * usedFraction_;
    // The left end piece covers the columns before c, the right one those from e on. With a width
    // of 200 and ends of 8 pixels, c is 8 and e is 192.
    const int c = s->FreeLRect.Width(), e = w - s->FreeRRect.Width();
    const int x = static_cast<int>(q);
    if (q < e) DrawPiece(bitmap, Bounds(x, 0, static_cast<int>(w - q), s->FreeMRect.Height()), s->FreeMRect);
    // The boundary falls inside the left end, so just the rest of that piece shows: for q = 3 and
    // c = 8, its last 5 columns are drawn at x = 3.
    if (q < c) {
        const int part = static_cast<int>(c - q);
        const TRect l = s->FreeLRect;
        DrawPiece(bitmap, Bounds(x, 0, part, l.Height()), TRect(l.Right - part, l.Top, l.Right, l.Bottom));
    }
    const TRect r = s->FreeRRect;
    // Likewise at the right end: for q = 196 of 200, the last 4 columns of the piece are drawn. At
    // q = 200 the part is 0 and nothing is drawn.
    if (q > e) {
        const int part = static_cast<int>(w - q);
        DrawPiece(bitmap, Bounds(x, 0, part, r.Height()), TRect(r.Right - part, r.Top, r.Right, r.Bottom));
    } else {
        DrawPiece(bitmap, Bounds(e, 0, r.Width(), r.Height()), r);
    }
}

void TYOXDiskInfo::DrawRemainingSpace(TBitmap* bitmap)
{
    const int w = Width();
    // The remaining part starts where the used part ends. At a width of 200, with fractions 0.5
    // and 0.25, it runs from b = 100 to d = 150.
    const int b = static_cast<int>(w * usedFraction_);
    const int d = static_cast<int>(w * remainingFraction_ + b);
    if (!Skinned()) {
        TCanvas* c = bitmap->Canvas();
        c->Brush()->Color = RemainingColour;
        c->FillRect(TRect(b, 0, d, static_cast<int>(Height() * 0.55)));
        return;
    }
    const TYOXDiskInfoSkinData* s = Skin();
    const TRect lr = s->RemainingLRect, rr = s->RemainingRRect;
    const int l = lr.Width(), r = w - rr.Width();
    if (d > b) DrawPiece(bitmap, Bounds(b, 0, d - b, s->RemainingMRect.Height()), s->RemainingMRect);
    // The left end shows only where the part overlaps it: with l = 8, b = 3 and d = 50, columns 3
    // to 8 of the piece are drawn in place.
    if (b < l && b != d) {
        const int end = std::min(l, d);
        DrawPiece(bitmap, Bounds(b, 0, end - b, lr.Height()), TRect(lr.Left + b, lr.Top, lr.Left + end, lr.Bottom));
    }
    if (r < d && b != d) {
        // Columns counted within the right end piece. With r = 192, b = 150 and d = 196, from is 0
        // and to is 4, so its first 4 columns land at x = 192.
        const int from = std::max(b, r) - r, to = d - r;
        if (to > from)
            DrawPiece(bitmap, Bounds(d - (to - from), 0, to - from, rr.Height()),
                      TRect(rr.Left + from, rr.Top, rr.Left + to, rr.Bottom));
    }
}

int TYOXDiskInfo::LegendX(int part) const
{
    // Equal columns, three with the remaining part and two without. A width of 300 puts the
    // entries at 10, 110 and 210, or at 10 and 160.
    const int k = Width() / (enableRemaining_ ? 3 : 2);
    switch (part) {
    case 0: return 10;                             // used
    case 1: return k + 10;                         // remaining
    default: return (enableRemaining_ ? 2 * k : k) + 10;  // free
    }
}

int TYOXDiskInfo::LegendY() const
{
    // A skinned bar has the height of its picture, a plain one 55 percent of the control, so the
    // legend follows whichever is drawn.
    return Skinned() ? Skin()->SkinRect.Height() + 10 : static_cast<int>(Height() * 0.55 + 10);
}

void TYOXDiskInfo::DrawLegendSpace(TBitmap* bitmap)
{
    TCanvas* c = bitmap->Canvas();
    const bool skinned = Skinned();
    // The font has to be set before the entries, because TextWidth measures with it below.
    if (skinned) {
        const TYOXDiskInfoSkinData* s = Skin();
        c->Font()->SetName(s->FontName);
        c->Font()->SetStyle(s->FontStyle);
        c->Font()->SetHeight(s->FontHeight);
        c->Font()->SetColor(s->FontColor);
    } else {
        c->Font()->Assign(*DefaultFont());
    }
    struct Entry {
        int part;
        // References to the control's members, good for this call only.
        const std::string& caption;
        const std::string& size;
        TColor colour;
        TRect swatch;
    };
    // May be null here; it is read only when skinned is true.
    const TYOXDiskInfoSkinData* s = Skin();
    const Entry entries[] = {
        {0, captionUsed_, usedText_, UsedColour, skinned ? s->LegendUsedRect : TRect()},
        {1, captionRemaining_, remainingText_, RemainingColour, skinned ? s->LegendRemainingRect : TRect()},
        {2, captionFree_, freeText_, FreeColour, skinned ? s->LegendFreeRect : TRect()},
    };
    const int y = LegendY();
    for (const Entry& e : entries) {
        if (e.part == 1 && !enableRemaining_) continue;
        const int x = LegendX(e.part);
        int swatchWidth = 10;
        if (skinned) {
            swatchWidth = e.swatch.Width();
            DrawPiece(bitmap, Bounds(x, y, e.swatch.Width(), e.swatch.Height()), e.swatch);
        } else {
            c->Brush()->Style = bsSolid;
            c->Brush()->Color = e.colour;
            c->FillRect(Bounds(x, y, 10, 10));
        }
        // A clear brush keeps the text from painting a background box.
        c->Brush()->Style = bsClear;
        const int left = x + swatchWidth + 10;
        // Wide enough for the longer of the two lines, caption or size.
        TRect box(left, y, left + std::max(c->TextWidth(e.caption), c->TextWidth(e.size)), y + 150);
        c->DrawText(e.caption + "\n" + e.size, box, DT_LEFT | DT_TOP | DT_NOPREFIX);
    }
    // Leaves the canvas with a solid brush for whoever draws next.
    c->Brush()->Style = bsSolid;
}
