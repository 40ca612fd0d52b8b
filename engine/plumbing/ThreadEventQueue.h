// Runs functions on the thread that made the queue, when that thread processes its Qt events
// (its event loop, QCoreApplication::processEvents or sendPostedEvents): the message pump
// through which a component's events reach the thread that started its work.
#pragma once

#include "platform/win/ThreadHandoff.h"

#include <functional>

namespace engine {

class ThreadEventQueue {
public:
    ThreadEventQueue();   // bound to the calling thread, which may be any thread
    ~ThreadEventQueue();  // from any thread; calls not yet started are dropped
    ThreadEventQueue(const ThreadEventQueue&) = delete;
    ThreadEventQueue& operator=(const ThreadEventQueue&) = delete;

    // From any thread; calls run in posting order.
    void Post(std::function<void()> call);

private:
    win::ThreadHandoff handoff_;
};

}  // namespace engine
