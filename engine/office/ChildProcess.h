// A child process started from an argument list (never through a shell), in a process group of
// its own so that it can be ended together with everything it started. Its standard input and
// output are one local socket: lines go in and come out; stderr goes to /dev/null.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace engine {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();  // kills the group when still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Start(const std::vector<std::string>& argv, std::string* error);
    bool Running() const { return pid_ > 0; }

    // Writes one line (a '\n' is added); false when the child is gone.
    bool WriteLine(const std::string& line);

    enum class ReadStatus { Line, Timeout, Closed };
    // Waits at most `timeout` for the next whole line; `wake`, when given, is polled every
    // slice of `slice` and ends the wait with Timeout when it returns true.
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
    // Only signals the group to end, and may be called from any thread while another one
    // waits on the child: that one then sees the channel close.
    void SignalKill() const;

private:
    ReadStatus ReadLineOnce(std::string* line, std::chrono::milliseconds timeout);

    std::atomic<pid_t> pid_{-1};
    int channel_ = -1;
    std::string buffer_;
};

}  // namespace engine
