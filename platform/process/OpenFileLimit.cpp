#include "platform/process/OpenFileLimit.h"

#include <atomic>

namespace proc {

namespace {
rlimit g_session{};
std::atomic<bool> g_raised{false};
}  // namespace

bool RaiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    if (limit.rlim_cur == limit.rlim_max) return true;
    const rlimit session = limit;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    if (!g_raised.load()) {
        g_session = session;
        g_raised = true;
    }
    return true;
}

bool SessionOpenFileLimit(rlimit* limit)
{
    if (!g_raised.load()) return false;
    *limit = g_session;
    return true;
}

}  // namespace proc
