// A repeating timer that ticks on the thread that created it, and that any thread may enable
// or disable (the change is handed to the owner thread's event loop, where Qt timers live).
//
// The tick handler runs while the timer exists; destroying the timer on another thread waits
// for a tick in progress to end, and no tick starts afterwards. Destroying it from inside its
// own tick is allowed.
#pragma once

#include <functional>
#include <memory>

namespace win {

class Timer {
public:
    Timer(int intervalMs, std::function<void()> onTick);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Thread-safe. Enabling an enabled timer keeps its running period.
    void SetEnabled(bool enabled);
    // Stops the timer for good: waits for a tick in progress on another thread, and no tick
    // starts afterwards. The object stays usable (SetEnabled does nothing), so that a tick
    // which is still running may go on calling it while its owner is being torn down.
    void Shutdown();
    bool Enabled() const;
    int Interval() const { return intervalMs_; }

    struct State;

private:
    int intervalMs_;
    std::shared_ptr<State> state_;
};

}  // namespace win
