/*
 * Runs other programs through fork and exec, each in a process group or session of its own. Start
 * gathers everything in a Plan, Spawn forks, and ChildSide arranges descriptors and signals in the
 * child before the exec. A started child is then either waited for with its output captured
 * (Wait), or talked to line by line over a socket (WriteLine, ReadLineOnce, Finish). Both ways end
 * in Reap, which collects the exit code and kills what is left of the group, and in closing our
 * descriptors. Run wraps the first way in one call; StartDetached lets the program go for good.
 */
#include "platform/process/ChildProcess.h"

#include "platform/process/OpenFileLimit.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <string_view>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace proc {
namespace {

// Everything the child needs, prepared before the fork: after it only async-signal-safe calls
// are made.
struct Plan {
    std::string path;
    // Points into the caller's argument strings, which must stay alive and unchanged until the
    // spawn is over.
    std::vector<char*> args;
    std::vector<std::string> environment;  // empty: ours
    // Points into environment; empty means the child gets our own environment.
    std::vector<char*> envp;
    int fds[3] = {-1, -1, -1};  // what becomes standard input, output and error
    // 0 means no tie to the parent's life.
    int deathSignal = 0;
    bool detach = false;
    int highestFd = 1024;
    bool restoreLimit = false;
    rlimit fileLimit{};
};

// Copies to the lowest free number at or above floor. The copy closes itself on exec; -1 with
// errno on failure.
int MoveAbove(int fd, int floor)
{
    return ::fcntl(fd, F_DUPFD_CLOEXEC, floor);
}

[[noreturn]] void ChildSide(const Plan& plan, int report, pid_t parent)
{
    // Default handling and an empty mask, whatever ours were (all signals are blocked here).
    struct sigaction byDefault{};
    byDefault.sa_handler = SIG_DFL;
    // An ignored signal would stay ignored across the exec, and a handler of ours could run in the
    // child once signals are unblocked, so this must come before the mask is emptied. The calls
    // for SIGKILL and SIGSTOP fail, which does no harm.
    for (int s = 1; s < NSIG; ++s) ::sigaction(s, &byDefault, nullptr);
    // The parent learns of a failure by reading this errno from the report pipe. errno is copied
    // first, as write may change it.
    auto fail = [report] {
        const int code = errno;
        [[maybe_unused]] const ssize_t n = ::write(report, &code, sizeof code);
        ::_exit(127);
    };
    if (plan.detach) {
        // The new session cuts the program off from our terminal. After the second fork it is not
        // the session's leader, so it cannot gain a controlling terminal by opening one.
        if (::setsid() < 0) fail();
        const pid_t again = ::fork();
        if (again < 0) fail();
        if (again > 0) ::_exit(0);  // the go-between ends at once; the program is orphaned
    } else if (::setpgid(0, 0) != 0) {
        fail();
    }
    if (plan.deathSignal != 0) {
        // The tie comes first and the check second. In the other order, a parent ending between
        // the two would go unnoticed and the child would live on.
        if (::prctl(PR_SET_PDEATHSIG, plan.deathSignal) != 0) fail();
        if (::getppid() != parent) ::_exit(127);  // the parent ended before the tie was made
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Above the three standard ones first, so that no dup2 below overwrites a source.
    int sources[3];
    // If one of our standard descriptors was closed, a pipe end may itself be 0, 1 or 2. Were the
    // source for output 0, for example, setting up standard input would destroy it.
    for (int i = 0; i < 3; ++i)
        if ((sources[i] = MoveAbove(plan.fds[i], 10)) < 0) fail();
    const int keep = MoveAbove(report, 10);
    if (keep < 0) fail();
    // dup2 leaves close-on-exec off on the new number, so 0 to 2 survive the exec while the copies
    // from 10 up do not.
    for (int i = 0; i < 3; ++i)
        if (::dup2(sources[i], i) < 0) fail();
    // With the report pipe at 3, everything from 4 up can be closed as one range. Its
    // close-on-exec flag has to be set again, because the closing at exec is what tells the parent
    // of success.
    if (::dup2(keep, 3) < 0) fail();
    report = 3;
    ::fcntl(report, F_SETFD, FD_CLOEXEC);
    // Where the kernel lacks or refuses close_range, the descriptors are closed one by one.
    if (::syscall(SYS_close_range, 4u, ~0u, 0u) != 0)
        for (int fd = 4; fd <= plan.highestFd; ++fd) ::close(fd);
    // Limits are kept across the exec, so the program starts with this one.
    if (plan.restoreLimit && ::setrlimit(RLIMIT_NOFILE, &plan.fileLimit) != 0) fail();
    ::execve(plan.path.c_str(), plan.args.data(), plan.envp.empty() ? environ : plan.envp.data());
    // Reached only when execve failed, since on success it does not return.
    fail();
    ::_exit(127);
}

// Forks and execs; the pid, or -1 with errno. The report pipe tells an exec failure apart.
pid_t Spawn(Plan& plan, int* failure)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        *failure = errno;
        return -1;
    }
    sigset_t all, previous;
    // With all signals blocked across the fork, no handler of ours can run in the child before
    // ChildSide has reset them. The child inherits the full mask and empties it itself.
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) ChildSide(plan, report[1], parent);
    // Saved at once, as the calls that follow may overwrite errno.
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        *failure = forkError;
        return -1;
    }
    if (!plan.detach) ::setpgid(pid, pid);  // also here, so that no kill can miss the group
    int code = 0;
    ssize_t n;
    // Blocks until each write end is closed, ours included, or an error arrives. 0 bytes mean that
    // the exec closed the pipe; sizeof code bytes carry the errno of the step that failed.
    while ((n = ::read(report[0], &code, sizeof code)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    // Two children must be collected here: the go-between of a detached start, and one that failed
    // before its exec. Otherwise they would stay as zombies. A running child is left for Reap.
    if (plan.detach || n == sizeof code) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (n == sizeof code) {
        *failure = code;
        return -1;
    }
    // For a detached start this is the go-between, already collected: only the sign of the number
    // is of use.
    return pid;
}

// A tie to our life is made by the thread that forks: it must outlive the child. One thread of
// the process, started on first use and never ended, does those forks.
void OnSpawnerThread(const std::function<void()>& work)
{
    struct Spawner {
        std::mutex lock;
        std::condition_variable wake;
        // Pointers to closures on the callers' stacks; each caller waits until its job has run.
        std::deque<std::function<void()>*> jobs;
    };
    static Spawner* const spawner = [] {
        auto* s = new Spawner;  // never destroyed: the thread may still wait on it at exit
        std::thread([s] {
            for (;;) {
                std::function<void()>* job;
                {
                    std::unique_lock guard(s->lock);
                    s->wake.wait(guard, [s] { return !s->jobs.empty(); });
                    job = s->jobs.front();
                    s->jobs.pop_front();
                }
                (*job)();
            }
        }).detach();
        return s;
    }();
    std::mutex doneLock;
    std::condition_variable doneWake;
    bool done = false;
    std::function<void()> job = [&] {
        work();
        // Notifying under the lock keeps the caller from waking, returning and destroying doneWake
        // while notify_one is still using it.
        std::lock_guard guard(doneLock);
        done = true;
        doneWake.notify_one();
    };
    {
        std::lock_guard guard(spawner->lock);
        spawner->jobs.push_back(&job);
    }
    spawner->wake.notify_one();
    std::unique_lock guard(doneLock);
    doneWake.wait(guard, [&] { return done; });
}

// The upper bound for closing descriptors one by one: a soft limit of 1024 gives 1024, while an
// unlimited or very large one is cut to 65536 to keep that loop short.
int HighestDescriptor()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 65536)
        return 65536;
    return static_cast<int>(limit.rlim_cur);
}

