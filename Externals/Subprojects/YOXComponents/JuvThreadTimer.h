// JuvThreadTimer: a worker thread that, while enabled, sleeps for Interval milliseconds, hands
// one tick to the thread that created the timer and waits until that tick has been handled.
// So at most one tick is in flight, a slow tick stretches the period instead of queueing
// ticks, and a disabled timer's thread waits without time limit.
//
// Create, change and destroy the timer on the user-interface thread (the thread with the event
// loop that runs OnTimer). A tick still queued when the timer is destroyed is dropped.
#pragma once

#include "platform/win/ThreadHandoff.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class JuvThreadTimer {
public:
    JuvThreadTimer();
    virtual ~JuvThreadTimer();
    JuvThreadTimer(const JuvThreadTimer&) = delete;
    JuvThreadTimer& operator=(const JuvThreadTimer&) = delete;

    int Interval() const;
    // Ignored below 1 or when unchanged; a sleeping worker restarts its wait with the new value.
    virtual void SetInterval(int milliseconds);
    bool Enabled() const;
    // Switching on wakes the worker; switching off lets the current sleep end first.
    virtual void SetEnabled(bool enabled);

    std::function<void(JuvThreadTimer* sender)> OnTimer;

protected:
    // On the user-interface thread: OnTimer, then (also when it throws) the tick counts as handled.
    virtual void Timer();

private:
    void Execute();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    int interval_ = 1000;
    bool enabled_ = false;
    bool changed_ = false;
    bool terminated_ = false;
    bool handled_ = false;
    // The tick window: ticks reach the creating thread through it.
    win::ThreadHandoff tickWindow_;
    std::thread thread_;
};
