/*
 * Paints a gradient between two points that follow the panel's size and direction. The setters
 * store a value and invalidate, and the drawing itself happens in Paint, which computes the points
 * afresh, takes the skin's colours if there are any and fills the buffer. The panel registers with
 * its skin data to hear of changes, so each registration has to be undone before the pointer is
 * replaced or the panel dies.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXGradientPanel.h"

#include "platform/vcl/Bitmap.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

TYOXGradientPanel::TYOXGradientPanel(TComponent* owner, QWidget* parent) : TGraphicControl(owner, parent)
{
    CalcPoints();
}

TYOXGradientPanel::~TYOXGradientPanel()
{
    if (skinData_) skinData_->RemoveSkinAware(this);
}

void TYOXGradientPanel::CalcPoints()
{
    if (vertical_) {
        start_ = TPoint(0, Height());
        // The line is Height() + 1 long, so with a height of 100 the top edge lies at 100/101 of
        // the way and the repeating spread does not start over inside the panel.
        end_ = TPoint(0, -1);
    } else {
        start_ = TPoint(0, 0);
        end_ = TPoint(Width(), 0);
    }
}

void TYOXGradientPanel::SetVerticalGradient(bool value)
{
    vertical_ = value;
    CalcPoints();
    Invalidate();
}

void TYOXGradientPanel::SetTransporent(bool value) { transporent_ = value; Invalidate(); }
void TYOXGradientPanel::SetStartColor(TColor value) { startColor_ = value; Invalidate(); }
void TYOXGradientPanel::SetEndColor(TColor value) { endColor_ = value; Invalidate(); }

void TYOXGradientPanel::SetSkinData(TspSkinData* value)
{
    if (skinData_ == value) return;
    if (skinData_) skinData_->RemoveSkinAware(this);
    skinData_ = value;
    if (value) value->AddSkinAware(this);
    Invalidate();
}

void TYOXGradientPanel::SkinDataRemoved(TspSkinData*)
{
    // Only the pointer is dropped; SetSkinData and the destructor then find null and do not
    // unregister again.
    skinData_ = nullptr;
    Invalidate();
}

void TYOXGradientPanel::Resize()
{
    TGraphicControl::Resize();
    CalcPoints();
}

void TYOXGradientPanel::Paint()
{
    CalcPoints();
    if (skinData_ && !skinData_->Empty()) {
        startColor_ = skinData_->GetColor("cHighLight", startColor_);
        endColor_ = skinData_->GetColor("cWindow", endColor_);
    }
    TBitmap* buffer = PaintBuffer();
    QImage& image = buffer->Image();
    QPainter p(&image);
    // DrawChildren is left out of the flags, so the parent does not render this panel in turn and
    // Paint is not entered again.
    if (transporent_) {
        // What the parent paints below the control shows through the fading end.
        if (QWidget* parent = Widget()->parentWidget())
            parent->render(&p, QPoint(), QRegion(Widget()->geometry()), QWidget::DrawWindowBackground);
    }
    QColor from = ToQColor(ColorToRGB(startColor_)), to = ToQColor(ColorToRGB(endColor_));
    if (transporent_) to.setAlpha(0);
    QLinearGradient gradient(start_.X, start_.Y, end_.X, end_.Y);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    gradient.setSpread(QGradient::RepeatSpread);
    p.fillRect(QRect(0, 0, Width(), Height()), gradient);
}
