// Whether a reader opens its file close-on-exec. The reader is given a FIFO: it blocks there,
// with its descriptor open, until this side has looked at the descriptor's flags and written.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace readerfd {

// The open flags of this process's descriptor for `path` other than `except`, or nothing.
inline std::optional<long> FlagsOfOtherDescriptor(const std::string& path, int except)
{
    for (int fd = 0; fd < 1024; ++fd) {
        if (fd == except) continue;
        char target[PATH_MAX];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0 || std::string(target, static_cast<size_t>(n)) != path) continue;
        std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
        std::string key;
        while (info >> key)
            if (key == "flags:") {
                std::string octal;
                info >> octal;
                return std::stol(octal, nullptr, 8);
            }
    }
    return std::nullopt;
}

// Runs `read` on a thread against the FIFO `fifo` (made here) and feeds it `content`; true when
// the reader's descriptor was close-on-exec.
inline bool ReadsCloseOnExec(const std::string& fifo, const std::string& content, const std::function<void()>& read)
{
    if (::mkfifo(fifo.c_str(), 0600) != 0) {
        ADD_FAILURE() << "no FIFO at " << fifo;
        return false;
    }
    std::thread reader(read);
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);  // returns once the reader opened
    std::optional<long> flags;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(flags = FlagsOfOtherDescriptor(fifo, writer)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    if (writer >= 0) {
        (void)!::write(writer, content.data(), content.size());
        ::close(writer);
    }
    reader.join();
    ::unlink(fifo.c_str());
    EXPECT_TRUE(flags.has_value()) << "the reader never opened " << fifo;
    return flags && (*flags & O_CLOEXEC) != 0;
}

}  // namespace readerfd
