#include "platform/crash/FaultHandler.h"

#include "platform/process/OpenFileLimit.h"

#include <boost/stacktrace/safe_dump_to.hpp>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <typeinfo>

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

extern char** environ;

namespace crash {

namespace {

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kMaxFrames = 128;
constexpr size_t kStackBytes = 32 * 1024;

// What the handler reads: built before any fault, never changed while armed.
struct ArmedState {
    HandOff handOff;
    std::vector<std::string> writerArgs;
    std::vector<char*> writerArgv;
    std::vector<char*> reportArgv;
    std::vector<char*> restartArgv;
    // The open-file limit the session gave the program, for the programs started here.
    bool restoreLimit = false;
    rlimit fileLimit{};
};

ArmedState* armed = nullptr;  // replaced only by Install (the old one is kept: a handler may read it)
std::atomic<bool> enabled{false};
std::atomic<bool> handling{false};
std::atomic<long> handlingThread{0};
std::terminate_handler previousTerminate = nullptr;
char faultMessage[1024];
char altStack[64 * 1024];
struct sigaction previousActions[sizeof kFatalSignals / sizeof kFatalSignals[0]];
// The signal that holds the program's other threads while a fault is reported (0: none).
int freezeSignal = 0;

// Async-signal-safe output into a fixed buffer, flushed to a descriptor.
class Out {
public:
    explicit Out(int fd) : fd_(fd) {}
    ~Out() { Flush(); }
    Out& Text(const char* text)
    {
        while (*text) Char(*text++);
        return *this;
    }
    Out& Bytes(const void* data, size_t size)
    {
        Flush();
        const char* p = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t n = ::write(fd_, p, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return *this;
            p += n;
            size -= static_cast<size_t>(n);
        }
        return *this;
    }
    Out& Dec(long long value)
    {
        char digits[24];
        int n = 0;
        const bool negative = value < 0;
        unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        if (negative) Char('-');
        while (n) Char(digits[--n]);
        return *this;
    }
    Out& Hex(unsigned long long value)
    {
        Text("0x");
        char digits[16];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 15];
            value >>= 4;
        } while (value);
        while (n) Char(digits[--n]);
        return *this;
    }
    Out& Char(char c)
    {
        if (used_ == sizeof buffer_) Flush();
        buffer_[used_++] = c;
        return *this;
    }
    void Flush()
    {
        size_t done = 0;
        while (done < used_) {
            const ssize_t n = ::write(fd_, buffer_ + done, used_ - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        used_ = 0;
    }

private:
    int fd_;
    char buffer_[512];
    size_t used_ = 0;
};

int CreateExclusive(const std::string& path)
{
    if (path.empty()) return -1;
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

const char* SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void CopyFile(Out& out, const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.Bytes(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
}

// The dump: a text header, the memory map and the raw stack bytes after their own header.
void WriteDump(int sig, const siginfo_t* info, const ucontext_t* context, void* const* frames, size_t frameCount)
{
    const int fd = CreateExclusive(armed->handOff.dumpFile);
    if (fd < 0) return;
    {
        Out out(fd);
        out.Text("VPDUMP 1\npid ").Dec(::getpid()).Text("\ntid ").Dec(::syscall(SYS_gettid));
        out.Text("\nsignal ").Dec(sig).Char(' ').Text(SignalName(sig));
        if (info) out.Text("\ncode ").Dec(info->si_code).Text("\naddress ").Hex(reinterpret_cast<uintptr_t>(info->si_addr));
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        out.Text("\ntime ").Dec(now.tv_sec);
        out.Text("\nproduct ").Text(armed->handOff.product.c_str());
        out.Text("\nmessage ");
        for (const char* p = faultMessage; *p; ++p) out.Char(*p == '\n' || *p == '\r' ? ' ' : *p);
        uintptr_t sp = reinterpret_cast<uintptr_t>(&fd);
        if (context) {
#if defined(__x86_64__)
            static const char* const names[] = {"r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15", "rdi",
                                                "rsi", "rbp", "rbx", "rdx", "rax", "rcx", "rsp", "rip"};
            for (int i = 0; i < 17; ++i)
                out.Text("\nregister ").Text(names[i]).Char(' ').Hex(static_cast<unsigned long long>(context->uc_mcontext.gregs[i]));
            sp = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
            for (int i = 0; i < 31; ++i)
                out.Text("\nregister x").Dec(i).Char(' ').Hex(context->uc_mcontext.regs[i]);
            out.Text("\nregister sp ").Hex(context->uc_mcontext.sp).Text("\nregister pc ").Hex(context->uc_mcontext.pc);
            sp = context->uc_mcontext.sp;
#endif
        }
        for (size_t i = 0; i < frameCount; ++i) out.Text("\nframe ").Hex(reinterpret_cast<uintptr_t>(frames[i]));
        out.Text("\nmaps\n");
        CopyFile(out, "/proc/self/maps");
        out.Text("end maps\n");
        // The stack is read through the kernel, so an unmapped page ends the copy instead of
        // faulting again.
        static char stack[kStackBytes];
        struct iovec local = {stack, kStackBytes};
        struct iovec remote = {reinterpret_cast<void*>(sp), kStackBytes};
        ssize_t got = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
        if (got < 0) {
            // A partial copy: up to the end of the page that holds the stack pointer and beyond.
            got = 0;
            for (size_t size = kStackBytes / 2; size >= 4096 && got <= 0; size /= 2) {
                local.iov_len = remote.iov_len = size;
                got = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
            }
            if (got < 0) got = 0;
        }
        out.Text("stack ").Hex(sp).Char(' ').Dec(got).Char('\n');
        out.Bytes(stack, static_cast<size_t>(got));
    }
    ::close(fd);
}

// Holds a thread for good: the program must not go on (a conversion writing outputs, a print
// job) while its fault is reported.
void OnFreeze(int)
{
    for (;;) ::pause();
}

// Holds every other thread of the process, read from /proc/self/task without allocating.
void FreezeOtherThreads(long self)
{
    if (freezeSignal == 0) return;
    const int dir = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    const pid_t pid = ::getpid();
    alignas(8) char entries[4096];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, dir, entries, sizeof entries);
        if (got <= 0) break;
        for (long at = 0; at < got;) {
            // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
            unsigned short length = 0;
            std::memcpy(&length, entries + at + 16, sizeof length);
            const char* name = entries + at + 19;
            long tid = 0;
            bool number = *name != '\0';
            for (const char* c = name; *c; ++c) {
                if (*c < '0' || *c > '9') number = false;
                else tid = tid * 10 + (*c - '0');
            }
            if (number && tid != self) ::syscall(SYS_tgkill, pid, tid, freezeSignal);
            at += length;
        }
    }
    ::close(dir);
}

// fork without the process's fork handlers (they are not safe here), then execve.
pid_t Spawn(char* const* argv)
{
    const pid_t pid = static_cast<pid_t>(::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0));
    if (pid == 0) {
        // A process group of its own, none of the crashed program's descriptors, and a fresh
        // signal state: default actions, nothing blocked.
        ::setpgid(0, 0);
        if (::syscall(SYS_close_range, 3u, ~0u, 0u) != 0)
            for (int fd = 3; fd < 4096; ++fd) ::close(fd);
        for (int sig : kFatalSignals) ::signal(sig, SIG_DFL);
        if (armed->restoreLimit) ::setrlimit(RLIMIT_NOFILE, &armed->fileLimit);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(argv[0], argv, environ);
        ::_exit(127);
    }
    return pid;
}

// Waits for the child; after `seconds` (0 = no limit) it is killed. The exit status, or -1.
int WaitFor(pid_t pid, int seconds)
{
    int status = 0;
    if (seconds <= 0) {
        while (::waitpid(pid, &status, 0) < 0)
            if (errno != EINTR) return -1;
        return status;
    }
    const struct timespec slice = {0, 20 * 1000 * 1000};
    for (long waited = 0; waited < seconds * 50L; ++waited) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) return -1;
        ::nanosleep(&slice, nullptr);
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return -1;
}

