/*
 * Puts a caption strip above the content of a sized panel and rolls by changing the panel's
 * height. The roll button and outside callers both go through SetRolled, which keeps arrow, hint,
 * content and height in step. While open, the panel also resizes whenever its content requests a
 * new layout.
 */
#include "app/window/RollPanel.h"

#include "app/ui/FrameLook.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

TRollPanel::TRollPanel(const QString& caption, QWidget* parent) : TSizedPanel(parent)
{
    auto* strip = strip_ = new QWidget(this);
    strip->setObjectName(QStringLiteral("CaptionStrip"));
    strip->setGeometry(0, 0, width(), kCaptionHeight);
    const FrameLook::RollCaption bar = FrameLook::BuildRollCaption(strip, caption);
    CaptionLabel = bar.label;
    RollButton = bar.button;
    QObject::connect(RollButton, &QToolButton::clicked, this, [this] { SetRolled(!rolled_); });
    SetTopStrip(kCaptionHeight);
    // The minimum keeps the strip visible whatever height is asked for; the 0 sets no maximum.
    SetConstraints(kCaptionHeight, 0);
    SetHeight(kCaptionHeight);
}

void TRollPanel::SetCaption(const QString& caption) { CaptionLabel->setText(caption); }

void TRollPanel::SetRollHints(const QString& rollDown, const QString& rollUp)
{
    rollDown_ = rollDown;
    rollUp_ = rollUp;
    // The hint names what the next click will do, so a rolled-up panel shows the roll-down text.
    RollButton->setToolTip(rolled_ ? rollDown_ : rollUp_);
}

void TRollPanel::SetRolled(bool rolled)
{
    rolled_ = rolled;
    RollButton->setArrowType(rolled ? Qt::DownArrow : Qt::UpArrow);
    RollButton->setToolTip(rolled ? rollDown_ : rollUp_);
    // Rolled up, the content leaves the Tab order: its controls cannot be seen to have focus.
    if (QWidget* content = Content()) content->setVisible(!rolled);
    SetHeight(rolled ? kCaptionHeight : FullHeight());
    // Raised last, so the handler sees the new height. It is also raised when the state was
    // already the one asked for.
    if (OnChangeRollState) OnChangeRollState(this);
}

void TRollPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The point is in the panel's own coordinates and can be compared with CaptionRect directly.
    if (OnDblClick) OnDblClick(this, event->position().toPoint());
    event->accept();
}

void TRollPanel::resizeEvent(QResizeEvent* event)
{
    TSizedPanel::resizeEvent(event);
    strip_->setGeometry(0, 0, width(), kCaptionHeight);
}

bool TRollPanel::event(QEvent* event)
{
    // The base class places the content first. Rolled up, the height is then left alone, or a
    // change in the content would open the panel.
    const bool handled = TSizedPanel::event(event);
    // Open, the panel follows its content's height.
    if (event->type() == QEvent::LayoutRequest && !rolled_) SetHeight(FullHeight());
    return handled;
}
