// Files and folders named after the process that made them ("<prefix><pid>", optionally
// followed by "-...", "_..." or "..."), so that a later run can find what an ended process left behind.
//
// A process id tells nothing beyond its own process namespace and machine: two instances in
// different namespaces sharing a temporary folder, or two machines sharing a network folder, see
// each other's ids as ended. So each scratch folder also holds a lock file that its run keeps
// locked (flock) for the folder's life, and a sweep takes only folders whose lock it can take.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace proc {

// The lock file inside every scratch folder.
inline constexpr const char* kScratchLockName = ".lock";

// Takes the lock of `folder` (making its lock file when there is none), without waiting: the
// descriptor holding it (close-on-exec), or -1 when another run holds it or it cannot be made.
int LockScratchFolder(const std::string& folder);

// Entries of `folder` named `prefix` + the id of a process that does not run here (never ours,
// never a symbolic link), with their full paths.
std::vector<std::string> LeftoversOfEndedProcesses(const std::string& folder, const std::string& prefix);

// A leftover folder of an ended run, with its lock held until this goes: no run can take it
// back while it is cleared away.
class HeldLeftover {
public:
    HeldLeftover(std::string path, int lock) : path_(std::move(path)), lock_(lock) {}
    HeldLeftover(HeldLeftover&& other) noexcept;
    HeldLeftover& operator=(HeldLeftover&& other) noexcept;
    ~HeldLeftover();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int lock_ = -1;
};

// Those leftovers that are folders of the user's own and whose lock no run holds, locked.
std::vector<HeldLeftover> TakeLeftoverFolders(const std::string& folder, const std::string& prefix);
// Removes those folders with everything below them.
void RemoveLeftoverFolders(const std::string& folder, const std::string& prefix);
// Removes those of them that are sockets nobody listens on any more.
void RemoveLeftoverSockets(const std::string& folder, const std::string& prefix);

}  // namespace proc
