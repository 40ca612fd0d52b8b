#include "platform/win/Messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {

// One registered target: the handler and a receiver object living on the target's thread.
struct Target {
    win::MessageHandler handler;
    QObject* receiver = nullptr;
    std::atomic<bool> alive{true};
};

const QEvent::Type kMessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class MessageEvent : public QEvent {
public:
    MessageEvent(std::shared_ptr<Target> target, const TMessage& message)
        : QEvent(kMessageEventType), target(std::move(target)), message(message) {}
    std::shared_ptr<Target> target;
    TMessage message;
};

class Receiver : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != kMessageEventType) return QObject::event(e);
        auto* m = static_cast<MessageEvent*>(e);
        if (m->target->alive.load()) m->target->handler(m->message);
        return true;
    }
};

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
    target->alive = false;
    // Deleting the receiver drops the messages still queued for it.
    if (target->receiver->thread() == QThread::currentThread())
        delete target->receiver;
    else
        target->receiver->deleteLater();
}

}  // namespace win

BOOL PostMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto target = Find(handle);
    if (!target) return FALSE;
    TMessage message{msg, wParam, lParam, 0};
    QCoreApplication::postEvent(target->receiver, new MessageEvent(target, message));
    return TRUE;
}

LRESULT SendMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto target = Find(handle);
    if (!target) return 0;
    TMessage message{msg, wParam, lParam, 0};
    if (target->receiver->thread() == QThread::currentThread()) {
        if (target->alive.load()) target->handler(message);
        return message.Result;
    }
    QMetaObject::invokeMethod(
        target->receiver,
        [&message, target] {
            if (target->alive.load()) target->handler(message);
        },
        Qt::BlockingQueuedConnection);
    return message.Result;
}

BOOL IsWindow(HWND handle) { return Find(handle) ? TRUE : FALSE; }
