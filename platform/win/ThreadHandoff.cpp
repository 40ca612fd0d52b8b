#include "platform/win/ThreadHandoff.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>

namespace win {

struct ThreadHandoff::State {
    // Lives on the bound thread; pending calls go with it when it is deleted there.
    QObject* receiver = new QObject;
    // Looked at by each call on the bound thread, so that Close holds from any thread.
    std::shared_ptr<std::atomic<bool>> open = std::make_shared<std::atomic<bool>>(true);

    State()
    {
        // A thread that Qt did not start has no event dispatcher until an event loop is made
        // on it; without one, processing its events would deliver nothing.
        if (!QThread::currentThread()->eventDispatcher() && QCoreApplication::instance()) QEventLoop ensureDispatcher;
    }
    ~State()
    {
        // An open handoff's calls already posted run before its receiver goes. The receiver of
        // a closed one goes at once on its own thread, with what waits, and so does that of a
        // thread that has ended, which runs nothing more.
        QThread* home = receiver->thread();
        if (!home || home->isFinished() || (!open->load() && home == QThread::currentThread()))
            delete receiver;
        else
            receiver->deleteLater();
    }
};

ThreadHandoff::ThreadHandoff() : state_(std::make_shared<State>()) {}

ThreadHandoff::ThreadHandoff(QObject* context) : ThreadHandoff()
{
    if (!context) return;
    state_->receiver->moveToThread(context->thread());
    // Emitted on the context's thread, where the calls run too: no call starts after it.
    QObject::connect(context, &QObject::destroyed, state_->receiver, [open = state_->open] { open->store(false); },
                     Qt::DirectConnection);
}

void ThreadHandoff::Post(std::function<void()> call) const
{
    QMetaObject::invokeMethod(
        state_->receiver,
        [open = state_->open, call = std::move(call)] {
            if (open->load()) call();
        },
        Qt::QueuedConnection);
}

void ThreadHandoff::Run(std::function<void()> call) const
{
    if (!OnItsThread()) {
        Post(std::move(call));
    } else if (Open()) {
        call();
    }
}

void ThreadHandoff::Close() const { state_->open->store(false); }

bool ThreadHandoff::Open() const { return state_->open->load(); }

bool ThreadHandoff::OnItsThread() const { return state_->receiver->thread() == QThread::currentThread(); }

}  // namespace win
