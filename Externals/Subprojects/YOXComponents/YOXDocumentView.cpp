/*
 * Rolls the text of a document over a background picture, driven by a timer. LoadDocument renders
 * the whole text once into an image as wide as the view; each tick moves scrollPos, and Show
 * copies the visible rows over the background into the frame that the widget paints. The widget
 * forwards its mouse, wheel and resize events to the view. Dragging, the wheel and the timer share
 * scrollPos and scrollSpeed, so a drag stops the timer while it lasts.
 */
#include "Externals/Subprojects/YOXComponents/YOXDocumentView.h"

#include "platform/vcl/Bitmap.h"
#include "utils/RFTParser.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>
#include <filesystem>

namespace {
constexpr int kTickMs = 25;
}

class DocumentViewWidget : public QWidget {
public:
    DocumentViewWidget(TYOXDocumentView* view, QWidget* parent) : QWidget(parent), view_(view)
    {
        setCursor(Qt::OpenHandCursor);
        // Qt no longer clears the widget before painting, which is why the idle branch of
        // paintEvent fills it with white first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override { view_->Resized(); }
    void mousePressEvent(QMouseEvent* e) override { view_->MouseDown(e->button(), int(e->position().y())); }
    void mouseMoveEvent(QMouseEvent* e) override { view_->MouseMove(int(e->position().y())); }
    void mouseReleaseEvent(QMouseEvent* e) override { view_->MouseUp(e->button()); }
    void wheelEvent(QWheelEvent* e) override
    {
        const int delta = e->angleDelta().y();
        // Only the sign of the delta counts, so a small touchpad movement is a full step like a
        // wheel notch.
        if (delta != 0) view_->UpdateScrollSpeed(delta > 0 ? 1.0 : -1.0);
        e->accept();
    }

private:
    TYOXDocumentView* view_;
};

class TYOXDocumentViewPrivate {
public:
    // The parent may delete the window first.
    QPointer<DocumentViewWidget> widget;
    // Set only for a view without a parent. Otherwise the Qt parent owns the widget, and a second
    // owner here would delete it twice.
    std::unique_ptr<QWidget> owned;
    QTimer timer;
    TFont font;
    QImage textImage;  // white background; null: no text
    QImage backImage;
    QImage frame;
    QImage pictureBack;
    bool pictureStretch = true;
    bool dragging = false;
    bool runningBeforePress = false;
    bool stopAtZero = false;
    bool cursorOverridden = false;
    int dragStart = 0;
    int maxStep = 30;
    int scrollSpeed = 5;
    int hideDelay = 0;
    double scrollPos = 0;
};

void DocumentViewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto* d = view_->d.get();
    // The last frame stays on show after a stop; the idle picture is seen only until the first
    // frame exists.
    if (!d->frame.isNull()) {
        painter.drawImage(0, 0, d->frame);
        return;
    }
    // Idle: the background picture on white.
    painter.fillRect(rect(), Qt::white);
    if (d->pictureBack.isNull()) return;
    if (d->pictureStretch)
        painter.drawImage(rect(), d->pictureBack);
    else
        painter.drawImage((width() - d->pictureBack.width()) / 2, (height() - d->pictureBack.height()) / 2,
                          d->pictureBack);
}

TYOXDocumentView::TYOXDocumentView(TComponent* owner, QWidget* parent)
    : TComponent(owner), d(std::make_unique<TYOXDocumentViewPrivate>())
{
    d->widget = new DocumentViewWidget(this, parent);
    if (!parent) d->owned.reset(d->widget);
    d->timer.setInterval(kTickMs);
    QObject::connect(&d->timer, &QTimer::timeout, [this] { TimerEvent(); });
    d->font.SetName("Arial");
    d->font.SetSize(7);
}

TYOXDocumentView::~TYOXDocumentView()
{
    // The override cursor applies to the whole application, so a view destroyed in the middle of a
    // drag has to take it back.
    if (d->cursorOverridden) QGuiApplication::restoreOverrideCursor();
    d->timer.stop();
    // If the parent has already deleted the widget, the QPointer is null and nothing is left to
    // do.
    if (!d->owned && d->widget) delete d->widget.data();
}

QWidget* TYOXDocumentView::Widget() const { return d->widget; }
TFont* TYOXDocumentView::Font() { return &d->font; }

