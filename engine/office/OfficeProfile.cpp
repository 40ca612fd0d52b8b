/*
 * Keeps one prepared LibreOffice profile in a per-user cache folder and hands out copies of it.
 * PrepareProfile has the worker script start the office once on a new folder, moves the result
 * into place as the template and then records a key describing the installed office.
 * CopyPreparedProfile copies the template only while that key still matches, so a changed
 * installation makes the cache count as not ready. Both do their changes under an exclusive lock
 * on a file in the cache, which orders processes and threads alike.
 */
#include "engine/office/OfficeProfile.h"

#include "platform/process/ChildProcess.h"
#include "platform/process/Leftovers.h"
#include "platform/win/TempFolder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTemplate = "template";
constexpr const char* kVersionFile = "version";

// A missing or unreadable file gives an empty string, not an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds the cache folder's lock while it lives; flock serves threads of one process as well,
// since every holder opens the file anew.
class CacheLock {
public:
    // O_CLOEXEC keeps the descriptor out of the worker started under the lock: flock belongs to
    // the open file, so an inherited copy could hold the lock after this object is gone.
    explicit CacheLock(const std::string& cache)
        : fd_(::open((cache + "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~CacheLock()
    {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    CacheLock(const CacheLock&) = delete;
    CacheLock& operator=(const CacheLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_;
};

// Starts the office once on the empty folder `folder` through the worker's preparing mode.
bool Prepare(const OfficeSettings& settings, const std::string& folder, std::string* error)
{
    // Beside the profile, not inside it, so that temporary files do not become part of the
    // template.
    const std::string temp = folder + ".tmp";
    std::error_code ignored;
    fs::create_directories(temp, ignored);
    proc::ChildProcess worker;
    proc::ChildOptions options;
    options.channel = true;
    options.parentDeathSignal = SIGTERM;
    options.tempFolder = temp;
    const std::string pipe = OfficePipeName("vp_prepare_");
    bool ready = false;
    if (worker.Start({settings.python, settings.workerScript, "--soffice", settings.soffice, "--profile",
                      FileUrl(folder), "--pipe", pipe, "--tmp", temp, "--prepare", "1"},
                     options, error)) {
        std::string line;
        if (worker.ReadLine(&line, settings.startBound) == proc::ChildProcess::ReadStatus::Line) {
            // A line that is not JSON parses to an empty object and so counts as not ready, with
            // no reason after the colon.
            const QJsonObject reply = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
            ready = reply.value("ready").toBool();
            if (!ready) *error = "LibreOffice did not prepare its profile: " + reply.value("error").toString().toStdString();
        } else {
            *error = "LibreOffice did not prepare its profile in time";
        }
        worker.Finish(std::chrono::milliseconds(5000));
    }
    fs::remove_all(temp, ignored);
    return ready;
}

// The key must be tested for emptiness: with no version file and no office found, both sides would
// be empty and compare equal.
bool TemplateCurrent(const std::string& cache, const std::string& key)
{
    std::error_code ec;
    return !key.empty() && ReadFile(cache + kVersionFile) == key && fs::is_directory(cache + kTemplate + "/user", ec);
}

}  // namespace

// The result ends in a slash because callers append names directly: /home/u gives
// /home/u/.cache/vellumport/office-profile/. Relative values are passed over; an empty result
// means no cache.
std::string DefaultProfileCache()
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/vellumport/office-profile/";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::string(home) + "/.cache/vellumport/office-profile/";
    return {};
}

std::string OfficeVersionKey(const std::string& soffice)
{
    std::error_code ec;
    // Links are resolved first, since soffice.bin and versionrc are looked for beside the real
    // program.
    const fs::path program = fs::canonical(soffice, ec);
    if (ec) return {};
    const fs::path folder = program.parent_path();
    struct stat st{};
    const fs::path binary = fs::exists(folder / "soffice.bin", ec) ? folder / "soffice.bin" : program;
    if (::stat(binary.c_str(), &st) != 0) return {};
    std::string build;
    std::istringstream versionrc(ReadFile((folder / "versionrc").string()));
    // "buildid=" has 8 characters, so "buildid=abc" gives "abc". Without a versionrc the build
    // stays empty, and path, size and time still tell installations apart.
    for (std::string line; std::getline(versionrc, line);)
        if (line.rfind("buildid=", 0) == 0) build = line.substr(8);
    // The last number is the revision of our preparation: a profile prepared by an older one is
    // prepared again.
    return binary.string() + " " + build + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) +
           " 3\n";
}

bool PreparedProfileReady(const OfficeSettings& settings)
{
    return !settings.profileCache.empty() && TemplateCurrent(settings.profileCache, OfficeVersionKey(settings.soffice));
}

bool PrepareProfile(const OfficeSettings& settings, std::string* error)
{
    const std::string cache = settings.profileCache;
    if (cache.empty()) return false;
    std::error_code ec;
    fs::create_directories(cache, ec);
    if (!win::EnsurePrivateFolder(cache, error)) return false;
    const CacheLock lock(cache);
    if (!lock.Held()) {
        *error = "the profile cache cannot be locked";
        return false;
    }
    const std::string key = OfficeVersionKey(settings.soffice);
    if (TemplateCurrent(cache, key)) return true;  // another program prepared it meanwhile
    // Prepared beside the old one, which goes only once the new one stands. No office process
    // ever runs on these folders: each works on a copy.
    const std::string ready = cache + kTemplate;
    const std::string fresh = cache + "preparing-" + std::to_string(::getpid());
    fs::remove_all(fresh, ec);
    proc::RemoveLeftoverFolders(cache, "preparing-");  // of runs killed while preparing
    if (!Prepare(settings, fresh, error)) {
        fs::remove_all(fresh, ec);
        return false;
    }
    // The version file goes first and is written last: a run killed in between leaves a template
    // without a key, which is not used.
    fs::remove(cache + kVersionFile, ec);
    // A rename cannot replace a folder that still has entries.
    fs::remove_all(ready, ec);
    fs::rename(fresh, ready, ec);
    if (ec) {
        *error = "the prepared profile cannot be kept: " + ec.message();
        fs::remove_all(fresh, ec);
        return false;
    }
    std::ofstream(cache + kVersionFile, std::ios::binary | std::ios::trunc) << key;
    return true;
}

bool CopyPreparedProfile(const OfficeSettings& settings, const std::string& profile, std::string* error)
{
    // A quick test without the lock; it is repeated below because the template may change while
    // waiting. False without an error text means there is nothing to copy.
    if (!PreparedProfileReady(settings)) return false;
    // Under the lock: a new version's profile may be replacing this one.
    const CacheLock lock(settings.profileCache);
    std::error_code ec;
    // The copy does not overwrite, so files left from an earlier profile would make it fail.
    fs::remove_all(profile, ec);
    if (!lock.Held() || !PreparedProfileReady(settings)) return false;
    fs::copy(settings.profileCache + kTemplate, profile, fs::copy_options::recursive, ec);
    if (ec) {
        *error = "the prepared profile cannot be copied: " + ec.message();
        fs::remove_all(profile, ec);
        return false;
    }
    return true;
}

std::string FileUrl(const std::string& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace engine
