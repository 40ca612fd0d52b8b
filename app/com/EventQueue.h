// The queue of events that a sink hands to the user-interface thread: records appended under
// the sink class's lock from any thread, delivered oldest first by a 10 ms timer that runs on the
// thread that created the queue and only while records wait. Each tick delivers the records
// already waiting when it starts, within a budget of a few milliseconds.
#pragma once

#include "app/model/VectorList.h"
#include "platform/com/Unknown.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace win {
class Timer;
}

namespace AppCOMEvents {

// One queued event: its DISPID, up to four values (VT_I4 or VT_R8 only) and a text.
struct _tagEventParams {
    explicit _tagEventParams(DISPID id, int count = 0);
    DISPID Dispid;
    int Count;
    VARIANT Values[4];
    std::string Text;

    LONG Long(int i) const { return i < Count && Values[i].vt == VT_I4 ? Values[i].lVal : 0; }
    DOUBLE Double(int i) const { return i < Count && Values[i].vt == VT_R8 ? Values[i].dblVal : 0.0; }
    void SetLong(int i, LONG v);
    void SetDouble(int i, DOUBLE v);
};

using TEventQueueList = CVectorList<_tagEventParams>;

class CEventQueue {
public:
    static constexpr int kIntervalMs = 10;
    static constexpr int kBudgetMs = 4;
    using Deliver = std::function<void(const _tagEventParams&)>;

    // classLock: the lock shared by every sink of one class; it must outlive the queue.
    CEventQueue(std::mutex& classLock, Deliver deliver);
    // Stops the timer (waiting for a delivery in progress on another thread), then destroys
    // the records still queued.
    ~CEventQueue();
    CEventQueue(const CEventQueue&) = delete;
    CEventQueue& operator=(const CEventQueue&) = delete;

    // Appends the record unless admit (run inside the lock, seeing the queue as it is) says
    // no; may also thin the queue. Then enables the timer. Answers whether it was queued.
    using Admit = std::function<bool(TEventQueueList& queue)>;
    bool Push(std::unique_ptr<_tagEventParams> record, const Admit& admit = nullptr);
    int Count() const;
    bool TimerEnabled() const;

    // One delivery step, as a tick runs it (tests drive it directly).
    void Tick();

private:
    std::mutex& lock_;
    Deliver deliver_;
    TEventQueueList queue_;
    std::shared_ptr<bool> alive_;
    std::unique_ptr<win::Timer> timer_;
};

}  // namespace AppCOMEvents
