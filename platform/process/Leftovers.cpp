#include "platform/process/Leftovers.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace proc {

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

void RemoveLeftoverFolders(const std::string& folder, const std::string& prefix)
{
    for (const std::string& stale : LeftoversOfEndedProcesses(folder, prefix)) {
        // Only the user's own folders, never through a link.
        struct stat info {};
        if (::lstat(stale.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) continue;
        std::error_code ignored;
        std::filesystem::remove_all(stale, ignored);  // does not follow links below it either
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