// The argument list and, when the child's temporary folder is given, an environment of ours
// with that folder in place of our own.
void Prepare(Plan& plan, const std::vector<std::string>& argv, const std::string& tempFolder)
{
    // execve takes pointers to non-const characters for historical reasons but does not write
    // through them.
    for (const auto& a : argv) plan.args.push_back(const_cast<char*>(a.c_str()));
    plan.args.push_back(nullptr);
    plan.restoreLimit = SessionOpenFileLimit(&plan.fileLimit);
    plan.highestFd = HighestDescriptor();
    if (tempFolder.empty()) return;
    // The equals sign belongs to the match: "TMP=" must not catch TMPDIR or a variable such as
    // TMPFILES.
    static const std::string kNames[] = {"TMPDIR=", "TEMP=", "TMP="};
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable(*entry);
        bool replaced = false;
        for (const std::string& name : kNames) replaced = replaced || variable.starts_with(name);
        if (!replaced) plan.environment.emplace_back(variable);
    }
    for (const std::string& name : kNames) plan.environment.push_back(name + tempFolder);
    // Pointers are taken only once the list is complete, because a growing vector moves its
    // strings and short ones keep their characters inside the object.
    for (std::string& variable : plan.environment) plan.envp.push_back(variable.data());
    plan.envp.push_back(nullptr);
}