int TYOXDocumentView::MaxStep() const { return d->maxStep; }
void TYOXDocumentView::SetMaxStep(int step)
{
    if (step >= 1) d->maxStep = step;
}
int TYOXDocumentView::ScrollSpeed() const { return d->scrollSpeed; }
void TYOXDocumentView::SetScrollSpeed(int speed) { d->scrollSpeed = speed; }
int TYOXDocumentView::HideDelay() const { return d->hideDelay; }
void TYOXDocumentView::SetHideDelay(int delay)
{
    if (delay >= 0) d->hideDelay = delay;
}
const QImage& TYOXDocumentView::PictureBack() const { return d->pictureBack; }
void TYOXDocumentView::SetPictureBack(const QImage& picture)
{
    d->pictureBack = picture;
    d->widget->update();
}
bool TYOXDocumentView::PictureStretch() const { return d->pictureStretch; }
void TYOXDocumentView::SetPictureStretch(bool stretch)
{
    if (stretch == d->pictureStretch) return;
    d->pictureStretch = stretch;
    d->widget->update();
}

void TYOXDocumentView::LoadDocument()
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(FileName, ec)) return;  // a missing file changes nothing
    // At least one pixel each way, so that the images can be created for a view that has no size
    // yet.
    const int width = std::max(1, d->widget->width()), height = std::max(1, d->widget->height());

    d->backImage = QImage(width, height, QImage::Format_RGB32);
    d->backImage.fill(Qt::white);
    if (!d->pictureBack.isNull()) {
        QPainter painter(&d->backImage);
        if (d->pictureStretch)
            painter.drawImage(QRect(0, 0, width, height), d->pictureBack);
        else
            painter.drawImage((width - d->pictureBack.width()) / 2, (height - d->pictureBack.height()) / 2,
                              d->pictureBack);
    }

    // First pass measures (and finds the document's charset), second pass draws.
    TBitmap text(width, 1, pf24bit);
    text.Canvas()->Font()->Assign(d->font);
    // The measuring bitmap is one row high, so the clip area is opened to 1 << 24 = 16777216 rows;
    // it is reset before the drawing pass.
    text.Canvas()->SetClipRect(TRect(0, 0, width, 1 << 24));
    RFTParser parser;
    BYTE charset = 0;
    int result = parser.ParseFile(FileName, text.Canvas(), charset);
    if (charset != 0) text.Canvas()->Font()->SetCharset(charset);
    d->textImage = QImage();
    if (result > 0) {
        text.SetSize(width, result);
        text.Canvas()->FillRect(TRect(0, 0, width, result));
        text.Canvas()->ResetClipRect();
        result = parser.ParseFile(FileName, text.Canvas(), charset);
        // An empty document (or one that stopped at once) has no text to roll.
        if (result > 0) {
            // The drawing pass may end at another height than the measured one. The bitmap follows
            // it, because TimerEvent wraps at the image height.
            if (result != text.Height()) text.SetSize(width, result);
            d->textImage = text.Image().convertToFormat(QImage::Format_RGB32);
        }
    }
    // scrollPos is the text row at the top of the view. In a view 200 high it starts at -200,
    // which puts text row 0 just below the last visible row.
    d->scrollPos = -height;  // the text enters from the bottom
}

void TYOXDocumentView::Show()
{
    if (d->textImage.isNull() || d->backImage.isNull()) return;
    // Starts from a clean background each time; otherwise the text of the previous position would
    // remain in the frame.
    d->frame = d->backImage.copy();
    const int top = int(std::trunc(d->scrollPos));
    const int rows = d->frame.height(), width = std::min(d->frame.width(), d->textImage.width());
    for (int y = 0; y < rows; ++y) {
        // With scrollPos at -50, view row 50 shows text row 0 and the rows above it keep the
        // background.
        const int source = top + y;
        if (source < 0 || source >= d->textImage.height()) continue;
        // Reading rows as QRgb relies on both images being Format_RGB32, as LoadDocument makes
        // them.
        const QRgb* src = reinterpret_cast<const QRgb*>(d->textImage.constScanLine(source));
        QRgb* dst = reinterpret_cast<QRgb*>(d->frame.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if ((src[x] & 0xFFFFFF) != 0xFFFFFF) dst[x] = src[x];  // white is the key colour
        }
    }
    d->widget->update();
}

void TYOXDocumentView::Execute()
{
    if (d->widget->isVisible() && ControlScrollSpeedOnExecute) d->widget->setFocus();
    // A running scroll keeps its text and position. After Stop, Execute loads again and begins
    // from the bottom, whereas Pause carries on where it was.
    if (d->timer.isActive()) return;
    LoadDocument();
    d->timer.start();
}

void TYOXDocumentView::Stop() { d->timer.stop(); }

void TYOXDocumentView::Pause()
{
    if (d->timer.isActive())
        d->timer.stop();
    else
        d->timer.start();
}

bool TYOXDocumentView::Running() const { return d->timer.isActive(); }

void TYOXDocumentView::UpdateScrollSpeedOnMouseWheel(int delta)
{
    if (delta != 0 && d->timer.isActive()) UpdateScrollSpeed(delta > 0 ? 1.0 : -1.0);
}

