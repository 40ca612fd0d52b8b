/*
 * Reads a whole file into a string or replaces a file's contents from a buffer, using POSIX
 * descriptors. Both loops repeat a call interrupted by a signal and keep the errno of a failed
 * read or write across the close.
 */
#include "platform/win/FileContents.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

bool ReadFileContents(const std::string& path, std::string& contents)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string data;
    struct stat info {};
    // The size only saves reallocations; the loop reads to the end whatever it says.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        data.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : 0;
            ::close(fd);
            if (n < 0) {
                errno = error;
                return false;
            }
            // The caller's string changes only on success.
            contents = std::move(data);
            return true;
        }
        data.append(buffer, static_cast<size_t>(n));
    }
}

bool WriteFileContents(const std::string& path, const void* data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    bool ok = true;
    while (ok && size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) {
            // A write may take fewer bytes than asked: after 60 of 100, the next starts at byte 60
            // with 40 left.
            p += n;
            size -= static_cast<size_t>(n);
        }
    }
    const int error = errno;
    // close can report a delayed write error, so its failure counts too.
    const bool closed = ::close(fd) == 0;
    if (!ok) errno = error;
    return ok && closed;
}

}  // namespace win
