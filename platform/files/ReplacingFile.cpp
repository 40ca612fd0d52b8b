/*
 * Makes a temporary file, fills it and moves it to its final name. The constructor records a
 * failure in error_, which Write, Reopen and Commit then report through errno. CloseDescriptor and
 * Reopen let a caller switch between the descriptor and the path before Commit. The destructor
 * uses committed_ and temp_ to decide whether a temporary file is left to remove.
 */
#include "platform/files/ReplacingFile.h"

#include "platform/files/PathParts.h"
#include "platform/files/Umask.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

bool FlushFolder(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot flush a folder
    ::close(fd);
    return ok;
}

bool MoveIntoPlace(const std::string& from, const std::string& to, bool replace)
{
    // rename swaps the name in one step, so a reader finds either the old file or the new one.
    if (replace) return ::rename(from.c_str(), to.c_str()) == 0;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two errors mean that the flag is not supported; any other, such as EEXIST, is final.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: a hard link never replaces either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace

// With a umask of 022, 0666 becomes 0644.
mode_t ModeUnderUmask(mode_t mode) { return mode & ~CurrentUmask(); }

ReplacingFile::ReplacingFile(std::string target, mode_t mode, std::string pattern, int suffixLength)
    : target_(std::move(target)), mode_(mode)
{
    if (target_.empty() || target_.back() == '/') {
        error_ = EINVAL;
        return;
    }
    if (pattern.empty()) {
        // "a/b.txt" gives "a/.b.txt.XXXXXX". For a bare name rfind finds nothing, and npos + 1
        // wraps to 0, so the whole name is used. The same folder keeps the rename within one file
        // system.
        pattern = FolderOf(target_) + "." + target_.substr(target_.rfind('/') + 1) + ".XXXXXX";
        suffixLength = 0;
    }
    fd_ = ::mkostemps(pattern.data(), suffixLength, O_CLOEXEC);  // mode 0600 while it is written
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    // Set only after success, so the destructor never removes a file by a pattern that was not
    // filled in.
    temp_ = std::move(pattern);
}

ReplacingFile::~ReplacingFile()
{
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool ReplacingFile::CloseDescriptor()
{
    if (fd_ < 0) return true;
    const int fd = fd_;
    // Cleared before the close, so a failed close cannot lead to a second one.
    fd_ = -1;
    return ::close(fd) == 0;
}

bool ReplacingFile::Reopen()
{
    if (error_ || committed_) {
        errno = error_ ? error_ : EBADF;
        return false;
    }
    // Truncating does not move the write position; without the seek the next write would leave a
    // gap of zeros at the start.
    if (fd_ >= 0) return ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0;
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    return fd_ >= 0;
}

bool ReplacingFile::Write(const void* data, size_t size)
{
    if (fd_ < 0) {
        errno = error_ ? error_ : EBADF;
        return false;
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // A write may take only part: with 60 of 100 bytes taken, the loop goes on with the other
        // 40.
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReplacingFile::Commit(bool replace)
{
    if (error_) {
        errno = error_;
        return false;
    }
    if (committed_) return true;
    // Through the path: a writer may have replaced the temporary file by its name.
    int fd = fd_;
    fd_ = -1;
    if (fd < 0) fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // Mode and contents are settled before the move, so the target never appears with the
    // temporary mode.
    bool ok = fd >= 0 && ::fchmod(fd, mode_) == 0 && ::fsync(fd) == 0;
    // Saved here because the later close and unlink may change errno.
    int why = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (ok && !MoveIntoPlace(temp_, target_, replace)) {
        ok = false;
        why = errno;
    }
    if (!ok) {
        ::unlink(temp_.c_str());
        temp_.clear();
        errno = why;
        return false;
    }
    committed_ = true;
    // The target is already in place, so a failed folder flush does not fail the commit.
    FlushFolder(target_);
    return true;
}

bool WriteFileReplacing(const std::string& target, std::string_view bytes, mode_t mode)
{
    ReplacingFile file(target, mode);
    if (file.Error()) {
        errno = file.Error();
        return false;
    }
    return file.Write(bytes) && file.Commit();
}

}  // namespace files
