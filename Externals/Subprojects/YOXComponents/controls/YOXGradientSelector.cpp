/*
 * Shows a gradient preview framed by eight arrows, one for each direction, and lets the mouse
 * choose the direction and both colours. MouseMove decides whether the pointer is over the inner
 * area and stores that in hover_; Paint shows the colour swatches only then, and MouseDown accepts
 * clicks on them only then. Drawing and hit tests share ArrowPoints and the swatch rectangles, so
 * a change to the geometry reaches both. The gradient's end points are derived from the current
 * size at each paint.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXGradientSelector.h"

#include "platform/vcl/Bitmap.h"

#include <QColorDialog>
#include <QCursor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

QPainterPath CardinalFigure(const std::vector<TPoint>& points)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // The clamp in the lambda below needs at least one point, as its upper bound would otherwise
    // be -1.
    if (points.empty()) return path;
    const auto at = [&](int i) {
        i = std::clamp(i, 0, static_cast<int>(points.size()) - 1);
        return QPointF(points[i].X, points[i].Y);
    };
    // Each segment is a cubic whose control points lie a sixth of the neighbours' span away
    // (tension 0.5); the ends take themselves as their missing neighbour.
    constexpr double k = 0.5 / 3;
    path.moveTo(at(0));
    for (int i = 0; i + 1 < static_cast<int>(points.size()); ++i) {
        // For (0,0), (6,0), (6,6) the first segment gets the control points (1,0) and (5,-1), so
        // the curve swells a little beyond the straight edge.
        const QPointF c1 = at(i) + (at(i + 1) - at(i - 1)) * k;
        const QPointF c2 = at(i + 1) - (at(i + 2) - at(i)) * k;
        path.cubicTo(c1, c2, at(i + 1));
    }
    // The last point is joined to the first by a straight line, not a curve.
    path.closeSubpath();
    return path;
}

TYOXGradientSelector::TYOXGradientSelector(TComponent* owner, QWidget* parent) : TGraphicControl(owner, parent)
{
    // Without tracking, moves arrive only while a button is held, and hovering would go unnoticed.
    Widget()->setMouseTracking(true);
    // The colour is passed both ways: it preselects the dialog and takes the choice. A cancelled
    // dialog returns false and leaves it untouched.
    ColorDialog = [](TColor& colour) {
        const QColor chosen = QColorDialog::getColor(ToQColor(ColorToRGB(colour)));
        if (!chosen.isValid()) return false;
        colour = FromQColor(chosen);
        return true;
    };
    SetGradientType(fromTop);
}

TYOXGradientSelector::~TYOXGradientSelector() = default;

// Stores the direction and its end points without repainting; that is left to the caller, since
// Paint itself calls this. The points span the whole control, not the preview: at a width of 100
// and an arrow size of 10, fromLeft runs from 0 to 100, so the preview starts 10% into the
// gradient.
void TYOXGradientSelector::SetGradientType(TYOXGradientType value)
{
    gradientType_ = value;
    const int w = Width(), h = Height();
    switch (value) {
    case fromTop: start_ = {w / 2, 0}; end_ = {w / 2, h}; break;
    case fromTopRight: start_ = {w, 0}; end_ = {0, h}; break;
    case fromRight: start_ = {w, h / 2}; end_ = {0, h / 2}; break;
    case fromDownRight: start_ = {w, h}; end_ = {0, 0}; break;
    case fromDown: start_ = {w / 2, h}; end_ = {w / 2, 0}; break;
    case fromDownLeft: start_ = {0, h}; end_ = {w, 0}; break;
    case fromLeft: start_ = {0, h / 2}; end_ = {w, h / 2}; break;
    case fromTopLeft: start_ = {0, 0}; end_ = {w, h}; break;
    }
}

void TYOXGradientSelector::SetStartColor(TColor value) { startColor_ = value; Repaint(); }
void TYOXGradientSelector::SetEndColor(TColor value) { endColor_ = value; Repaint(); }
void TYOXGradientSelector::SetBorderColor(TColor value) { borderColor_ = value; Repaint(); }

TRect TYOXGradientSelector::PreviewRect() const
{
    return Bounds(arrowSize_, arrowSize_, Width() - 2 * arrowSize_, Height() - 2 * arrowSize_);
}

// On the four sides the first point is the tip touching the preview: at a width of 100 and an
// arrow size of 10, fromTop gives (50,10), (45,0), (55,0). In the corners the first point is the
// one next to the preview's corner.
std::array<TPoint, 3> TYOXGradientSelector::ArrowPoints(TYOXGradientType type) const
{
    const int w = Width(), h = Height(), a = arrowSize_;
    switch (type) {
    case fromTop: return {{{w / 2, a}, {w / 2 - a / 2, 0}, {w / 2 + a / 2, 0}}};
    case fromTopRight: return {{{w - a + 1, a}, {w - a + 1, 0}, {w + 1, a}}};
    case fromRight: return {{{w - a + 1, h / 2}, {w, h / 2 - a / 2}, {w, h / 2 + a / 2}}};
    case fromDownRight: return {{{w - a + 1, h - a + 1}, {w, h - a + 1}, {w - a, h}}};
    case fromDown: return {{{w / 2, h - a}, {w / 2 - a / 2, h}, {w / 2 + a / 2, h}}};
    case fromDownLeft: return {{{a, h - a + 1}, {a, h}, {0, h - a}}};
    case fromLeft: return {{{a, h / 2}, {0, h / 2 + a / 2}, {0, h / 2 - a / 2}}};
    case fromTopLeft: return {{{a, a}, {0, a}, {a, 0}}};
    }
    return {};
}

TRect TYOXGradientSelector::SwatchRect(TYOXGradientType type) const
{
    const int w = Width(), h = Height(), a = arrowSize_, s = swatchSize_;
    // Two pixels stay free between a swatch and the preview's edge. With a width of 100, an arrow
    // size of 10 and a swatch size of 20, the left edges are 12, 40 and 68, and the rightmost
    // swatch ends at 88, two short of 90.
    const int centreX = w / 2 - s / 2, leftX = a + 2, rightX = w - a - s - 2;
    const int centreY = h / 2 - s / 2, topY = a + 2, bottomY = h - a - s - 2;
    int x = centreX, y = centreY;
    switch (type) {
    case fromTop: y = topY; break;
    case fromTopRight: x = rightX; y = topY; break;
    case fromRight: x = rightX; break;
    case fromDownRight: x = rightX; y = bottomY; break;
    case fromDown: y = bottomY; break;
    case fromDownLeft: x = leftX; y = bottomY; break;
    case fromLeft: x = leftX; break;
    case fromTopLeft: x = leftX; y = topY; break;
    }
    return Bounds(x, y, s, s);
}

bool TYOXGradientSelector::InArrow(TYOXGradientType type, int x, int y) const
{
    const auto p = ArrowPoints(type);
    // The hit area is the curved figure, so it reaches slightly past two sides of the straight
    // triangle that Paint draws.
    return CardinalFigure({p[0], p[1], p[2]}).contains(QPointF(x, y));
}

bool TYOXGradientSelector::InRect(const TRect& r, int x, int y) const
{
    return CardinalFigure({r.TopLeft(), TPoint(r.Right, r.Top), r.BottomRight(), TPoint(r.Left, r.Bottom)})
        .contains(QPointF(x, y));
}

bool TYOXGradientSelector::InHoverArea(int x, int y) const
{
    const int w = Width(), h = Height(), a = arrowSize_;
    return CardinalFigure({{a, a}, {w - 2 * a, a}, {w - 2 * a, h - 2 * a}, {a, h - 2 * a}}).contains(QPointF(x, y));
}

void TYOXGradientSelector::Resize()
{
    TGraphicControl::Resize();
    Repaint();
}

void TYOXGradientSelector::Paint()
{
    // Resize only repaints, so the end points are brought up to the current size here, before the
    // gradient uses them.
    SetGradientType(gradientType_);
    QImage& image = PaintBuffer()->Image();
    QPainter p(&image);
    const TRect r = PreviewRect();
    QLinearGradient gradient(start_.X, start_.Y, end_.X, end_.Y);
    gradient.setColorAt(0, ToQColor(ColorToRGB(startColor_)));
    gradient.setColorAt(1, ToQColor(ColorToRGB(endColor_)));
    p.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), gradient);
    p.setPen(ToQColor(ColorToRGB(borderColor_)));
    p.setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen covers one pixel more than the fill in each direction,
    // so its right and bottom lines lie just outside the gradient.
    p.drawRect(QRect(r.Left, r.Top, r.Width(), r.Height()));
    p.setPen(Qt::NoPen);
    // This loop and those in the mouse methods count through the enum, so the directions must stay
    // consecutive from fromTop to fromTopLeft.
    for (int t = fromTop; t <= fromTopLeft; ++t) {
        const auto pts = ArrowPoints(static_cast<TYOXGradientType>(t));
        const QPoint poly[] = {{pts[0].X, pts[0].Y}, {pts[1].X, pts[1].Y}, {pts[2].X, pts[2].Y}};
        p.setBrush(t == gradientType_ ? QColor(254, 154, 23) : QColor(Qt::white));
        p.drawPolygon(poly, 3);
    }
    if (hover_) {
        const struct {
            TRect rect;
            TColor colour;
        } swatches[] = {{StartSwatch(), startColor_}, {EndSwatch(), endColor_}};
        for (const auto& s : swatches) {
            const QColor c = ToQColor(ColorToRGB(s.colour));
            const QRect q(s.rect.Left, s.rect.Top, s.rect.Width(), s.rect.Height());
            p.fillRect(q, c);
            // The outline takes the inverse colour to stand out from its swatch: white gets black,
            // and 254,154,23 gets 1,101,232.
            p.setPen(QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()));
            p.setBrush(Qt::NoBrush);
            p.drawRect(q);
            p.setPen(Qt::NoPen);
        }
    }
}

void TYOXGradientSelector::MouseMove(TShiftState shift, int x, int y)
{
    TGraphicControl::MouseMove(shift, x, y);
    // The cursor goes back to the arrow first, so the hand remains only while some direction arrow
    // contains the pointer.
    Widget()->setCursor(Qt::ArrowCursor);
    hover_ = InHoverArea(x, y);
    for (int t = fromTop; t <= fromTopLeft; ++t)
        if (InArrow(static_cast<TYOXGradientType>(t), x, y)) Widget()->setCursor(Qt::PointingHandCursor);
    Repaint();
}

void TYOXGradientSelector::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    // Arrows are tested before the swatches and without regard to hover_, as they are drawn all
    // the time.
    for (int t = fromTop; t <= fromTopLeft; ++t) {
        if (InArrow(static_cast<TYOXGradientType>(t), x, y)) {
            SetGradientType(static_cast<TYOXGradientType>(t));
            Repaint();
            return;
        }
    }
    if (!hover_ || !ColorDialog) return;
    // The dialog opens with the colour it last returned, not the swatch's.
    if (InRect(StartSwatch(), x, y)) {
        // The dialog works on a copy, so cancelling changes neither the swatch nor the remembered
        // colour, which both swatches share.
        TColor colour = lastDialogColor_;
        if (ColorDialog(colour)) {
            lastDialogColor_ = colour;
            startColor_ = colour;
        }
    } else if (InRect(EndSwatch(), x, y)) {
        TColor colour = lastDialogColor_;
        if (ColorDialog(colour)) {
            lastDialogColor_ = colour;
            endColor_ = colour;
        }
    }
    // The colours were assigned directly rather than through their setters, so this one repaint
    // shows either change.
    Repaint();
}

void TYOXGradientSelector::CMMouseLeave()
{
    TGraphicControl::CMMouseLeave();
    // No further move arrives once the pointer has left, so the swatches would stay on view if the
    // flag were not cleared here.
    hover_ = false;
    Invalidate();
}
