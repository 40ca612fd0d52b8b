#include "platform/process/ScratchFolder.h"

#include "platform/process/Leftovers.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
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

std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The locks this run holds, by folder. Never destroyed: a lock stays held to the very end of
// the process, past the destruction of statics, for folders that are not removed before. Made
// in static storage rather than on the heap, so that a module holding this code may be unloaded
// without leaving an object nobody points to.
struct HeldLocks {
    std::mutex lock;
    std::map<std::string, int> byFolder;
};
HeldLocks& Held()
{
    alignas(HeldLocks) static unsigned char storage[sizeof(HeldLocks)];
    static HeldLocks* held = new (storage) HeldLocks;
    return *held;
}

void Keep(const std::string& folder, int fd)
{
    HeldLocks& held = Held();
    std::lock_guard guard(held.lock);
    const auto [at, added] = held.byFolder.emplace(folder, fd);
    if (!added) {
        ::close(at->second);
        at->second = fd;
    }
}

// A new folder "<prefix><pid>-XXXXXX" in `base`, with its lock held.
std::string MakeLocked(const std::string& base, const std::string& prefix)
{
    // A sweep of another run may have taken the new folder in the instant before its lock was
    // ours (it then removes it): another name is tried.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string pattern = base + "/" + prefix + std::to_string(::getpid()) + "-XXXXXX";
        if (!::mkdtemp(pattern.data())) return {};  // mode 0700
        const int fd = LockScratchFolder(pattern);
        if (fd >= 0) {
            Keep(pattern, fd);
            return pattern;
        }
        const int why = errno;
        // Empty unless its lock file was made: removed then without a descriptor, of which the
        // process may have none left.
        std::error_code ignored;
        if (::rmdir(pattern.c_str()) != 0) std::filesystem::remove_all(pattern, ignored);
        errno = why;
        if (why == EMFILE || why == ENFILE) break;  // another name needs a descriptor as well
    }
    return {};
}

// The run's temporary folders, by parent. They go at the normal end of the process that made
// them, after everything made later (whatever used them), and never at the exit of a child
// forked from it.
struct RunFolders {
    std::mutex lock;
    std::map<std::string, std::string> byParent;
    const pid_t maker = ::getpid();
    ~RunFolders();
};

RunFolders& Runs()
{
    static RunFolders runs;
    return runs;
}
}  // namespace

std::string MakeScratchFolder(const std::string& parent, const std::string& prefix)
{
    if (parent.empty()) {
        errno = ENOENT;
        return {};
    }
    const std::string base = WithoutTrailingSlash(parent);
    SweepOnce(base, prefix);
    return MakeLocked(base, prefix);
}

std::string RunFolder(const std::string& parent)
{
    if (parent.empty()) {
        errno = ENOENT;
        return {};
    }
    const std::string base = WithoutTrailingSlash(parent);
    RunFolders& runs = Runs();
    std::lock_guard guard(runs.lock);
    std::string& folder = runs.byParent[base];
    if (folder.empty()) {
        folder = MakeLocked(base, kRunFolderPrefix);
        if (folder.empty()) {
            const int why = errno;
            runs.byParent.erase(base);
            errno = why;
            return {};
        }
    }
    return folder + "/";
}

void RemoveScratchFolder(const std::string& folder)
{
    const std::string path = WithoutTrailingSlash(folder);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);  // does not follow links below it either
    HeldLocks& held = Held();
    std::lock_guard guard(held.lock);
    if (const auto at = held.byFolder.find(path); at != held.byFolder.end()) {
        ::close(at->second);
        held.byFolder.erase(at);
    }
}

RunFolders::~RunFolders()
{
    if (::getpid() != maker) return;
    for (const auto& [parent, folder] : byParent) RemoveScratchFolder(folder);
}

}  // namespace proc
