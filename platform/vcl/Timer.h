// TTimer: a component that calls OnTimer every Interval milliseconds on the thread that owns
// it, while Enabled (the default) and an event loop runs.
#pragma once

#include "platform/vcl/Component.h"

#include <memory>

class QTimer;

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    int Interval() const;
    // 0 stops the timer, as in the class library.
    void SetInterval(int milliseconds);
    bool Enabled() const;
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;

private:
    void Update();

    int interval_ = 1000;
    bool enabled_ = true;
    std::unique_ptr<QTimer> timer_;
};
