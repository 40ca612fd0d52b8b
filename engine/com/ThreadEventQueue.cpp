/*
 * Hands calls to the thread that built the queue, whose Qt event loop runs them in the order of
 * posting.
 */
#include "engine/com/ThreadEventQueue.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace engine {

ThreadEventQueue::ThreadEventQueue() : receiver_(new QObject) {}

ThreadEventQueue::~ThreadEventQueue()
{
    // Another thread must not delete a QObject that may be handling an event.
    if (receiver_->thread() == QThread::currentThread())
        delete receiver_;  // its pending calls go with it
    else
        receiver_->deleteLater();
}

void ThreadEventQueue::Post(std::function<void()> call)
{
    QMetaObject::invokeMethod(receiver_, std::move(call), Qt::QueuedConnection);
}

}  // namespace engine
