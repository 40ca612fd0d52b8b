#include "engine/convert/OutputFile.h"

#include "platform/files/ReplacingFile.h"
#include "platform/process/Leftovers.h"
#include "platform/win/TempFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string_view>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine {
namespace fs = std::filesystem;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string BaseNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

namespace {

std::string ExtensionOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) return {};
    return path.substr(dot);
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// Outputs get the modes the user's other new files get, not those of a private temporary.
mode_t UserMode(bool folder)
{
    return files::ModeUnderUmask(folder ? 0777 : 0666);
}

std::mutex g_reservedLock;
std::set<std::string> g_reserved;

constexpr const char* kJournalPrefix = "outputs-";
constexpr const char* kTempPrefix = ".~";

// The journal of this run: temporary output paths, each ended by a NUL (a path holds any other
// byte). Opened by the first output, after the journals of ended runs are cleared.
class PartialOutputJournal {
public:
    static PartialOutputJournal& Instance()
    {
        static PartialOutputJournal journal;
        return journal;
    }
    void Note(const std::string& temp) const
    {
        if (fd_ < 0) return;
        const std::string entry = temp + '\0';
        [[maybe_unused]] const ssize_t n = ::write(fd_, entry.data(), entry.size());  // one append: whole
    }

private:
    PartialOutputJournal()
    {
        const auto temp = win::TempPath();
        if (!temp) return;
        ClearPartialOutputsOfEndedRuns(*temp);
        path_ = *temp + kJournalPrefix + std::to_string(::getpid()) + ".journal";
        // Locked while this run lives: a run in another process namespace, to which our id looks
        // ended, leaves it alone. A sweep that locked it first removes it; a new one is made then.
        for (int attempt = 0; attempt < 4 && fd_ < 0; ++attempt) {
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
            struct stat info {};
            if (fd_ >= 0 && (::flock(fd_, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd_, &info) != 0 || info.st_nlink == 0))
                ::close(std::exchange(fd_, -1));
        }
    }
    // A run that ends normally has committed or removed every output it began.
    ~PartialOutputJournal()
    {
        if (fd_ < 0) return;
        ::close(std::exchange(fd_, -1));
        ::unlink(path_.c_str());
    }
    std::string path_;
    int fd_ = -1;
};

}  // namespace

void ClearPartialOutputsOfEndedRuns(const std::string& tempFolder)
{
    for (const std::string& journal : proc::LeftoversOfEndedProcesses(tempFolder, kJournalPrefix)) {
        std::error_code error;
        if (!fs::is_regular_file(fs::symlink_status(journal, error))) continue;
        const int lock = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (lock < 0) continue;
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {  // its run lives, elsewhere
            ::close(lock);
            continue;
        }
        std::ifstream in(journal, std::ios::binary);
        for (std::string temp; std::getline(in, temp, '\0');) {
            // Only names of our own pattern: a damaged journal never reaches the user's files.
            const std::string folder = FolderOf(temp);
            if (temp.empty() || temp.front() != '/' || temp.substr(folder.size()).rfind(kTempPrefix, 0) != 0)
                continue;
            // An old output folder set aside for its replacement (".~<name>.XXXXXX.old"): the run
            // ended before the new one took its place, so the old one goes back.
            constexpr std::string_view oldSuffix = ".old";
            const size_t nameLength = temp.size() - folder.size() - std::strlen(kTempPrefix);
            if (temp.ends_with(oldSuffix) && nameLength > oldSuffix.size() + 7) {
                const std::string destination =
                    folder + temp.substr(folder.size() + std::strlen(kTempPrefix), nameLength - oldSuffix.size() - 7);
                if (!Exists(destination) && ::rename(temp.c_str(), destination.c_str()) == 0) continue;
            }
            fs::remove_all(temp, error);  // does not follow links
        }
        in.close();
        ::unlink(journal.c_str());
        ::close(lock);
    }
}

