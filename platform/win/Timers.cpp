#include "platform/win/Timers.h"

#include "platform/win/ThreadHandoff.h"

#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <mutex>

namespace win {

struct Timer::State {
    std::recursive_mutex lock;  // held while a tick runs; the destructor takes it too
    std::atomic<bool> alive{true};
    std::atomic<bool> enabled{false};
    std::function<void()> onTick;
    QTimer* timer = nullptr;  // lives on the owner thread
    ThreadHandoff owner;      // to the owner thread; closed when the timer stops for good
};

Timer::Timer(int intervalMs, std::function<void()> onTick)
    : intervalMs_(intervalMs), state_(std::make_shared<State>()) {
    state_->onTick = std::move(onTick);
    auto* timer = new QTimer;
    timer->setInterval(intervalMs);
    timer->setTimerType(Qt::PreciseTimer);
    // The connection holds the state, so a tick that races the destructor still finds it.
    std::shared_ptr<State> state = state_;
    QObject::connect(timer, &QTimer::timeout, timer, [state] {
        std::lock_guard<std::recursive_mutex> guard(state->lock);
        if (!state->alive) return;
        state->onTick();
    });
    state_->timer = timer;
}

void Timer::Shutdown() {
    std::lock_guard<std::recursive_mutex> guard(state_->lock);
    state_->alive = false;
    state_->enabled = false;
    state_->owner.Close();
}

Timer::~Timer() {
    Shutdown();
    QTimer* timer = state_->timer;
    if (timer->thread() == QThread::currentThread()) timer->stop();
    // A tick in progress is still running its handler: let the owner's event loop free it.
    timer->deleteLater();
}

void Timer::SetEnabled(bool enabled) {
    if (!state_->alive) return;
    if (state_->enabled.exchange(enabled) == enabled) return;
    QTimer* timer = state_->timer;
    // Applies the latest wish, so that changes from several threads end in the last one.
    auto apply = [timer, state = state_] {
        if (!state->enabled)
            timer->stop();
        else if (!timer->isActive())
            timer->start();
    };
    state_->owner.Run(apply);
}

bool Timer::Enabled() const { return state_->enabled.load(); }

}  // namespace win