// Setting -1 makes a second call harmless. A stale number could by then belong to another open
// descriptor.
void CloseFd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

// A name with a slash is checked as given; others are looked for in PATH, first match first. With
// PATH ".:/usr/bin", "ls" can only give "/usr/bin/ls". The result is empty when nothing executable
// is found.
std::string FindProgram(const std::string& name)
{
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty() || folder[0] != '/') continue;  // never the working folder
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

ChildProcess::~ChildProcess() { Kill(); }

// Ends a child still running before starting the next. On each failure the descriptors opened so
// far are closed and no child is left; on success the object holds the pid and our ends of the
// pipes or socket.
bool ChildProcess::Start(const std::vector<std::string>& argv, const ChildOptions& options, std::string* error)
{
    Kill();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (argv.empty()) return fail("no program");
    Plan plan;
    plan.path = FindProgram(argv[0]);
    if (plan.path.empty()) return fail(argv[0] + ": " + std::strerror(ENOENT));
    Prepare(plan, argv, options.tempFolder);
    plan.deathSignal = options.parentDeathSignal;

    // Descriptors handed to the child; ours are closed again after the fork.
    std::vector<int> handed;
    auto closeHanded = [&] {
        for (int fd : handed) ::close(fd);
    };
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) return fail(std::string("/dev/null: ") + std::strerror(errno));
    handed.push_back(null);
    int file = -1;
    if (options.output == ChildOptions::Output::File || options.errors == ChildOptions::Output::File) {
        // Opened once even when both streams go there: the two share one file position, so output
        // and errors follow each other instead of overwriting. A symbolic link as the last part of
        // the path is refused, and a new file is readable by its owner only.
        file = ::open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (file < 0) {
            const std::string why = options.outputFile + ": " + std::strerror(errno);
            closeHanded();
            return fail(why);
        }
        handed.push_back(file);
    }
    plan.fds[0] = plan.fds[1] = plan.fds[2] = null;
    int ours[2] = {-1, -1};
    // The channel takes over standard output, so a capture or file asked for there is dropped.
    // Errors keep their own mode.
    const ChildOptions::Output modes[2] = {options.channel ? ChildOptions::Output::Discard : options.output,
                                           options.errors};
    // 0 is standard output and 1 standard error, hence i + 1 in plan.fds.
    for (int i = 0; i < 2; ++i) {
        if (modes[i] == ChildOptions::Output::File) plan.fds[i + 1] = file;
        if (modes[i] != ChildOptions::Output::Capture) continue;
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            const std::string why = std::strerror(errno);
            closeHanded();
            CloseFd(ours[0]);
            return fail(why);
        }
        ours[i] = ends[0];
        handed.push_back(ends[1]);
        plan.fds[i + 1] = ends[1];
    }
    int channel = -1;
    if (options.channel) {
        int ends[2];
        // A socket carries both directions, so one end serves the child as standard input and
        // output alike.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            const std::string why = std::strerror(errno);
            closeHanded();
            CloseFd(ours[0]);
            CloseFd(ours[1]);
            return fail(why);
        }
        channel = ends[0];
        handed.push_back(ends[1]);
        plan.fds[0] = plan.fds[1] = ends[1];
    }

    int failure = 0;
    pid_t pid = -1;
    if (plan.deathSignal != 0) OnSpawnerThread([&] { pid = Spawn(plan, &failure); });
    else pid = Spawn(plan, &failure);
    // Must happen before waiting: while we held a write end ourselves, the captured pipes would
    // never reach their end.
    closeHanded();
    if (pid < 0) {
        CloseFd(ours[0]);
        CloseFd(ours[1]);
        CloseFd(channel);
        return fail(argv[0] + ": " + std::strerror(failure));
    }
    pid_ = pid;
    // The child has not been collected yet, so its pid cannot have passed to another process.
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));  // -1: waits poll in slices instead
    channel_ = channel;
    pipes_[0] = ours[0];
    pipes_[1] = ours[1];
    // Cleared here and not in CloseDescriptors, so what was captured outlives the end of the
    // child.
    captured_[0].clear();
    captured_[1].clear();
    buffer_.clear();
    exitCode_ = -1;
    return true;
}

