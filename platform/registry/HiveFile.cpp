#include "platform/registry/HiveFile.h"

#include "platform/files/ReplacingFile.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win::hive {

namespace {

// A damaged hive file is told here, beside the report the program shows its user.
Q_LOGGING_CATEGORY(lcRegistry, "vellumport.registry", QtWarningMsg)

// Creates the folder and its parents; new ones are private unless the hive is for everyone.
bool MakeFolders(const std::string& folder, mode_t hiveMode)
{
    const mode_t folderMode = (hiveMode & 0044) ? 0755 : 0700;
    if (folder.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        partial = folder.substr(0, pos);
        if (partial.empty()) continue;
        if (mkdir(partial.c_str(), folderMode) == 0)
            chmod(partial.c_str(), folderMode);  // whatever the umask
        else if (errno != EEXIST)
            return false;
    }
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

LONG ErrorFromErrno(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_WRITE_FAULT;
    }
}

bool ReadWhole(const std::string& path, std::string& text, int& err)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    text.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

// An exclusive lock on <folder>/<file>.lock, released when the object ends.
class FileLock {
public:
    // A lock that is only tried gives up at once when another writer holds it, and is not
    // had when no writer ever made the lock file.
    explicit FileLock(const std::string& path, mode_t mode, bool tryOnly = false)
    {
        fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (tryOnly ? 0 : O_CREAT), mode);
        if (fd_ < 0) {
            err_ = errno;
            return;
        }
        // A lock file left private by an older writer becomes what the hive is.
        if (!tryOnly) fchmod(fd_, mode);
        while (flock(fd_, tryOnly ? LOCK_EX | LOCK_NB : LOCK_EX) != 0) {
            if (errno != EINTR) {
                err_ = errno;
                close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~FileLock()
    {
        if (fd_ >= 0) close(fd_);  // closing drops the lock
    }
    bool Held() const { return fd_ >= 0; }
    int Error() const { return err_; }

private:
    int fd_ = -1;
    int err_ = 0;
};

// Whether name is one of the temporary files Write makes for fileName: "." fileName "." and
// six letters or digits.
bool IsTemporaryOf(const std::string& name, const std::string& fileName)
{
    const std::string prefix = "." + fileName + ".";
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

// What MoveAside found, until the program asks for it.
std::mutex& ReportsLock()
{
    static std::mutex lock;
    return lock;
}
std::vector<std::string>& Reports()
{
    static std::vector<std::string> reports;
    return reports;
}

void AddReport(std::string report)
{
    std::lock_guard guard(ReportsLock());
    Reports().push_back(std::move(report));
}

// A hive that cannot be read is tried again on every read: it is noted once until taken.
std::vector<std::string>& UnreadableReports()
{
    static std::vector<std::string> reports;
    return reports;
}

void AddUnreadableReport(const std::string& path, int err)
{
    std::string report = path + ": " + std::strerror(err);
    std::lock_guard guard(ReportsLock());
    std::vector<std::string>& reports = UnreadableReports();
    if (std::find(reports.begin(), reports.end(), report) == reports.end()) reports.push_back(std::move(report));
}
}  // namespace

// Exact, whatever the umask of the installer: the machine's hives serve every user, as the
// program files an install writes do.
mode_t HiveFile::Mode() const { return everyone_ ? 0644 : 0600; }

void HiveFile::RemoveStaleTemporaries(const std::string& folder) const
{
    // Called with the hive's lock held: every writer makes its temporary under that lock, so
    // any temporary still there is left from a writer that died mid-save.
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir)) {
        struct stat st;
        if (IsTemporaryOf(entry->d_name, fileName_) && fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == geteuid())
            stale.push_back(entry->d_name);
    }
    for (const std::string& name : stale) unlinkat(dirFd, name.c_str(), 0);
    closedir(dir);  // closes dirFd too
}

HiveFile::Stamp HiveFile::StampOf(const std::string& path)
{
    Stamp s;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = static_cast<unsigned long long>(st.st_size);
    s.mtimeSec = st.st_mtim.tv_sec;
    s.mtimeNsec = st.st_mtim.tv_nsec;
    s.ctimeSec = st.st_ctim.tv_sec;
    s.ctimeNsec = st.st_ctim.tv_nsec;
    return s;
}

bool HiveFile::MoveAside(const std::string& path, const Stamp& parsed, const std::string& why, bool locked)
{
    std::unique_ptr<FileLock> lock;
    if (!locked) lock = std::make_unique<FileLock>(path + ".lock", Mode());
    // A writer may have replaced the file while the lock was awaited: that one is not damaged.
    if (!(StampOf(path) == parsed)) return false;
    char stamp[32];
    time_t now = time(nullptr);
    struct tm tmNow;
    gmtime_r(&now, &tmNow);
    strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tmNow);
    std::string aside = path + ".damaged-" + stamp;
    for (int i = 1; access(aside.c_str(), F_OK) == 0; ++i)
        aside = path + ".damaged-" + stamp + "-" + std::to_string(i);
    if (rename(path.c_str(), aside.c_str()) == 0) {
        AddReport(path + " (" + why + "), kept as " + aside);
        qCWarning(lcRegistry, "the registry file %s is damaged (%s); it was kept as %s and the "
                  "settings in it start again from their defaults.",
                  path.c_str(), why.c_str(), aside.c_str());
    } else {
        AddReport(path + " (" + why + ")");
        qCWarning(lcRegistry, "the registry file %s is damaged (%s) and could not be moved aside "
                  "(%s); its settings are read as defaults.",
                  path.c_str(), why.c_str(), std::strerror(errno));
    }
    return true;
}

