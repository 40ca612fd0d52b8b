/*
 * Lays a separate window over a control and fades its opacity with a timer. SetOwner must come
 * first: it builds the overlay, the timer and the two observers on which the rest relies. Show and
 * Hide set the direction, the elapsed time and the starting alpha; ProcessTimer then fades tick by
 * tick and stops the timer itself. Messages from the control and its form end in FollowOwner,
 * which fits the overlay to the control again.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXFormFader.h"

#include "Externals/Subprojects/YOXComponents/controls/YOXFaderPictures.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/WinControl.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstring>

TYOXFormFader::TYOXFormFader(TComponent* owner) : TspSkinComponent(owner) {}

// The form is the overlay's parent and may have deleted it already; the QPointer is then null and
// the delete does nothing.
TYOXFormFader::~TYOXFormFader() { delete overlay_.data(); }

bool TYOXFormFader::Initialize()
{
    // Each part is created only when missing, so a second SetOwner reuses them, and an overlay
    // that went with its form is built again together with its label.
    if (!overlay_) {
        QWidget* form = control_ ? control_->Widget()->window() : nullptr;
        // A tool window of the form stays above it.
        overlay_ = new QWidget(form, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        overlay_->setAttribute(Qt::WA_ShowWithoutActivating);
        auto* layout = new QVBoxLayout(overlay_);
        layout->setContentsMargins(0, 0, 0, 0);
        image_ = new QLabel(overlay_);
        image_->setScaledContents(false);
        layout->addWidget(image_);
    }
    if (!timer_) timer_ = new TTimer(this);
    if (!ownerObserver_) ownerObserver_ = new TYOXMessageObserver(this);
    if (!formObserver_) formObserver_ = new TYOXMessageObserver(this);
    return overlay_ && timer_ && ownerObserver_ && formObserver_;
}

void TYOXFormFader::SetOwner(TWinControl* control)
{
    control_ = control;
    if (!control || !control->Widget() || !Initialize()) return;
    // The enBlend effect loads no picture into the label, so this black is what its veil shows.
    QPalette palette = overlay_->palette();
    palette.setColor(QPalette::Window, Qt::black);
    overlay_->setPalette(palette);
    overlay_->setAutoFillBackground(true);
    timer_->SetInterval(20);
    timer_->SetEnabled(false);
    timer_->OnTimer = [this](TComponent*) { ProcessTimer(); };
    lastPos_ = QPoint(control->Left(), control->Top());
    lastSize_ = QSize(control->Width(), control->Height());
    // The form is the control's top-level window: the walk always ends there.
    parentForm_ = control->Widget()->window();
    ownerObserver_->SetTarget(control);
    ownerObserver_->OnWndProcExit = [this](const TObservedMessage& m) { ProcessFormRetMessage(m); };
    formObserver_->SetTargetWindow(parentForm_);
    formObserver_->OnWndProcExit = [this](const TObservedMessage& m) { ProcessFormRetMessageParent(m); };
    if (fadeEffect_ == enBlur) DrawBackground();
    else if (fadeEffect_ == enTexture) LoadBackground();
    // Twice: the first size step keeps the overlay's size, the second brings it to the control's.
    FollowOwner(false);
    FollowOwner(false);
}

void TYOXFormFader::SetAlphaBlendValue(int value)
{
    alphaBlendValue_ = value;
    if (overlay_) overlay_->setWindowOpacity(value / 255.0);
}

void TYOXFormFader::Show()
{
    if (!overlay_ || !control_) return;
    hiding_ = false;
    FollowOwner(fadeEffect_ == enTexture);
    FollowOwner(false);
    // Veil and texture stop at 180 of 255, about 71% opaque, so the form still shows through; the
    // blur stands in for the view beneath and goes up to 254.
    targetAlpha_ = 180;
    if (fadeEffect_ == enBlur) {
        targetAlpha_ = 254;
        DrawBackground();
    } else if (fadeEffect_ == enTexture) {
        LoadBackground();
    }
    SetAlphaBlendValue(targetAlpha_);
    elapsed_ = 0;
    currentAlpha_ = 0;
    // The window appears fully transparent, and the ticks raise it from there.
    SetAlphaBlendValue(0);
    overlay_->show();
    overlay_->raise();
    timer_->SetEnabled(true);
}

void TYOXFormFader::Hide()
{
    if (!overlay_) return;
    hiding_ = true;
    // Elapsed time counts down while hiding, and alpha starts at the full target even if a fade-in
    // was still under way.
    elapsed_ = fadeTime_;
    SetAlphaBlendValue(targetAlpha_);
    currentAlpha_ = targetAlpha_;
    timer_->SetEnabled(true);
}

void TYOXFormFader::ProcessTimer()
{
    if (!overlay_) {
        if (timer_) timer_->SetEnabled(false);
        return;
    }
    // Keeps the divisor below at 1 or more.
    const int interval = std::max(1, timer_->Interval());
    // A fade time below one tick fades in a single step.
    const int steps = std::max(1, fadeTime_ / interval);
    // 300 ms at 20 ms a tick makes 15 steps, so a target of 254 moves by about 16.93 each time.
    // The running alpha is a double because whole steps of 16 would end at 240.
    const double step = static_cast<double>(targetAlpha_) / steps;
    if (hiding_) {
        // 300 falls to 0 in 15 ticks; the sixteenth lands here and takes the window away. Until
        // then Shown() stays true.
        if (elapsed_ < 1) {
            timer_->SetEnabled(false);
            elapsed_ = 0;
            currentAlpha_ = 0;
            overlay_->hide();
            shown_ = false;
            return;
        }
        currentAlpha_ -= step;
        SetAlphaBlendValue(currentAlpha_ < 0 ? 0 : static_cast<int>(currentAlpha_));
        elapsed_ -= interval;
        return;
    }
    shown_ = true;
    if (elapsed_ < fadeTime_) {
        currentAlpha_ += step;
        // The cap matters when the fade time is no multiple of the interval: 310 ms is divided
        // into 15 steps but runs for 16 ticks.
        SetAlphaBlendValue(currentAlpha_ > targetAlpha_ ? targetAlpha_ : static_cast<int>(currentAlpha_));
        elapsed_ += interval;
    } else {
        // Only the counters are reset; the window keeps the opacity of the last step.
        timer_->SetEnabled(false);
        elapsed_ = 0;
        currentAlpha_ = 0;
    }
}

QImage TYOXFormFader::Picture() const
{
    // A label counts as visible only while its window is shown, so a hidden overlay yields an
    // empty image.
    if (!image_ || !image_->isVisible()) return QImage();
    return image_->pixmap().toImage();
}

void TYOXFormFader::DrawBackground()
{
    if (!control_ || !parentForm_) return;
    QWidget* w = control_->Widget();
    // What the form shows under the control, read back from its own drawing.
    const QRect area(w->mapTo(parentForm_, QPoint(0, 0)), w->size());
    QImage shot = parentForm_->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    if (shot.isNull()) return;
    const int width = shot.width(), height = shot.height();
    // BlurDarken needs rows packed without gaps at four bytes a pixel. The size comes from the
    // shot, which can have more pixels than the area on a scaled display.
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) std::memcpy(bytes.data() + static_cast<size_t>(y) * width * 4, shot.constScanLine(y), width * 4);
    BlurDarken(bytes, width, height);
    for (int y = 0; y < height; ++y) std::memcpy(shot.scanLine(y), bytes.data() + static_cast<size_t>(y) * width * 4, width * 4);
    image_->setPixmap(QPixmap::fromImage(shot));
    image_->setVisible(true);
    image_->setEnabled(true);
}

void TYOXFormFader::LoadBackground()
{
    if (!control_) return;
    const QImage tile = FaderBackground();
    // At least 1 x 1, since a painter cannot open on an empty pixmap.
    QPixmap filled(std::max(1, control_->Width()), std::max(1, control_->Height()));
    QPainter p(&filled);
    p.fillRect(filled.rect(), QBrush(QPixmap::fromImage(tile)));
    p.end();
    image_->setPixmap(filled);
    image_->setVisible(true);
    image_->setEnabled(true);
}

void TYOXFormFader::CalcPos(const QRect& rect)
{
    overlay_->move(rect.topLeft());
    lastPos_ = rect.topLeft();
}

// The overlay follows the control's size by the difference since the last step.
void TYOXFormFader::CalcSize(const QRect&)
{
    // With a control 200 wide, an overlay 640 wide and a last size of 200, the first step gives
    // 640 and records it; the next gives 200 + 640 - 640 = 200.
    const int width = control_->Width() + overlay_->width() - lastSize_.width();
    const int height = overlay_->height() + control_->Height() - lastSize_.height();
    overlay_->resize(std::max(1, width), std::max(1, height));
    lastSize_ = overlay_->size();
}

void TYOXFormFader::FollowOwner(bool reloadTexture)
{
    if (!overlay_ || !control_) return;
    // The overlay is a top-level window, so it is placed in screen coordinates.
    const QRect rect(control_->Widget()->mapToGlobal(QPoint(0, 0)), QSize(control_->Width(), control_->Height()));
    CalcSize(rect);
    CalcPos(rect);
    if (reloadTexture && fadeEffect_ == enTexture) LoadBackground();
    if (overlay_->isVisible()) overlay_->raise();
}

void TYOXFormFader::ProcessFormRetMessage(const TObservedMessage& m)
{
    // While hiding, the old size is kept; the next Show fits the overlay again.
    if (m.message != WM_SIZE || hiding_) return;
    FollowOwner(true);
}

void TYOXFormFader::ProcessFormRetMessageParent(const TObservedMessage& m)
{
    switch (m.message) {
    case WM_MOVE:
    case WM_ACTIVATE:
    case WM_KILLFOCUS:
    case WM_SHOWWINDOW: break;
    case WM_SIZE:
        // Only size changes are held back during a fade-out; the overlay still travels with a
        // moving form.
        if (hiding_) return;
        break;
    default: return;
    }
    if (parentForm_ && parentForm_->isHidden() && overlay_ && overlay_->isVisible()) return;
    FollowOwner(false);
}
