/*
 * Finds programs on the PATH and runs them as child processes with a time limit. RunTool starts
 * the program in its own process group with its output going to a log, then polls until it ends,
 * the job is cancelled or the limit passes. The exit status becomes a ConversionStatus, and the
 * end of the log explains a failure.
 */
#include "engine/convert/ExternalTool.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

std::string Tail(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // Only the last 300 bytes are kept, as a tool's final words usually tell why it stopped.
    if (text.size() > 300) text = text.substr(text.size() - 300);
    return text;
}

}  // namespace

std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty PATH entry traditionally means the current folder; it is passed over here.
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

ConversionStatus RunTool(const std::vector<std::string>& argv, const std::string& logPath,
                         const std::atomic<bool>& cancel, std::chrono::seconds bound)
{
    std::vector<char*> args;
    // The pointers lead into the strings of `argv`. The array is built before the fork so that the
    // child need not allocate memory.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Child and parent both call setpgid, so the group exists whichever of them runs first, and
    // the kill below can reach the tool's own children too.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(null, 0);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    if (log >= 0) ::close(log);
    if (null >= 0) ::close(null);
    if (pid < 0) return Failure(kConversionEngineMissing, argv[0] + " cannot be started: " + std::strerror(errno));
    ::setpgid(pid, pid);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        // Read once, so that the decision to kill and the status returned agree.
        const bool stop = cancel.load();
        if (stop || std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            if (stop) return Failure(kConversionCancelled, "the job was stopped");
            return Failure(kConversionEngineFailed, argv[0] + " took too long over the document");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ConversionStatus::Ok();
    // 127 is what the child exits with when execv fails.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return Failure(kConversionEngineMissing, argv[0] + " cannot be started");
    return Failure(kConversionEngineFailed, argv[0] + " failed: " + Tail(logPath));
}

}  // namespace engine
