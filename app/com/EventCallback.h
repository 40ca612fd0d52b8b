// A callback of an event sink: set and cleared on the user-interface thread, tested and
// called from the threads that raise or deliver events. Calls run on a copy, outside the lock,
// so a callback may clear itself or others.
#pragma once

#include <functional>
#include <mutex>

namespace AppCOMEvents {

template <typename Signature>
class CEventCallback {
public:
    using Function = std::function<Signature>;

    CEventCallback& operator=(Function f) {
        std::lock_guard<std::mutex> guard(lock_);
        function_ = std::move(f);
        return *this;
    }
    void Clear() { *this = nullptr; }
    bool IsSet() const {
        std::lock_guard<std::mutex> guard(lock_);
        return static_cast<bool>(function_);
    }
    // Calls the callback when it is set; answers whether it was.
    template <typename... Args>
    bool operator()(Args&&... args) const {
        Function f = Get();
        if (!f) return false;
        f(std::forward<Args>(args)...);
        return true;
    }
    Function Get() const {
        std::lock_guard<std::mutex> guard(lock_);
        return function_;
    }

private:
    mutable std::mutex lock_;
    Function function_;
};

}  // namespace AppCOMEvents
