#include "platform/process/Leftovers.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace proc {

int LockScratchFolder(const std::string& folder)
{
    const std::string path = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + kScratchLockName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    // A sweep that took the lock first removes the folder before it lets go: a lock on a file
    // that is gone holds nothing.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_nlink == 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

HeldLeftover::HeldLeftover(HeldLeftover&& other) noexcept
    : path_(std::move(other.path_)), lock_(std::exchange(other.lock_, -1))
{
}

HeldLeftover& HeldLeftover::operator=(HeldLeftover&& other) noexcept
{
    if (this != &other) {
        if (lock_ >= 0) ::close(lock_);
        path_ = std::move(other.path_);
        lock_ = std::exchange(other.lock_, -1);
    }
    return *this;
}

HeldLeftover::~HeldLeftover()
{
    if (lock_ >= 0) ::close(lock_);
}

std::vector<std::string> LeftoversOfEndedProcesses(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (name.rfind(prefix, 0) != 0 || it->is_symlink(kind)) continue;
        const char* digits = name.c_str() + prefix.size();
        if (*digits < '0' || *digits > '9') continue;
        char* rest = nullptr;
        const long pid = std::strtol(digits, &rest, 10);
        if (pid <= 0 || (*rest && *rest != '-' && *rest != '_' && *rest != '.') || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) found.push_back(it->path().string());
    }
    return found;
}

std::vector<HeldLeftover> TakeLeftoverFolders(const std::string& folder, const std::string& prefix)
{
    std::vector<HeldLeftover> taken;
    for (const std::string& stale : LeftoversOfEndedProcesses(folder, prefix)) {
        // Only the user's own folders, never through a link.
        struct stat info {};
        if (::lstat(stale.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) continue;
        const int lock = LockScratchFolder(stale);
        if (lock >= 0) taken.emplace_back(stale, lock);
    }
    return taken;
}

void RemoveLeftoverFolders(const std::string& folder, const std::string& prefix)
{
    for (const HeldLeftover& stale : TakeLeftoverFolders(folder, prefix)) {
        std::error_code ignored;
        std::filesystem::remove_all(stale.path(), ignored);  // does not follow links below it either
    }
}

namespace {
// The paths of the sockets some process has bound and still holds (the last column of the
// kernel's table of Unix sockets).
std::set<std::string> BoundSocketPaths()
{
    std::set<std::string> paths;
    std::ifstream table("/proc/net/unix");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string field, last;
        for (int n = 0; fields >> field; ++n)
            if (n >= 7) last = field;
        if (!last.empty() && last.front() == '/') paths.insert(last);
    }
    return paths;
}
}  // namespace

void RemoveLeftoverSockets(const std::string& folder, const std::string& prefix)
{
    const std::vector<std::string> stale = LeftoversOfEndedProcesses(folder, prefix);
    if (stale.empty()) return;
    // A process of another run may have inherited the socket (an office process that outlived
    // its parent): it is left to it.
    const std::set<std::string> bound = BoundSocketPaths();
    for (const std::string& path : stale) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid()) continue;
        if (!bound.count(std::filesystem::path(path).lexically_normal().string())) ::unlink(path.c_str());
    }
}

}  // namespace proc
