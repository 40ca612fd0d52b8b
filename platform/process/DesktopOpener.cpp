#include "platform/process/DesktopOpener.h"

#include "platform/process/ChildProcess.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace proc {

namespace {
bool IsAddress(const std::string& target)
{
    // A scheme starts with a letter, so an address can never start with '-'.
    const size_t colon = target.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(target[0]))) return false;
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(target[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme == "mailto" || target.compare(colon, 3, "://") == 0;
}
}  // namespace

bool StartDesktopProgram(const std::string& program, const std::vector<std::string>& arguments, DesktopStart how)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    if (how == DesktopStart::Detached) return StartDetached(argv, nullptr);
    // A mail composer may stay until the user has written the mail; the bound only keeps a tool
    // that never ends from holding the caller for ever.
    return Run(argv, ChildOptions{}, std::chrono::hours(12)).ok();
}

std::string AbsolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // Without a current folder there is nothing to resolve against: the root keeps it a path.
    return (error ? std::filesystem::path("/") / path : absolute).lexically_normal().string();
}

std::string DesktopTarget(const std::string& target)
{
    if (target.empty()) return {};
    return IsAddress(target) ? target : AbsolutePath(target);
}

bool OpenWithDesktop(const std::string& target, DesktopStart how)
{
    if (target.empty()) return false;
    return StartDesktopProgram("xdg-open", {DesktopTarget(target)}, how);
}

}  // namespace proc
