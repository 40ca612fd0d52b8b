#include "platform/process/ScratchFolder.h"

#include "platform/process/Leftovers.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <unistd.h>
#include <utility>

namespace proc {

namespace {
// Set once the record of swept places is gone (static destruction at exit, or a module that
// holds this code being unloaded); a scratch folder made after that sweeps its place again.
bool g_sweptGone = false;

struct SweptPlaces {
    std::set<std::pair<std::string, std::string>> places;
    ~SweptPlaces() { g_sweptGone = true; }
};

// Leftovers of ended runs do not reappear while this one runs: one sweep per place is enough,
// and later folders (one per document) do not scan the parent again.
void SweepOnce(const std::string& parent, const std::string& prefix)
{
    static std::mutex lock;
    static SweptPlaces swept;
    std::lock_guard guard(lock);
    if (g_sweptGone || swept.places.insert({parent, prefix}).second) RemoveLeftoverFolders(parent, prefix);
}
}  // namespace

std::string MakeScratchFolder(const std::string& parent, const std::string& prefix)
{
    if (parent.empty()) {
        errno = ENOENT;
        return {};
    }
    std::string base = parent;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    SweepOnce(base, prefix);
    std::string pattern = base + "/" + prefix + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};  // mode 0700
    return pattern;
}

}  // namespace proc
