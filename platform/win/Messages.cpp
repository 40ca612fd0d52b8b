#include "platform/win/Messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// One registered target: the handler and a receiver object living on the target's thread.
// `lock` guards `receiver`: a poster on another thread holds it while it queues an event, so
// that the target's destructor cannot delete the receiver in between.
struct Target {
    win::MessageHandler handler;
    std::mutex lock;
    QObject* receiver = nullptr;
    std::atomic<bool> alive{true};
};

const QEvent::Type kMessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

// A posted message, or a sent one: then `reply` is the sender's record and `done` is set when
// the event is gone, handled or dropped with its receiver.
class MessageEvent : public QEvent {
public:
    MessageEvent(std::shared_ptr<Target> target, const TMessage& message, TMessage* reply = nullptr,
                 std::promise<void>* done = nullptr)
        : QEvent(kMessageEventType), target(std::move(target)), message(message), reply(reply), done(done) {}
    ~MessageEvent() override {
        if (done) done->set_value();
    }
    std::shared_ptr<Target> target;
    TMessage message;
    TMessage* reply;
    std::promise<void>* done;
};

class Receiver : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != kMessageEventType) return QObject::event(e);
        auto* m = static_cast<MessageEvent*>(e);
        if (m->target->alive.load()) m->target->handler(m->reply ? *m->reply : m->message);
        return true;
    }
};

// Queues the event for the target's receiver unless the target is being destroyed.
bool Queue(const std::shared_ptr<Target>& target, MessageEvent* event) {
    std::lock_guard<std::mutex> guard(target->lock);
    if (!target->receiver) {
        delete event;
        return false;
    }
    QCoreApplication::postEvent(target->receiver, event);
    return true;
}

std::mutex& TableLock() {
    static std::mutex lock;
    return lock;
}
std::map<HWND, std::shared_ptr<Target>>& Table() {
    static std::map<HWND, std::shared_ptr<Target>> table;
    return table;
}
std::atomic<HWND> g_nextHandle{0x10000};

std::shared_ptr<Target> Find(HWND handle) {
    std::lock_guard<std::mutex> guard(TableLock());
    auto it = Table().find(handle);
    return it == Table().end() ? nullptr : it->second;
}

}  // namespace

namespace win {

MessageTarget::MessageTarget(MessageHandler handler) {
    auto target = std::make_shared<Target>();
    target->handler = std::move(handler);
    target->receiver = new Receiver;
    handle_ = g_nextHandle.fetch_add(4);
    std::lock_guard<std::mutex> guard(TableLock());
    Table()[handle_] = std::move(target);
}

MessageTarget::~MessageTarget() {
    std::shared_ptr<Target> target;
    {
        std::lock_guard<std::mutex> guard(TableLock());
        auto it = Table().find(handle_);
        target = std::move(it->second);
        Table().erase(it);
    }
    QObject* receiver = nullptr;
    {
        std::lock_guard<std::mutex> guard(target->lock);
        target->alive = false;
        receiver = std::exchange(target->receiver, nullptr);
    }
    // Deleting the receiver drops the messages still queued for it.
    if (receiver->thread() == QThread::currentThread())
        delete receiver;
    else
        receiver->deleteLater();
}

}  // namespace win

BOOL PostMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto target = Find(handle);
    if (!target) return FALSE;
    TMessage message{msg, wParam, lParam, 0};
    return Queue(target, new MessageEvent(target, message)) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto target = Find(handle);
    if (!target) return 0;
    TMessage message{msg, wParam, lParam, 0};
    bool sameThread = false;
    {
        std::lock_guard<std::mutex> guard(target->lock);
        if (!target->receiver) return 0;
        sameThread = target->receiver->thread() == QThread::currentThread();
    }
    if (sameThread) {
        // Only this thread may destroy the target, so it cannot go while the handler runs.
        if (target->alive.load()) target->handler(message);
        return message.Result;
    }
    // Not waited for under the lock: the target's thread may be destroying it meanwhile.
    std::promise<void> done;
    auto finished = done.get_future();
    if (!Queue(target, new MessageEvent(target, message, &message, &done))) return 0;
    finished.wait();
    return message.Result;
}

BOOL IsWindow(HWND handle) { return Find(handle) ? TRUE : FALSE; }