bool HiveFile::Refresh(const std::string& folder, bool locked)
{
    const std::string path = folder + "/" + fileName_;
    for (int attempt = 0; attempt < 3; ++attempt) {
        Stamp stamp = StampOf(path);
        if (cacheValid_ && cachePath_ == path && stamp == cacheStamp_) return true;
        cache_ = Key{};
        cachePath_ = path;
        cacheStamp_ = stamp;
        cacheValid_ = true;
        if (!stamp.exists) return true;
        std::string text;
        int err = 0;
        if (!ReadWhole(path, text, err)) {
            if (err == ENOENT) continue;  // replaced between stat and open
            AddUnreadableReport(path, err);
            cacheValid_ = false;  // unreadable: defaults now, try again next time
            return false;
        }
        std::string why;
        if (Parse(text, cache_, &why)) {
            // The file may have been replaced after stat; the next call checks again.
            if (!(StampOf(path) == stamp)) cacheValid_ = false;
            return true;
        }
        // Another process may have replaced the file since it was read: only a file that
        // is still the one read is damaged.
        cache_ = Key{};
        if (!(StampOf(path) == stamp)) continue;
        if (!MoveAside(path, stamp, why, locked)) continue;
        cacheStamp_ = StampOf(path);
        return true;
    }
    // The file kept changing under us: defaults for now, read again next time.
    cache_ = Key{};
    cacheValid_ = false;
    return false;
}

LONG HiveFile::Read(const std::string& folder, const std::function<LONG(const Key&)>& f)
{
    std::lock_guard guard(mutex_);
    const std::string path = folder + "/" + fileName_;
    if (cachePath_ != path && !readOnly_) {
        // First read of this hive: clear what a dead writer left, unless a writer is at work.
        FileLock lock(path + ".lock", Mode(), true);
        if (lock.Held()) RemoveStaleTemporaries(folder);
    }
    Refresh(folder, false);
    return f(cache_);
}

LONG HiveFile::Write(const std::string& folder, const std::function<LONG(Key&, bool&)>& f)
{
    std::lock_guard guard(mutex_);
    if (readOnly_) return ERROR_ACCESS_DENIED;
    if (!MakeFolders(folder, Mode())) return ErrorFromErrno(errno);
    const std::string path = folder + "/" + fileName_;
    FileLock lock(path + ".lock", Mode());
    if (!lock.Held()) return ErrorFromErrno(lock.Error());
    RemoveStaleTemporaries(folder);

    cacheValid_ = false;  // re-read whatever the file holds now
    if (!Refresh(folder, true)) {
        // A hive that exists but cannot be read is never overwritten with a nearly empty one.
        cacheValid_ = false;
        return ERROR_ACCESS_DENIED;
    }
    bool changed = true;
    LONG result = f(cache_, changed);
    if (result != ERROR_SUCCESS || !changed) {
        cacheValid_ = false;
        return result;
    }

    // Its temporary file is the hidden ".<hive>.XXXXXX" that RemoveStaleTemporaries knows.
    if (!files::WriteFileReplacing(path, Serialize(cache_), Mode())) {
        cacheValid_ = false;
        return ErrorFromErrno(errno);
    }
    cacheStamp_ = StampOf(path);
    cachePath_ = path;
    cacheValid_ = true;
    return ERROR_SUCCESS;
}

void HiveFile::SetReadOnly(bool readOnly)
{
    std::lock_guard guard(mutex_);
    readOnly_ = readOnly;
}

}  // namespace win::hive

namespace win {
std::vector<std::string> TakeDamagedHiveReports()
{
    std::lock_guard guard(hive::ReportsLock());
    return std::exchange(hive::Reports(), {});
}

std::vector<std::string> TakeUnreadableHiveReports()
{
    std::lock_guard guard(hive::ReportsLock());
    return std::exchange(hive::UnreadableReports(), {});
}
}  // namespace win
