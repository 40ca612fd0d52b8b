/*
 * Shows an image with its alpha in a frameless window that ignores input. UpdateLayered stores the
 * picture and fits the window to it, then asks for a repaint, which copies the stored picture; the
 * window is owned here, and Widget only lends it.
 */
#include "platform/vcl/LayeredWindow.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {
class LayeredWidget : public QWidget {
public:
    LayeredWidget()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                               Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    QImage image;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Source replaces the window's pixels, alpha included, instead of blending over them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, image);
    }
};
}  // namespace

class TLayeredWindowPrivate {
public:
    LayeredWidget widget;
};

TLayeredWindow::TLayeredWindow() : d(std::make_unique<TLayeredWindowPrivate>()) {}
TLayeredWindow::~TLayeredWindow() = default;

QWidget* TLayeredWindow::Widget() const { return &d->widget; }

void TLayeredWindow::UpdateLayered(TPoint position, const QImage& image)
{
    // Any input format is accepted; Image() gives back this converted copy.
    d->widget.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    d->widget.setGeometry(position.X, position.Y, image.width(), image.height());
    d->widget.update();
}

void TLayeredWindow::Move(TPoint position) { d->widget.move(position.X, position.Y); }

void TLayeredWindow::Show()
{
    d->widget.show();
    d->widget.lower();
}

void TLayeredWindow::Hide() { d->widget.hide(); }
bool TLayeredWindow::Visible() const { return d->widget.isVisible(); }
const QImage& TLayeredWindow::Image() const { return d->widget.image; }

TRect TLayeredWindow::BoundsRect() const
{
    const QRect r = d->widget.geometry();
    // The edges are left plus width because QRect::right() is one less: left 10 and width 20 give
    // 30, not 29.
    return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}
