#include "platform/process/Leftovers.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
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
        if (pid <= 0 || (*rest && *rest != '-' && *rest != '.') || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) found.push_back(it->path().string());
    }
    return found;
}

void RemoveLeftoverFolders(const std::string& folder, const std::string& prefix)
{
    for (const std::string& stale : LeftoversOfEndedProcesses(folder, prefix)) {
        std::error_code ignored;
        if (std::filesystem::is_directory(std::filesystem::symlink_status(stale, ignored)))
            std::filesystem::remove_all(stale, ignored);  // does not follow links below it either
    }
}

}  // namespace proc
