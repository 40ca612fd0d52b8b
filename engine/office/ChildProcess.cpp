/*
 * Starts a program in its own process group and exchanges lines with it over a socket pair. Start
 * ends any earlier child first; incoming bytes gather in a buffer from which ReadLineOnce cuts one
 * line per call. Process id and channel are -1 when there is none, and Kill brings both back to
 * that state, so calling it again does no harm. Finish is the gentle end: it closes the sending
 * side, waits, and leaves the rest to Kill.
 */
#include "engine/office/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace engine {

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::Start(const std::vector<std::string>& argv, std::string* error)
{
    Kill();
    if (argv.empty()) return false;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 lack the close-on-exec flag, so they survive the exec while both
    // original ends close in the child.
    posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 means a new group whose id is the child's own pid, which lets the kill calls address
    // it as -pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    // The child starts with default signal handling and an empty mask, whatever ours are.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    if (rc != 0) {
        ::close(ends[0]);
        if (error) *error = argv[0] + ": " + std::strerror(rc);
        return false;
    }
    pid_ = pid;
    channel_ = ends[0];
    buffer_.clear();
    return true;
}

bool ChildProcess::WriteLine(const std::string& line)
{
    if (channel_ < 0) return false;
    const std::string data = line + "\n";
    size_t done = 0;
    while (done < data.size()) {
        // MSG_NOSIGNAL makes a write to a closed channel fail here instead of raising SIGPIPE.
        // send may take only part of the data, hence the loop.
        const ssize_t n = ::send(channel_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

ChildProcess::ReadStatus ChildProcess::ReadLineOnce(std::string* line, std::chrono::milliseconds timeout)
{
    for (;;) {
        // Buffered lines go first: when one recv brings "a\nb\n", the next call returns "b"
        // without polling.
        if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
            *line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return ReadStatus::Line;
        }
        if (channel_ < 0) return ReadStatus::Closed;
        pollfd p{channel_, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return ReadStatus::Timeout;
        char chunk[4096];
        const ssize_t n = ::recv(channel_, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return ReadStatus::Closed;
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

void ChildProcess::Finish(std::chrono::milliseconds grace)
{
    if (channel_ >= 0) {
        ::shutdown(channel_, SHUT_WR);
    }
    if (pid_ > 0) {
        const auto deadline = std::chrono::steady_clock::now() + grace;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // WNOHANG gives 0 while the child still runs, so the loop looks again every 20 ms
            // until the deadline.
            const pid_t done = ::waitpid(pid_.load(), &status, WNOHANG);
            if (done == pid_.load() || (done < 0 && errno == ECHILD)) {
                // The leader is gone; anything it left behind in its group goes too.
                ::kill(-pid_.load(), SIGKILL);
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    Kill();
}

void ChildProcess::SignalKill() const
{
    // A single load, so that the check and the signal use the same pid. Reaping and closing stay
    // with the thread that waits on the child.
    const pid_t pid = pid_.load();
    if (pid > 0) ::kill(-pid, SIGKILL);
}

void ChildProcess::Kill()
{
    if (pid_ > 0) {
        ::kill(-pid_.load(), SIGKILL);
        ::kill(pid_.load(), SIGKILL);
        int status = 0;
        // Reaps the child so that no zombie stays; a signal merely restarts the wait.
        while (::waitpid(pid_.load(), &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    if (channel_ >= 0) {
        ::close(channel_);
        channel_ = -1;
    }
    buffer_.clear();
}

}  // namespace engine
