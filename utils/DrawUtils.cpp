#include "utils/DrawUtils.h"

#include "platform/skin/SkinImage.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

void DrawSkinRect(const TBitmap* picture, TBitmap* dest, TRect T, TRect R, TRect C,
                  TPoint LT, TPoint RT, TPoint LB, TPoint RB)
{
    if (!picture || !dest)
        return;
    if (T.Width() <= 0 || T.Height() <= 0 || C.Width() <= 0 || C.Height() <= 0 || R.Width() <= 0 || R.Height() <= 0)
        return;
    const int dw = T.Width() - R.Width();
    const int dh = T.Height() - R.Height();
    const TPoint NLT = LT;
    const TPoint NRT(RT.X + dw, RT.Y);
    const TPoint NLB(LB.X, LB.Y + dh);
    const TPoint NRB(RB.X + dw, RB.Y + dh);
    const TRect NC(C.Left, C.Top, C.Right + dw, C.Bottom + dh);
    if (!CheckCorrectSkinRectParam(R, C, LT, RT, LB, RB))
        return;
    TBitmap composed;
    // A picture that could not be composed is not drawn: an unpainted bitmap would blank the
    // target area.
    if (!CreateSkinImage(LT, RT, LB, RB, C, NLT, NRT, NLB, NRB, NC, &composed, picture, R, T.Width(), T.Height()))
        return;
    // See-through pixels of the picture (rounded corners) let what lies beneath show, rather than
    // their colour channels, which are black.
    if (picture->Image().hasAlphaChannel() && composed.Image().format() == QImage::Format_ARGB32)
        composed.SetAlphaFormat(afDefined);
    dest->Canvas()->Draw(T.Left, T.Top, &composed);
}

void DrawSkinRect(const TBitmap* picture, TBitmap* dest, TRect T, TRect R, TPoint P1, TPoint P2)
{
    DrawSkinRect(picture, dest, T, R, TRect(P1.X, P1.Y, P2.X, P2.Y), P1, TPoint(P2.X, P1.Y), TPoint(P1.X, P2.Y), P2);
}

bool CheckCorrectSkinRectParam(TRect R, TRect C, TPoint LT, TPoint RT, TPoint LB, TPoint RB)
{
    const int w = R.Width(), h = R.Height();
    auto inX = [w](int x) { return x >= 0 && x <= w; };
    auto inY = [h](int y) { return y >= 0 && y <= h; };
    return inX(C.Left) && inX(C.Right) && inY(C.Top) && inY(C.Bottom) && inX(LT.X) && inY(LT.Y) && inX(RT.X) &&
           inY(RT.Y) && inX(LB.X) && inY(LB.Y) && inX(RB.X) && inY(RB.Y);
}

namespace {

// An opaque fill in the background colour, whatever the brush style.
void FillBackground(TCanvas* canvas, const TRect& rect)
{
    TBrush* brush = canvas->Brush();
    const TBrushStyle style = brush->Style;
    brush->Style = bsSolid;
    canvas->FillRect(rect);
    brush->Style = style;
}

}  // namespace

void DrawDotVertLineRect(TCanvas* canvas, int x, int top, int bottom, int step)
{
    if (!canvas)
        return;
    if (step < 1) {
        FillBackground(canvas, TRect(x, top, x + 1, bottom));
        return;
    }
    for (long long y = top; y < bottom; y += 2LL * step)
        FillBackground(canvas, TRect(x, static_cast<int>(y), x + 1, static_cast<int>(y + step)));
}

void DrawDotHorizontLineRect(TCanvas* canvas, int y, int left, int right, int step)
{
    if (!canvas)
        return;
    if (step < 1) {
        FillBackground(canvas, TRect(left, y, right, y + 2));
        return;
    }
    for (long long x = left; x < right; x += 2LL * step)
        FillBackground(canvas, TRect(static_cast<int>(x), y, static_cast<int>(x + step), y + 2));
}

TRect AlignTextRect(TRect rect, int fontHeight, TYOXAlignStyle style)
{
    if (style < 1 || style > 9)
        style = 1;
    const int h = std::abs(fontHeight);
    TRect r = rect;
    if (style >= 4 && style <= 6)
        r.Top += rect.Height() / 2 - h / 2 - 2;
    else if (style >= 7)
        r.Top = rect.Bottom - h - 2;
    return r;
}

void DrawAlignText(TCanvas* canvas, const std::string& text, TRect rect, const TFont* font, TYOXAlignStyle style)
{
    if (!canvas || !font)
        return;
    if (style < 1 || style > 9)
        style = 1;
    TRect r = AlignTextRect(rect, font->Height(), style);
    canvas->Brush()->Style = bsClear;
    canvas->Font()->Assign(*font);
    UINT flags = DT_SINGLELINE | DT_LEFT;
    if (style == 2 || style == 5 || style == 8)
        flags = DT_SINGLELINE | DT_CENTER;
    else if (style == 3 || style == 6 || style == 9)
        flags = DT_SINGLELINE | DT_RIGHT;
    canvas->DrawText(text, r, flags);
}

bool CompareRect(const TRect& a, const TRect& b) { return a == b; }

TColor ColorChannelsChange(TColor color, int delta) { return QELUTILS::ColorChannelsChange(color, delta); }

namespace QELUTILS {

namespace {
int Shift(int channel, int delta)
{
    return delta > 0 ? std::min(255, channel + delta) : std::max(0, channel + delta);
}
}  // namespace

TColor ColorChannelsChange(TColor color, int delta) { return ColorChannelsChange(color, delta, delta, delta); }

TColor ColorChannelsChange(TColor color, int redDelta, int greenDelta, int blueDelta)
{
    const TColor c = ColorToRGB(color);
    return RGB(Shift(GetRValue(c), redDelta), Shift(GetGValue(c), greenDelta), Shift(GetBValue(c), blueDelta));
}

TColor ColorChannelsCombine(TColor first, TColor second)
{
    const TColor a = ColorToRGB(first), b = ColorToRGB(second);
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2);
}

}  // namespace QELUTILS
