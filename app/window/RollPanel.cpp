#include "app/window/RollPanel.h"

#include "app/frames/FrameLook.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

TRollPanel::TRollPanel(const QString& caption, QWidget* parent) : TSizedPanel(parent)
{
    auto* strip = strip_ = new QWidget(this);
    strip->setObjectName(QStringLiteral("CaptionStrip"));
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, QColor(0xDE, 0xE3, 0xEB));
    strip->setPalette(palette);
    strip->setGeometry(0, 0, width(), kCaptionHeight);
    auto* bar = new QHBoxLayout(strip);
    bar->setContentsMargins(FrameLook::kMargin, 0, 2, 0);
    CaptionLabel = new QLabel(caption, strip);
    FrameLook::SetBold(CaptionLabel);
    bar->addWidget(CaptionLabel, 1);
    RollButton = new QToolButton(strip);
    RollButton->setAutoRaise(true);
    RollButton->setArrowType(Qt::UpArrow);
    RollButton->setFixedSize(20, 20);
    RollButton->setToolTip(QStringLiteral("Roll up"));
    bar->addWidget(RollButton);
    QObject::connect(RollButton, &QToolButton::clicked, this, [this] { SetRolled(!rolled_); });
    SetTopStrip(kCaptionHeight);
    SetConstraints(kCaptionHeight, 0);
    SetHeight(kCaptionHeight);
}

void TRollPanel::SetCaption(const QString& caption) { CaptionLabel->setText(caption); }

void TRollPanel::SetRolled(bool rolled)
{
    rolled_ = rolled;
    RollButton->setArrowType(rolled ? Qt::DownArrow : Qt::UpArrow);
    RollButton->setToolTip(rolled ? QStringLiteral("Roll down") : QStringLiteral("Roll up"));
    SetHeight(rolled ? kCaptionHeight : FullHeight());
    if (OnChangeRollState) OnChangeRollState(this);
}

void TRollPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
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
    const bool handled = TSizedPanel::event(event);
    // Open, the panel follows its content's height.
    if (event->type() == QEvent::LayoutRequest && !rolled_) SetHeight(FullHeight());
    return handled;
}
