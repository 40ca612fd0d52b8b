/*
 * Turns elapsed waits on a worker thread into ticks posted to another thread. The setters change
 * shared fields under mutex_ and signal wake_; Execute reads them under the same lock and posts
 * Timer, which sets handled_ to let the loop go on. The destructor joins the worker before it
 * closes tickWindow_, because the worker posts to that window.
 */
#include "Externals/Subprojects/YOXComponents/JuvThreadTimer.h"


#include <chrono>

JuvThreadTimer::JuvThreadTimer()
{
    // Started in the body, when the members that Execute reads are all initialised.
    thread_ = std::thread([this] { Execute(); });
}

JuvThreadTimer::~JuvThreadTimer()
{
    {
        std::lock_guard lock(mutex_);
        terminated_ = true;
        handled_ = true;
    }
    wake_.notify_all();
    thread_.join();
    tickWindow_.Close();  // drops a tick still queued
}

int JuvThreadTimer::Interval() const
{
    std::lock_guard lock(mutex_);
    return interval_;
}

void JuvThreadTimer::SetInterval(int milliseconds)
{
    {
        std::lock_guard lock(mutex_);
        if (milliseconds < 1 || milliseconds == interval_) return;
        interval_ = milliseconds;
        changed_ = true;
    }
    wake_.notify_all();
}

bool JuvThreadTimer::Enabled() const
{
    std::lock_guard lock(mutex_);
    return enabled_;
}

void JuvThreadTimer::SetEnabled(bool enabled)
{
    {
        std::lock_guard lock(mutex_);
        if (enabled == enabled_) return;
        enabled_ = enabled;
    }
    if (enabled) wake_.notify_all();
}

void JuvThreadTimer::Timer()
{
    // The destructor sets the flag, so an exception from OnTimer cannot leave the worker waiting
    // for handled_.
    struct Handled {
        JuvThreadTimer* timer;
        ~Handled()
        {
            {
                std::lock_guard lock(timer->mutex_);
                timer->handled_ = true;
            }
            timer->wake_.notify_all();
        }
    } handled{this};
    if (OnTimer) OnTimer(this);
}

void JuvThreadTimer::Execute()
{
    std::unique_lock lock(mutex_);
    while (!terminated_) {
        changed_ = false;
        if (enabled_) {
            const bool woken = wake_.wait_for(lock, std::chrono::milliseconds(interval_), [this] { return changed_ || terminated_; });
            if (terminated_) break;
            if (woken && changed_ && enabled_) continue;  // sleep again with the new interval
            if (!enabled_) continue;
            // Cleared before the post, with the lock held until the wait below, so the handled_
            // that Timer sets cannot be overwritten here.
            handled_ = false;
            tickWindow_.Post([this] { Timer(); });
            wake_.wait(lock, [this] { return handled_ || terminated_; });
        } else {
            wake_.wait(lock, [this] { return enabled_ || terminated_; });
        }
    }
}