// Returns true once there is no child left to wait for, false while it still runs, which only a
// non-blocking call can see. A program ending with exit(3) leaves exitCode_ at 3; one ended by a
// signal leaves -1.
bool ChildProcess::Reap(bool block)
{
    const pid_t pid = pid_.load();
    if (pid <= 0) return true;
    int status = 0;
    pid_t done;
    while ((done = ::waitpid(pid, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
    }
    // An error from waitpid is not 0, so it falls through and the child counts as gone, with
    // exitCode_ unchanged.
    if (done == 0) return false;
    if (done == pid) exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The leader is gone; anything it left behind in its group goes too.
    ::kill(-pid, SIGKILL);
    pid_ = -1;
    CloseFd(pidfd_);
    return true;
}

// Each round waits briefly, reads what has come, tries to collect the child, then checks for a
// stop. An exit seen in the same round wins over both stops, and a cancel wins over the deadline.
// Even a bound of zero gets one round.
ChildProcess::WaitStatus ChildProcess::Wait(std::chrono::milliseconds bound, const std::atomic<bool>* cancel)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        std::vector<pollfd> watched;
        for (int fd : pipes_)
            if (fd >= 0) watched.push_back({fd, POLLIN, 0});
        // Becomes readable when the process ends. The poll lasts at most 50 ms, so that cancel and
        // the deadline are checked while the child is silent.
        if (pidfd_ >= 0) watched.push_back({pidfd_, POLLIN, 0});
        ::poll(watched.data(), watched.size(), 50);
        for (int i = 0; i < 2; ++i) {
            if (pipes_[i] < 0) continue;
            pollfd* entry = nullptr;
            for (auto& w : watched)
                if (w.fd == pipes_[i]) entry = &w;
            // A closed pipe also sets revents, without data; the read then returns 0 and the pipe
            // is closed. Reading one chunk per round from each pipe keeps either from filling up
            // and blocking the child.
            if (!entry || !entry->revents) continue;
            char chunk[65536];
            const ssize_t n = ::read(pipes_[i], chunk, sizeof chunk);
            if (n > 0) captured_[i].append(chunk, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR) CloseFd(pipes_[i]);
        }
        // Reaping also ends what the leader left in its group, so the pipes then reach their end;
        // the exit counts once the output is read to it.
        Reap(false);
        if (!Running() && pipes_[0] < 0 && pipes_[1] < 0) return WaitStatus::Exited;
        const bool stop = cancel && cancel->load();
        if (stop || std::chrono::steady_clock::now() >= deadline) {
            // Output captured up to now is kept.
            Kill();
            return stop ? WaitStatus::Cancelled : WaitStatus::TimedOut;
        }
    }
}

