#include "platform/vcl/Thread.h"

#include "platform/win/ThreadHandoff.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

TThread::TThread() = default;

TThread::~TThread()
{
    // A started thread that frees itself has left Execute already; the wait is its last step.
    if (thread_ && QThread::currentThread() != thread_.get()) thread_->wait();
}

void TThread::Resume()
{
    if (!suspended_) return;
    suspended_ = false;
    thread_.reset(QThread::create([this] { Run(); }));
    if (!name_.empty()) thread_->setObjectName(QString::fromStdString(name_));
    thread_->start();
}

void TThread::WaitFor()
{
    if (thread_) thread_->wait();
}

void TThread::SetName(const std::string& name)
{
    name_ = name;
    if (thread_) thread_->setObjectName(QString::fromStdString(name));
}

void TThread::Run()
{
    Execute();
    if (!FreeOnTerminate) return;
    // Deleted where it was made: a thread cannot wait for itself.
    if (QCoreApplication* app = QCoreApplication::instance()) win::ThreadHandoff(app).Post([this] { delete this; });
}

void TThread::Synchronize(const std::function<void()>& call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (QThread::currentThread() == app->thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(app, call, Qt::BlockingQueuedConnection);
}

void TThread::ProcessThreadMessages() { QCoreApplication::processEvents(); }
