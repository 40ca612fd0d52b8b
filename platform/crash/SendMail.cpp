#include "platform/crash/SendMail.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace crash {

int RunDesktopTool(const std::vector<std::string>& argv)
{
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> MailCommand(const std::string& recipients, const std::string& subject,
                                     const std::string& body, const std::vector<std::string>& files)
{
    std::string cleanSubject;
    bool inControl = false;
    for (const char c : subject) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            if (!inControl) cleanSubject += ' ';
            inControl = true;
        } else {
            cleanSubject += c;
            inControl = false;
        }
    }
    std::vector<std::string> argv = {"xdg-email", "--utf8", "--subject", cleanSubject, "--body", body};
    for (const std::string& file : files) {
        struct stat st {};
        if (file.empty() || ::stat(file.c_str(), &st) != 0) continue;
        argv.push_back("--attach");
        argv.push_back(file);
    }
    std::string entry;
    auto flush = [&] {
        if (!entry.empty()) argv.push_back(entry);
        entry.clear();
    };
    for (const char c : recipients) {
        if (c == ',' || c == ';') flush();
        else entry += c;
    }
    flush();
    return argv;
}

bool SendEmail(const std::string& recipients, const std::string& subject, const std::string& body,
               const std::vector<std::string>& files)
{
    return RunDesktopTool(MailCommand(recipients, subject, body, files)) == 0;
}

bool OpenUrl(const std::string& url) { return RunDesktopTool({"xdg-open", url}) == 0; }

}  // namespace crash
