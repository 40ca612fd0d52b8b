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
// Leftovers of ended runs do not reappear while this one runs: one sweep per place is enough,
// and later folders (one per document) do not scan the parent again.
void SweepOnce(const std::string& parent, const std::string& prefix)
{
    static std::mutex lock;
    static auto* swept = new std::set<std::pair<std::string, std::string>>;  // never destroyed: used until exit
    std::lock_guard guard(lock);
    if (swept->insert({parent, prefix}).second) RemoveLeftoverFolders(parent, prefix);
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
