#include "engine/plumbing/ThreadEventQueue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace engine {

ThreadEventQueue::ThreadEventQueue() : receiver_(new QObject), open_(std::make_shared<std::atomic<bool>>(true))
{
    // A thread that Qt did not start has no event dispatcher until an event loop is made on
    // it; without one, processing its events would deliver nothing.
    if (!QThread::currentThread()->eventDispatcher() && QCoreApplication::instance()) QEventLoop ensureDispatcher;
}

ThreadEventQueue::~ThreadEventQueue()
{
    open_->store(false);
    if (receiver_->thread() == QThread::currentThread())
        delete receiver_;  // its pending calls go with it
    else
        receiver_->deleteLater();
}

void ThreadEventQueue::Post(std::function<void()> call)
{
    QMetaObject::invokeMethod(
        receiver_,
        [open = open_, call = std::move(call)] {
            if (open->load()) call();
        },
        Qt::QueuedConnection);
}

}  // namespace engine