void TYOXDocumentView::UpdateScrollSpeed(double step)
{
    const int s = d->scrollSpeed;
    const double next = s + step;
    // Reaching or crossing zero halts the scroll and makes the next step count for nothing, so the
    // user can stop without overshooting. From speed 1, three steps of -1 give 0, 0 and then -1.
    if ((s < 0 && next >= 0) || (s > 0 && next <= 0)) {
        d->scrollSpeed = 0;
        d->stopAtZero = true;
        return;
    }
    if (next >= d->maxStep || next <= -d->maxStep) {
        // Clamped in the direction the step goes to (also when starting from zero).
        d->scrollSpeed = next > 0 ? d->maxStep : -d->maxStep;
        d->stopAtZero = false;
        return;
    }
    if (!d->stopAtZero) d->scrollSpeed = int(std::trunc(next));
    d->stopAtZero = false;
}

void TYOXDocumentView::TimerEvent()
{
    // Execute starts the timer even when no text could be loaded; the first tick then ends it.
    if (d->textImage.isNull()) {
        d->timer.stop();
        return;
    }
    const int before = int(std::trunc(d->scrollPos));
    // At 5 pixels per second a tick moves 5 x 25 x 0.001 = 0.125 pixel. The fraction is kept in
    // scrollPos, and a new frame is made only when the whole part changes, about every eighth
    // tick.
    const double move = std::abs(d->scrollSpeed) * kTickMs * 0.001;
    d->scrollPos += d->scrollSpeed >= 0 ? move : -move;
    const int textHeight = d->textImage.height(), viewHeight = d->widget->height();
    // Wraps in both directions. With text 500 high and a view of 200, passing 500 restarts at
    // -200, and reaching -200 on the way down continues from 500.
    if (d->scrollPos > textHeight)
        d->scrollPos = -viewHeight;
    else if (d->scrollPos <= -viewHeight)
        d->scrollPos = textHeight;
    if (int(std::trunc(d->scrollPos)) != before) Show();
}

double TYOXDocumentView::ScrollPos() const { return d->scrollPos; }
void TYOXDocumentView::SetScrollPos(double position) { d->scrollPos = position; }
int TYOXDocumentView::TextHeight() const { return d->textImage.isNull() ? 0 : d->textImage.height(); }
const QImage& TYOXDocumentView::Frame() const { return d->frame; }

void TYOXDocumentView::MouseDown(Qt::MouseButton button, int y)
{
    if (d->widget->isVisible() && ControlScrollSpeedOnClick) d->widget->setFocus();
    if (button != Qt::LeftButton) return;
    d->dragging = true;
    // Override cursors stack in Qt, so a second press must not add another one that a single
    // release would leave behind.
    if (!d->cursorOverridden) {
        QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
        d->cursorOverridden = true;
    }
    // Remembers the text row under the pointer, and MouseMove keeps that row there. Pressed at y
    // 100 with scrollPos 40 it is 140; at y 90 scrollPos becomes 50, so the text has moved up 10
    // rows.
    d->dragStart = int(std::trunc(y + d->scrollPos));
    // The scroll holds still while the text is held; only a running scroll resumes afterwards.
    d->runningBeforePress = d->timer.isActive();
    d->timer.stop();
}

void TYOXDocumentView::MouseMove(int y)
{
    // If Execute or Pause starts the timer again during a drag, moves are ignored so that the two
    // do not compete for scrollPos.
    if (!d->dragging || d->timer.isActive()) return;
    const int before = int(std::trunc(d->scrollPos));
    d->scrollPos = d->dragStart - y;
    const int speed = std::abs(d->scrollSpeed);
    // Only the sign follows the drag; the speed itself is kept, and a speed of 0 stays 0.
    if (int(std::trunc(d->scrollPos)) != before) d->scrollSpeed = d->scrollPos < before ? -speed : speed;
    Show();
}

void TYOXDocumentView::MouseUp(Qt::MouseButton button)
{
    if (button != Qt::LeftButton || !d->dragging) return;
    d->dragging = false;
    if (d->cursorOverridden) {
        QGuiApplication::restoreOverrideCursor();
        d->cursorOverridden = false;
    }
    if (d->runningBeforePress) d->timer.start();
}

void TYOXDocumentView::Resized()
{
    if (!d->timer.isActive()) {
        d->widget->update();
        return;
    }
    // Taken before LoadDocument, which resets scrollPos, and as a share because a new width can
    // change the text height: 250 of 500 becomes 200 of 400.
    const double ratio = d->textImage.isNull() ? 0.0 : d->scrollPos / d->textImage.height();
    LoadDocument();
    if (ratio != 0.0) d->scrollPos = ratio * TextHeight();
}
