// The one way to hand a call from any thread to another thread's Qt event loop. A handoff is
// bound to a thread; calls posted through it run there, in posting order, when that thread
// processes its Qt events. A call for a receiver that is gone is dropped: once the handoff is
// closed (by Close, or by the end of the context object it was made for), calls not yet
// started never run.
//
// Copies share one way in: a worker keeps its copy and may post after the owner is gone, and
// the call is then dropped instead of reaching freed memory. Letting go of the last copy drops
// nothing: what was posted while open still runs (`ThreadHandoff(context).Post(call)` is a whole use).
#pragma once

#include <functional>
#include <memory>

class QObject;

namespace win {

class ThreadHandoff {
public:
    // Bound to the calling thread, which may be any thread; open until closed.
    ThreadHandoff();
    // Bound to the context's thread; closes itself when the context is destroyed.
    explicit ThreadHandoff(QObject* context);

    // From any thread.
    void Post(std::function<void()> call) const;
    // Runs the call at once when made on the bound thread, else posts it.
    void Run(std::function<void()> call) const;
    // From any thread: calls not yet started are dropped, and later ones too.
    void Close() const;
    bool Open() const;
    bool OnItsThread() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace win
