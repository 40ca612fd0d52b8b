// Window messages between the parts of the program: numbered messages with two parameters,
// posted or sent to a message target by its handle.
//
// A target is registered on the thread that handles its messages; its handle is a number that
// is never 0 and never reused. PostMessage queues the message in the target thread's Qt event
// loop and returns at once; messages posted to one target arrive in posting order. SendMessage
// calls the handler directly on the target's own thread and, from any other thread, waits until
// the target's thread has handled it. A handle that is unknown or unregistered makes
// PostMessage answer FALSE and SendMessage 0; messages still queued for a target that goes
// away are dropped.
#pragma once

#include "platform/win/WinTypes.h"

#include <functional>

// The system's window messages that the controls report under their usual numbers.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_USER = 0x0400;

// The message record; Result is what the handler answers to SendMessage.
struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

BOOL PostMessage(HWND target, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND target, UINT msg, WPARAM wParam, LPARAM lParam);
// Whether the handle names a registered target.
BOOL IsWindow(HWND target);

namespace win {

using MessageHandler = std::function<void(TMessage&)>;

// A registration of a message handler on the thread that creates it (that thread needs a Qt
// event loop for posted messages, or a QCoreApplication when it is the main thread). Destroy it
// on the same thread; from then on its handle is dead.
class MessageTarget {
public:
    explicit MessageTarget(MessageHandler handler);
    ~MessageTarget();
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;

    HWND Handle() const { return handle_; }

private:
    HWND handle_;
};

}  // namespace win