std::string ReserveFreeName(const std::string& stem, const std::string& ext, int first)
{
    std::lock_guard guard(g_reservedLock);
    for (int n = first;; ++n) {
        std::string candidate = stem + "-" + std::to_string(n) + ext;
        if (!Exists(candidate) && g_reserved.insert(candidate).second) return candidate;
    }
}

OutputFile::OutputFile(std::string destination, bool folder, mode_t widest) : destination_(std::move(destination)), folder_(folder)
{
    const std::string dir = FolderOf(destination_);
    struct stat info;
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        status_ = Failure(kConversionWriteFailed, "the output folder " + dir + " does not exist");
        return;
    }
    const std::string ext = folder_ ? std::string() : ExtensionOf(destination_);
    std::string name = destination_.substr(dir.size());
    name.resize(name.size() - ext.size());
    std::string pattern = dir + kTempPrefix + name + ".XXXXXX" + ext;
    int made = -1;
    if (folder_) {
        made = ::mkdtemp(pattern.data()) ? 0 : -1;
    } else {
        file_ = std::make_unique<files::ReplacingFile>(destination_, UserMode(false) & widest, pattern, static_cast<int>(ext.size()));
        // The engines write the temporary output by its name.
        made = file_->Error() == 0 && file_->CloseDescriptor() ? 0 : -1;
        if (made < 0) errno = file_->Error();
        else pattern = file_->TempPath();
    }
    if (made < 0) {
        status_ = Failure(kConversionWriteFailed,
                          "the output cannot be written in " + dir + ": " + std::strerror(errno));
        return;
    }
    temp_ = pattern;
    PartialOutputJournal::Instance().Note(temp_);
}

OutputFile::~OutputFile()
{
    {
        std::lock_guard guard(g_reservedLock);
        g_reserved.erase(destination_);
    }
    if (committed_ || temp_.empty()) return;
    std::error_code ignored;
    fs::remove_all(temp_, ignored);  // does not follow links
}

ConversionStatus OutputFile::Commit(bool mayBeEmpty)
{
    if (!status_.ok()) return status_;
    std::error_code error;
    const auto size = folder_ ? 1 : fs::file_size(temp_, error);
    if (error || (size == 0 && !mayBeEmpty)) return Failure(kConversionWriteFailed, "the engine wrote no output");
    if (folder_) ::chmod(temp_.c_str(), UserMode(true));
    if (folder_ && Exists(destination_)) {
        // A folder cannot be renamed over one that holds files: the two trade places, and the old
        // one, now under the temporary name, goes once the new one is in place.
        std::string old = temp_;
        if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, destination_.c_str(), RENAME_EXCHANGE) != 0) {
            if (errno != EINVAL && errno != ENOSYS)
                return Failure(kConversionWriteFailed,
                               "the old output " + destination_ + " cannot be replaced: " + std::strerror(errno));
            // No exchange on this file system: the old one steps aside, and comes back when the
            // new one cannot take its place.
            old = temp_ + ".old";
            PartialOutputJournal::Instance().Note(old);
            if (::rename(destination_.c_str(), old.c_str()) != 0)
                return Failure(kConversionWriteFailed,
                               "the old output " + destination_ + " cannot be replaced: " + std::strerror(errno));
            if (::rename(temp_.c_str(), destination_.c_str()) != 0) {
                const int why = errno;
                ::rename(old.c_str(), destination_.c_str());
                return Failure(kConversionWriteFailed,
                               "the output " + destination_ + " cannot be written: " + std::strerror(why));
            }
        }
        committed_ = true;
        fs::remove_all(old, error);
        return ConversionStatus::Ok();
    }
    if (folder_) {
        if (::rename(temp_.c_str(), destination_.c_str()) != 0)
            return Failure(kConversionWriteFailed, "the output " + destination_ + " cannot be written: " + std::strerror(errno));
        committed_ = true;
        return ConversionStatus::Ok();
    }
    if (!file_->Commit())
        return Failure(kConversionWriteFailed, "the output " + destination_ + " cannot be written: " + std::strerror(errno));
    committed_ = true;
    return ConversionStatus::Ok();
}

}  // namespace engine
