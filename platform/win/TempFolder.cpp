#include "platform/win/TempFolder.h"

#include "platform/win/LastError.h"

#include "platform/process/ScratchFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// One attempt at a file name that does not exist yet; -1 with errno EEXIST when it does.
int createExclusive(const std::string& path, unsigned mode) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

unsigned randomNumber() {
    static thread_local std::mt19937 generator{std::random_device{}()};
    return generator();
}
}  // namespace

namespace win {
bool EnsurePrivateFolder(const std::string& folder, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = folder + ": " + why;
        return false;
    };
    if (folder.empty())
        return fail("no folder name");
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fail(std::strerror(errno));
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return fail(std::strerror(errno));
    if (S_ISLNK(info.st_mode))
        return fail("is a symbolic link");
    if (!S_ISDIR(info.st_mode))
        return fail("is not a folder");
    if (info.st_uid != ::geteuid())
        return fail("belongs to another user");
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return fail(std::strerror(errno));
    return true;
}

std::optional<std::string> SystemTempFolder() {
    const char* configured = std::getenv("TMPDIR");
    const std::string folder = configured && *configured ? configured : "/tmp";
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        // The user's own choice, not there yet: made as theirs alone.
        if (!EnsurePrivateFolder(folder))
            return std::nullopt;
    } else if (!S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return withSlash(folder);
}

std::optional<std::string> TempPath() {
    const auto shared = SystemTempFolder();
    if (!shared)
        return std::nullopt;
    std::string folder = proc::RunFolder(*shared);
    if (folder.empty())
        return std::nullopt;
    return folder;
}

std::optional<std::string> CreateTempFile(const std::string& folder, const std::string& prefix) {
    const std::string base = withSlash(folder) + prefix;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char part[16];
        std::snprintf(part, sizeof part, "%08x", randomNumber());
        const std::string path = base + part + ".tmp";
        const int fd = createExclusive(path, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

int CreateFreshFile(const std::string& path, unsigned mode) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            errno = EISDIR;
            return -1;
        }
        if (::unlink(path.c_str()) != 0)
            return -1;
    }
    return createExclusive(path, mode);
}
}  // namespace win

DWORD GetTempPathA(DWORD bufferLength, char* buffer) {
    const auto folder = win::TempPath();
    if (!folder) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    const DWORD length = static_cast<DWORD>(folder->size());
    if (!buffer || bufferLength < length + 1)
        return length + 1;
    std::memcpy(buffer, folder->c_str(), length + 1);
    SetLastError(ERROR_SUCCESS);
    return length;
}

UINT GetTempFileNameA(const char* pathName, const char* prefix, UINT unique, char* tempFileName) {
    if (!pathName || !tempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string base = withSlash(pathName) + std::string(prefix ? prefix : "").substr(0, 3);
    auto nameFor = [&](UINT number) {
        char part[16];
        std::snprintf(part, sizeof part, "%X.tmp", number & 0xFFFFu);
        return base + part;
    };
    auto deliver = [&](const std::string& name, UINT number) -> UINT {
        if (name.size() + 1 > static_cast<size_t>(MAX_PATH)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        std::memcpy(tempFileName, name.c_str(), name.size() + 1);
        SetLastError(ERROR_SUCCESS);
        return number;
    };
    if (unique != 0)
        return deliver(nameFor(unique), unique);
    if (base.size() + 10 > static_cast<size_t>(MAX_PATH)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const UINT start = randomNumber() & 0xFFFFu;
    for (UINT i = 0; i < 0xFFFFu; ++i) {
        const UINT number = (start + i) % 0xFFFFu + 1;  // 1 .. 65535, never 0
        const std::string name = nameFor(number);
        const int fd = createExclusive(name, 0600);
        if (fd >= 0) {
            ::close(fd);
            return deliver(name, number);
        }
        if (errno != EEXIST) {
            SetLastError(win::ErrorFromErrno(errno));
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