// send may take only part of the data, so the loop goes on from where it stopped; after false,
// part of the line may already have been sent. MSG_NOSIGNAL turns a closed other end into an error
// instead of a SIGPIPE.
bool ChildProcess::WriteLine(const std::string& line)
{
    if (channel_ < 0) return false;
    const std::string data = line + "\n";
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(channel_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Serves lines from buffer_ first and reads only when it holds no full line, so several lines
// arriving together are handed out one per call. Text without a final line feed is not returned as
// a line when the channel ends.
ChildProcess::ReadStatus ChildProcess::ReadLineOnce(std::string* line, std::chrono::milliseconds timeout)
{
    for (;;) {
        const size_t end = buffer_.find('\n');
        // Without a line feed end is npos, so the minimum is the buffer's size and an unfinished
        // line is limited too; with one at position 12 the length checked is 12.
        if (std::min(end, buffer_.size()) > kLineLimit) {
            Kill();
            return ReadStatus::TooLong;
        }
        if (end != std::string::npos) {
            *line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return ReadStatus::Line;
        }
        if (channel_ < 0) return ReadStatus::Closed;
        pollfd p{channel_, POLLIN, 0};
        // The timeout applies to each wait for data and starts anew after a partial line.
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

// Shutting down our sending side gives the child the end of its input, the cue to finish by
// itself. If it does so within the grace time its own exit code is kept; after that Kill ends it,
// and in either case closes the descriptors.
void ChildProcess::Finish(std::chrono::milliseconds grace)
{
    if (channel_ >= 0) ::shutdown(channel_, SHUT_WR);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (Running() && std::chrono::steady_clock::now() < deadline) {
        if (Reap(false)) break;
        pollfd p{pidfd_, POLLIN, 0};
        if (pidfd_ >= 0) ::poll(&p, 1, 20);
        else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Kill();
}

void ChildProcess::SignalKill() const
{
    const pid_t pid = pid_.load();
    // The guard matters: kill with 0 would signal our own process group. Only the signal is sent;
    // collecting the child is left to Reap.
    if (pid > 0) ::kill(-pid, SIGKILL);
}

// The blocking Reap can be relied on to return because SIGKILL cannot be caught or ignored.
// Without a child only the descriptors are closed, so repeated calls do no harm.
void ChildProcess::Kill()
{
    if (pid_ > 0) {
        ::kill(-pid_.load(), SIGKILL);
        ::kill(pid_.load(), SIGKILL);
        Reap(true);
    }
    CloseDescriptors();
}

void ChildProcess::CloseDescriptors()
{
    CloseFd(channel_);
    CloseFd(pipes_[0]);
    CloseFd(pipes_[1]);
    CloseFd(pidfd_);
    buffer_.clear();
}

// When the start fails, started stays false and error says why. The results are copied out before
// the child object goes away.
RunResult Run(const std::vector<std::string>& argv, const ChildOptions& options, std::chrono::milliseconds bound,
              const std::atomic<bool>* cancel)
{
    RunResult result;
    ChildProcess child;
    if (!child.Start(argv, options, &result.error)) return result;
    result.started = true;
    result.status = child.Wait(bound, cancel);
    result.exitCode = child.ExitCode();
    result.output = child.Output();
    result.errors = child.Errors();
    return result;
}

// Returns true only once the exec has gone through: the report pipe is passed on across the second
// fork, so a failure there still reaches us. Nothing is kept to wait for or end the program later.
bool StartDetached(const std::vector<std::string>& argv, std::string* error)
{
    if (argv.empty()) return false;
    Plan plan;
    plan.path = FindProgram(argv[0]);
    if (plan.path.empty()) {
        if (error) *error = argv[0] + ": " + std::strerror(ENOENT);
        return false;
    }
    // It lives on after us: it keeps our temporary folder, the user's.
    Prepare(plan, argv, {});
    plan.detach = true;
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    plan.fds[0] = plan.fds[1] = plan.fds[2] = null;
    int failure = 0;
    const pid_t pid = Spawn(plan, &failure);
    ::close(null);
    if (pid < 0 && error) *error = argv[0] + ": " + std::strerror(failure);
    return pid >= 0;
}

}  // namespace proc
