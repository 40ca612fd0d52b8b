#include "platform/win/Files.h"

#include "platform/win/LastError.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
BOOL fail(int error) {
    SetLastError(win::ErrorFromErrno(error));
    return FALSE;
}

BOOL failWith(DWORD code) {
    SetLastError(code);
    return FALSE;
}

bool hiddenName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    return name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}
}  // namespace

DWORD GetFileAttributesA(const char* path) {
    struct stat info {};
    if (!path || ::lstat(path, &info) != 0) {
        SetLastError(win::ErrorFromErrno(path ? errno : EINVAL));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISLNK(info.st_mode)) {
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        struct stat target {};
        if (::stat(path, &target) == 0 && S_ISDIR(target.st_mode))
            attributes |= FILE_ATTRIBUTE_DIRECTORY;
    } else if (S_ISDIR(info.st_mode)) {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    } else {
        attributes |= FILE_ATTRIBUTE_ARCHIVE;
    }
    if (!S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (hiddenName(path))
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

BOOL DeleteFileA(const char* path) {
    struct stat info {};
    if (!path || ::lstat(path, &info) != 0)
        return fail(path ? errno : EINVAL);
    if (S_ISDIR(info.st_mode))
        return failWith(ERROR_ACCESS_DENIED);
    if (!S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0)
        return failWith(ERROR_ACCESS_DENIED);
    if (::unlink(path) != 0)
        return fail(errno);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL RemoveDirectoryA(const char* path) {
    struct stat info {};
    if (!path || ::lstat(path, &info) != 0)
        return fail(path ? errno : EINVAL);
    if (!S_ISDIR(info.st_mode))
        return failWith(ERROR_DIRECTORY);
    if (::rmdir(path) != 0)
        return fail(errno);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetDiskFreeSpaceExA(const char* path, ULONGLONG* freeBytesAvailableToCaller, ULONGLONG* totalBytes,
                         ULONGLONG* totalFreeBytes) {
    struct statvfs info {};
    if (!path || ::statvfs(*path ? path : ".", &info) != 0)
        return fail(path ? errno : EINVAL);
    const ULONGLONG unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    if (freeBytesAvailableToCaller)
        *freeBytesAvailableToCaller = static_cast<ULONGLONG>(info.f_bavail) * unit;
    if (totalBytes)
        *totalBytes = static_cast<ULONGLONG>(info.f_blocks) * unit;
    if (totalFreeBytes)
        *totalFreeBytes = static_cast<ULONGLONG>(info.f_bfree) * unit;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
