/*
 * Connects a Qt widget to a control object: mouse, tooltip and resize events become calls to the
 * control's virtual handlers, and paint events go through the bitmap in the private object. The
 * bitmap is made on loading, on resizing or at the first paint that finds none. Widget and control
 * point at each other, so the control's destructor takes the widget with it unless the Qt parent
 * has already deleted it.
 */
#include "Externals/Subprojects/YOXComponents/QELBitmapGraphicControl.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QPainter>
#include <QToolTip>
#include <QWidget>

class BitmapGraphicWidget : public QWidget {
public:
    BitmapGraphicWidget(TBitmapGraphicControl* control, QWidget* parent) : QWidget(parent), control_(control)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);  // nothing erased before a paint
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent*) override { control_->Resize(); }
    void mousePressEvent(QMouseEvent* e) override
    {
        control_->MouseDown(e->button(), int(e->position().x()), int(e->position().y()));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // Qt sends this event in place of the second press, so MouseDown is called here too. A
        // left double click gives MouseDown, MouseUp, Click, MouseDown, DblClick, MouseUp, Click.
        control_->MouseDown(e->button(), int(e->position().x()), int(e->position().y()));
        if (e->button() == Qt::LeftButton) control_->DblClick();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        control_->MouseUp(e->button(), int(e->position().x()), int(e->position().y()));
        // Qt sends the release to the pressed widget even when the pointer has left it; such a
        // release is no click.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) control_->Click();
    }
    void mouseMoveEvent(QMouseEvent* e) override { control_->MouseMove(int(e->position().x()), int(e->position().y())); }
    void leaveEvent(QEvent*) override { control_->MouseLeave(); }
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            const std::string hint = control_->HintAt(help->pos().x(), help->pos().y());
            if (hint.empty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), QString::fromStdString(hint), this);
            return true;
        }
        return QWidget::event(e);
    }

private:
    TBitmapGraphicControl* control_;
};

class TBitmapGraphicControlPrivate {
public:
    // The parent may delete the window first.
    QPointer<BitmapGraphicWidget> widget;
    std::unique_ptr<QWidget> owned;
    std::unique_ptr<Gdiplus::Bitmap> offscreen;
};

void BitmapGraphicWidget::paintEvent(QPaintEvent* event)
{
    auto* d = control_->d.get();
    if (!d->offscreen) control_->CreateBitmap();
    const QRect clip = event->rect();
    // One pixel more at the left and top, with the right and bottom edges kept: a clip at (10, 20)
    // of 30 by 40 becomes (9, 19) of 31 by 41.
    const Gdiplus::RectF work(float(clip.left() - 1), float(clip.top() - 1), float(clip.width() + 1),
                              float(clip.height() + 1));
    {
        // The inner block ends the drawing on the bitmap before its image is read below.
        Gdiplus::Graphics graphics(d->offscreen.get());
        control_->PaintGdi(graphics, work);
        if (control_->OnDrawGdi) control_->OnDrawGdi(&graphics, work);
    }
    QPainter painter(this);
    // Source mode replaces the screen pixels, alpha included, instead of blending with them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(clip, d->offscreen->Image(), clip);
}

TBitmapGraphicControl::TBitmapGraphicControl(TComponent* owner, QWidget* parent)
    : TComponent(owner), d(std::make_unique<TBitmapGraphicControlPrivate>())
{
    d->widget = new BitmapGraphicWidget(this, parent);
    if (!parent) d->owned.reset(d->widget);
}

TBitmapGraphicControl::~TBitmapGraphicControl()
{
    // With no parent, owned deletes the widget; otherwise it is deleted here, unless the parent
    // has done so and cleared the QPointer.
    if (!d->owned && d->widget) delete d->widget.data();
}

QWidget* TBitmapGraphicControl::Widget() const { return d->widget; }

void TBitmapGraphicControl::CreateBitmap()
{
    d->offscreen = std::make_unique<Gdiplus::Bitmap>(d->widget->width(), d->widget->height());
}

// Null until a bitmap has been made. CreateBitmap frees the old bitmap, so do not keep this
// pointer across a resize.
Gdiplus::Bitmap* TBitmapGraphicControl::OffscreenBitmap() const { return d->offscreen.get(); }

void TBitmapGraphicControl::PaintAll()
{
    if (!d->offscreen || d->offscreen->GetWidth() != d->widget->width() || d->offscreen->GetHeight() != d->widget->height())
        CreateBitmap();
    Gdiplus::Graphics graphics(d->offscreen.get());
    const Gdiplus::RectF all(-1, -1, float(d->widget->width() + 1), float(d->widget->height() + 1));
    PaintGdi(graphics, all);
    if (OnDrawGdi) OnDrawGdi(&graphics, all);
}

void TBitmapGraphicControl::Loaded() { CreateBitmap(); }
void TBitmapGraphicControl::Resize() { CreateBitmap(); }
