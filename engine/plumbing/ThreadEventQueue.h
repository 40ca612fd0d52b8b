// Runs functions on the thread that made the queue, when that thread processes its Qt events
// (its event loop, QCoreApplication::processEvents or sendPostedEvents): the message pump
// through which a component's events reach the thread that started its work.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

class QObject;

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
    QObject* receiver_;
    // Cleared by the destructor; a posted call runs only while it is set, since the receiver
    // of a queue destroyed on another thread outlives it until its own thread deletes it.
    std::shared_ptr<std::atomic<bool>> open_;
};

}  // namespace engine