void WriteParams()
{
    const int fd = CreateExclusive(armed->handOff.paramsFile);
    if (fd < 0) return;
    Out(fd).Bytes(armed->handOff.paramsText.data(), armed->handOff.paramsText.size());
    ::close(fd);
}

[[noreturn]] void EndProcess(int sig)
{
    if (armed->handOff.after == AfterFault::Restart && !armed->restartArgv.empty()) {
        const pid_t pid = Spawn(armed->restartArgv.data());
        (void)pid;  // the new copy lives on; it is reparented when this one ends
    }
    // Ends the process as the fault would have, so that whoever waits for it sees the signal.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

void HandleFault(int sig, const siginfo_t* info, const ucontext_t* context)
{
    const long self = ::syscall(SYS_gettid);
    if (handling.exchange(true)) {
        // A fault while reporting this one ends at once; another thread's report ends the process.
        if (handlingThread.load() == self) ::_exit(128 + sig);
        for (;;) ::pause();
    }
    handlingThread = self;
    FreezeOtherThreads(self);
    void* frames[kMaxFrames];
    const size_t frameCount = boost::stacktrace::safe_dump_to(0, frames, sizeof frames) ;
    const HandOff& h = armed->handOff;
    if (::mkdir(h.reportFolder.c_str(), 0700) == 0) {
        if (!h.dumpFile.empty()) {
            WriteDump(sig, info, context, frames, frameCount);
            if (!armed->writerArgv.empty()) {
                const pid_t writer = Spawn(armed->writerArgv.data());
                const int status = writer > 0 ? WaitFor(writer, h.writerSeconds) : -1;
                if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    Out(STDERR_FILENO).Text(h.reportFailure.c_str()).Char('\n');
            }
        }
        WriteParams();
    }
    if (!armed->reportArgv.empty()) {
        const pid_t report = Spawn(armed->reportArgv.data());
        const int status = report > 0 ? WaitFor(report, 0) : -1;
        if (report <= 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 127)) {
            Out(STDERR_FILENO).Text(h.reportStartFailure.c_str()).Char('\n');
        }
    }
    EndProcess(sig);
}

