/*
 * Wraps a QTimer: the setters record a changed value and leave starting and stopping to Update,
 * which the constructor also calls, so a new timer runs at once with the defaults.
 */
#include "platform/vcl/Timer.h"

#include <QTimer>

TTimer::TTimer(TComponent* owner) : TComponent(owner), timer_(std::make_unique<QTimer>())
{
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        if (OnTimer) OnTimer(this);
    });
    Update();
}

TTimer::~TTimer() = default;

int TTimer::Interval() const { return interval_; }

void TTimer::SetInterval(int milliseconds)
{
    if (milliseconds < 0 || milliseconds == interval_) return;
    interval_ = milliseconds;
    Update();
}

bool TTimer::Enabled() const { return enabled_; }

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Update();
}

void TTimer::Update()
{
    // Stopping first makes a changed interval count from now.
    timer_->stop();
    if (enabled_ && interval_ > 0) timer_->start(interval_);
}
