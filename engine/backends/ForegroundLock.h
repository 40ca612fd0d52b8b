// The lock of one engine document that serves two kinds of callers: the viewers, who wait for a
// page on screen, and long walks over every page (the parse, a conversion). A walk takes the
// lock page by page and lets every waiting viewer call go first, so that a page is drawn as
// soon as it is known instead of after the walk.
#pragma once

#include <condition_variable>
#include <mutex>

namespace engine {

class ForegroundLock {
public:
    void LockForeground()
    {
        std::unique_lock guard(lock_);
        ++waiting_;
        free_.wait(guard, [this] { return !held_; });
        --waiting_;
        held_ = true;
    }
    void LockBackground()
    {
        std::unique_lock guard(lock_);
        free_.wait(guard, [this] { return !held_ && waiting_ == 0; });
        held_ = true;
    }
    void Unlock()
    {
        {
            std::lock_guard guard(lock_);
            held_ = false;
        }
        free_.notify_all();
    }

    // Holds the lock for one scope.
    template <bool foreground>
    class Scoped {
    public:
        explicit Scoped(ForegroundLock& lock) : lock_(lock)
        {
            if (foreground) lock_.LockForeground();
            else lock_.LockBackground();
        }
        ~Scoped() { lock_.Unlock(); }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        ForegroundLock& lock_;
    };
    using Foreground = Scoped<true>;
    using Background = Scoped<false>;

private:
    std::mutex lock_;
    std::condition_variable free_;
    int waiting_ = 0;  // foreground callers waiting
    bool held_ = false;
};

}  // namespace engine
