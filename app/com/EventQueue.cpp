#include "app/com/EventQueue.h"

#include "platform/win/Timers.h"

#include <chrono>

namespace AppCOMEvents {

_tagEventParams::_tagEventParams(DISPID id, int count) : Dispid(id), Count(count < 0 ? 0 : (count > 4 ? 4 : count)) {
    for (VARIANT& v : Values) VariantInit(&v);
}

void _tagEventParams::SetLong(int i, LONG v) {
    Values[i].vt = VT_I4;
    Values[i].lVal = v;
}

void _tagEventParams::SetDouble(int i, DOUBLE v) {
    Values[i].vt = VT_R8;
    Values[i].dblVal = v;
}

CEventQueue::CEventQueue(std::mutex& classLock, Deliver deliver)
    : lock_(classLock), deliver_(std::move(deliver)), alive_(std::make_shared<bool>(true)) {
    timer_ = std::make_unique<win::Timer>(kIntervalMs, [this] { Tick(); });
}

CEventQueue::~CEventQueue() {
    // Shut the timer down before letting go of it: a tick running on the owner thread at this
    // moment still calls timer_, and Shutdown waits for that tick to end.
    timer_->Shutdown();
    *alive_ = false;
    std::lock_guard<std::mutex> guard(lock_);
    queue_.Clear();
}

bool CEventQueue::Push(std::unique_ptr<_tagEventParams> record, const Admit& admit) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (admit && !admit(queue_)) return false;
        queue_.Add(record.release());
    }
    timer_->SetEnabled(true);
    return true;
}

int CEventQueue::Count() const {
    std::lock_guard<std::mutex> guard(lock_);
    return queue_.Count();
}

bool CEventQueue::TimerEnabled() const { return timer_->Enabled(); }

void CEventQueue::Tick() {
    timer_->SetEnabled(false);
    // Every record already waiting goes out in this tick, oldest first, so that the window keeps
    // up with a busy job; records that arrive meanwhile wait for the next tick, and a tick that
    // runs out of its budget leaves the rest for the next one so that the window stays responsive.
    const auto start = std::chrono::steady_clock::now();
    int waiting = Count();
    std::shared_ptr<bool> alive = alive_;
    Deliver deliver = deliver_;
    while (waiting-- > 0) {
        std::unique_ptr<_tagEventParams> record;
        {
            std::lock_guard<std::mutex> guard(lock_);
            record.reset(queue_.TakeFirst());
        }
        if (!record) break;
        // The callback may destroy the sink and this queue with it.
        deliver(*record);
        if (!*alive) return;
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kBudgetMs)) break;
    }
    if (Count() > 0) timer_->SetEnabled(true);
}

}  // namespace AppCOMEvents
