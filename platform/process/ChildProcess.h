// The one way this program starts another: from an argument list (never through a shell), with
// only the descriptors asked for (every other one is closed in the child), in a process group of
// its own that is killed as a whole, and always reaped by the object that started it. Every child
// gets the open-file limit the session gave this program, not the one it raised itself to.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace proc {

// The absolute path of `name` found on PATH (a name holding '/' is taken as it is); empty when
// there is no such program.
std::string FindProgram(const std::string& name);

struct ChildOptions {
    enum class Output { Discard, Capture, File };
    // Standard output and standard error; File writes both to `outputFile` (created 0600).
    Output output = Output::Discard;
    Output errors = Output::Discard;
    std::string outputFile;
    // Standard input and output become one local socket read and written by lines (WriteLine,
    // ReadLine); `output` is then ignored.
    bool channel = false;
    // When not 0, the child gets this signal when this process ends, however it ends.
    int parentDeathSignal = 0;
    // When not empty, the child's temporary folder (TMPDIR, TEMP and TMP): a folder of the work
    // it does for us, so that the temporary files it leaves, stopped or not, go with that work.
    // Empty: the child keeps ours.
    std::string tempFolder;
};

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();  // kills the group when still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // argv[0] is a path or a name looked up on PATH. False (with `error`) when it cannot start.
    bool Start(const std::vector<std::string>& argv, const ChildOptions& options, std::string* error);
    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    enum class WaitStatus { Exited, TimedOut, Cancelled };
    // Waits at most `bound` for the end, collecting captured output meanwhile; the group is killed
    // when the bound passes or `cancel` turns true.
    WaitStatus Wait(std::chrono::milliseconds bound, const std::atomic<bool>* cancel = nullptr);
    // After Exited: the exit code, or -1 when a signal ended the child.
    int ExitCode() const { return exitCode_; }
    const std::string& Output() const { return captured_[0]; }
    const std::string& Errors() const { return captured_[1]; }

    // Writes one line (a '\n' is added); false when the child is gone.
    bool WriteLine(const std::string& line);

    // TooLong: the child wrote a line longer than kLineLimit and was ended for it (a child that
    // writes without line breaks would otherwise grow our memory without bound).
    enum class ReadStatus { Line, Timeout, Closed, TooLong };
    static constexpr size_t kLineLimit = 1 << 20;
    // Waits at most `timeout` for the next whole line; `wake` is polled every `slice` and ends
    // the wait with Timeout when it returns true.
    template <typename Wake>
    ReadStatus ReadLine(std::string* line, std::chrono::milliseconds timeout, Wake wake,
                        std::chrono::milliseconds slice = std::chrono::milliseconds(50))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) return ReadStatus::Timeout;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
            const ReadStatus status = ReadLineOnce(line, std::min(left, slice));
            if (status != ReadStatus::Timeout) return status;
            if (wake()) return ReadStatus::Timeout;
        }
    }
    ReadStatus ReadLine(std::string* line, std::chrono::milliseconds timeout)
    {
        return ReadLine(line, timeout, [] { return false; });
    }

    // Closes our end of the channel (the child sees end of input) and waits for the exit; kills
    // the group when it takes longer than `grace`.
    void Finish(std::chrono::milliseconds grace);
    // Ends the whole group at once and reaps the child.
    void Kill();
    // Only signals the group to end; may be called from any thread while another one waits on
    // the child, which then sees the end.
    void SignalKill() const;

private:
    ReadStatus ReadLineOnce(std::string* line, std::chrono::milliseconds timeout);
    bool Reap(bool block);
    void CloseDescriptors();

    std::atomic<pid_t> pid_{-1};
    int pidfd_ = -1;
    int channel_ = -1;
    int pipes_[2] = {-1, -1};  // captured output and errors
    std::string captured_[2];
    std::string buffer_;
    int exitCode_ = -1;
};

// Runs a program to its end within `bound`. Exited with the exit code, or TimedOut / Cancelled
// (the group killed); `error` says why when it did not start (then false).
struct RunResult {
    bool started = false;
    ChildProcess::WaitStatus status = ChildProcess::WaitStatus::Exited;
    int exitCode = -1;
    std::string output;
    std::string errors;
    std::string error;
    bool ok() const { return started && status == ChildProcess::WaitStatus::Exited && exitCode == 0; }
};
RunResult Run(const std::vector<std::string>& argv, const ChildOptions& options, std::chrono::milliseconds bound,
              const std::atomic<bool>* cancel = nullptr);

// Starts a program that lives on after us (a desktop opener): it runs in a session of its own
// and the short-lived go-between that starts it is reaped before this returns.
bool StartDetached(const std::vector<std::string>& argv, std::string* error);

}  // namespace proc