void OnSignal(int sig, siginfo_t* info, void* context)
{
    if (!enabled.load()) {
        // Not armed: the previous action, or the default one.
        for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
            if (kFatalSignals[i] != sig) continue;
            ::sigaction(sig, &previousActions[i], nullptr);
        }
        ::raise(sig);
        return;
    }
    HandleFault(sig, info, static_cast<const ucontext_t*>(context));
}

void OnTerminate()
{
    if (enabled.load() && !faultMessage[0]) {
        std::string text = "Unhandled exception";
        if (std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                int status = 0;
                char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
                text += std::string(" ") + (name ? name : typeid(e).name()) + ": " + e.what();
                std::free(name);
            } catch (...) {
            }
        } else {
            text = "std::terminate called";
        }
        SetFaultMessage(text.c_str());
    }
    if (!enabled.load()) {
        if (previousTerminate) previousTerminate();
        std::abort();
    }
    HandleFault(SIGABRT, nullptr, nullptr);
}

std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    if (!argv.empty()) argv.push_back(nullptr);
    return argv;
}

}  // namespace

void SetFaultMessage(const char* text)
{
    size_t n = 0;
    for (; text && text[n] && n + 1 < sizeof faultMessage; ++n) faultMessage[n] = text[n];
    faultMessage[n] = '\0';
}

void Install(const HandOff& handOff)
{
    auto* next = new ArmedState;
    next->handOff = handOff;
    if (!handOff.writerProgram.empty() && !handOff.dumpFile.empty()) {
        next->writerArgs = {handOff.writerProgram, handOff.dumpFile, handOff.logTextFile, handOff.logXmlFile,
                            handOff.screenshotFile};
        for (const std::string& folder : handOff.cleanupFolders) next->writerArgs.push_back(folder);
        next->writerArgv = Pointers(next->writerArgs);
    }
    next->reportArgv = Pointers(next->handOff.reportCommand);
    next->restartArgv = Pointers(next->handOff.restartCommand);
    next->restoreLimit = proc::SessionOpenFileLimit(&next->fileLimit);
    enabled = false;
    armed = next;  // the previous hand-off is leaked on purpose: a handler may still read it

    static bool installed = false;
    if (!installed) {
        installed = true;
        // The first unwind loads the unwinder's library; done here, where that is allowed.
        void* warm[4];
        boost::stacktrace::safe_dump_to(0, warm, sizeof warm);
        stack_t stack {};
        stack.ss_sp = altStack;
        stack.ss_size = sizeof altStack;
        ::sigaltstack(&stack, nullptr);
        for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
            struct sigaction action {};
            action.sa_sigaction = OnSignal;
            action.sa_flags = SA_SIGINFO | SA_ONSTACK;
            sigemptyset(&action.sa_mask);
            ::sigaction(kFatalSignals[i], &action, &previousActions[i]);
        }
        previousTerminate = std::set_terminate(OnTerminate);
        struct sigaction freeze {};
        freeze.sa_handler = OnFreeze;
        sigfillset(&freeze.sa_mask);
        freezeSignal = SIGRTMAX - 1;
        if (::sigaction(freezeSignal, &freeze, nullptr) != 0) freezeSignal = 0;
    }
    enabled = true;
}

void Disarm() { enabled = false; }

bool Armed() { return enabled.load(); }

}  // namespace crash
