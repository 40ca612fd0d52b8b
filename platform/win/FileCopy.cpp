#include "platform/win/FileCopy.h"

#include "platform/files/ReplacingFile.h"

#include "platform/win/LastError.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
constexpr size_t kChunk = 256 * 1024;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

HANDLE asHandle(int fd) {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd));
}

bool cancelled(BOOL* cancel) {
    return cancel && std::atomic_ref<BOOL>(*cancel).load(std::memory_order_relaxed) != 0;
}

}  // namespace

BOOL CopyFileExA(const char* existingFileName, const char* newFileName, LPPROGRESS_ROUTINE progressRoutine,
                 LPVOID data, BOOL* cancel, DWORD copyFlags) {
    auto fail = [](DWORD code) {
        SetLastError(code);
        return FALSE;
    };
    if (!existingFileName || !newFileName || !*newFileName)
        return fail(ERROR_INVALID_PARAMETER);
    if (cancelled(cancel))
        return fail(ERROR_REQUEST_ABORTED);

    // Only regular files: opening a pipe or a device could block or never end.
    struct stat named {};
    if (::stat(existingFileName, &named) == 0 && !S_ISREG(named.st_mode))
        return fail(ERROR_ACCESS_DENIED);
    Descriptor source(::open(existingFileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (source.get() < 0)
        return fail(win::ErrorFromErrno(errno));
    struct stat sourceInfo {};
    if (::fstat(source.get(), &sourceInfo) != 0)
        return fail(win::ErrorFromErrno(errno));
    if (!S_ISREG(sourceInfo.st_mode))
        return fail(ERROR_ACCESS_DENIED);

    const bool failIfExists = (copyFlags & COPY_FILE_FAIL_IF_EXISTS) != 0;
    struct stat targetInfo {};
    if (::lstat(newFileName, &targetInfo) == 0) {
        if (failIfExists)
            return fail(ERROR_FILE_EXISTS);
        if (S_ISDIR(targetInfo.st_mode))
            return fail(ERROR_ACCESS_DENIED);
        if (S_ISREG(targetInfo.st_mode) && (targetInfo.st_mode & S_IWUSR) == 0)
            return fail(ERROR_ACCESS_DENIED);
    }

    // The copy keeps the source's permission bits, but never runs as the source's owner or group:
    // the set-user-id and set-group-id bits (and the sticky bit) stay with the source.
    files::ReplacingFile destination(newFileName, sourceInfo.st_mode & 0777);
    if (destination.Error())
        return fail(win::ErrorFromErrno(destination.Error()));
    auto abandon = [&](DWORD code) { return fail(code); };  // the temporary copy goes with `destination`

    const LONGLONG total = sourceInfo.st_size;
    LONGLONG transferred = 0;
    auto report = [&](DWORD reason) -> bool {
        if (!progressRoutine)
            return true;
        const DWORD answer = progressRoutine(total, transferred, total, transferred, 1, reason,
                                             asHandle(source.get()), asHandle(destination.Descriptor()), data);
        if (answer == PROGRESS_CANCEL || answer == PROGRESS_STOP)
            return false;
        if (answer == PROGRESS_QUIET)
            progressRoutine = nullptr;
        return true;
    };

    if (!report(CALLBACK_STREAM_SWITCH))
        return abandon(ERROR_REQUEST_ABORTED);
    std::vector<char> buffer(kChunk);
    for (;;) {
        if (cancelled(cancel))
            return abandon(ERROR_REQUEST_ABORTED);
        const ssize_t got = ::read(source.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return abandon(win::ErrorFromErrno(errno));
        }
        if (got == 0)
            break;
        if (!destination.Write(buffer.data(), static_cast<size_t>(got)))
            return abandon(win::ErrorFromErrno(errno));
        transferred += got;
        if (!report(CALLBACK_CHUNK_FINISHED))
            return abandon(ERROR_REQUEST_ABORTED);
    }
    if (cancelled(cancel))
        return abandon(ERROR_REQUEST_ABORTED);

    const timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
    ::futimens(destination.Descriptor(), times);
    if (!destination.Commit(!failIfExists)) {
        const int error = errno;
        return fail(error == EEXIST ? ERROR_FILE_EXISTS : win::ErrorFromErrno(error));
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
