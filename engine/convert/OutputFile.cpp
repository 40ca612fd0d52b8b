#include "engine/convert/OutputFile.h"

#include "engine/ExternalTool.h"
#include "engine/convert/EndedRuns.h"
#include "engine/convert/OutputReadBack.h"
#include "platform/files/ReplacingFile.h"
#include "platform/win/TempFolder.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace engine {
namespace fs = std::filesystem;

std::string BaseNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

std::string ExtensionOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) return {};
    return path.substr(dot);
}

namespace {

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

// The journal of a run, in its private temporary folder.
constexpr const char* kJournalName = "outputs.journal";
constexpr const char* kTempPrefix = ".~";
// Random part of a temporary name, with its dot.
constexpr size_t kRandomPart = 7;
// An old output folder set aside for its replacement is its temporary name with this suffix.
constexpr std::string_view kOldSuffix = ".old";
// In a journal, the destination an old output folder goes back to, just before its entry.
constexpr char kDestinationMark = '=';

// What is ours to act on in the shared temporary folder and beside outputs: a file of another
// user's, or one others may have written into, is left alone.
bool OwnedByUs(const struct stat& info) { return info.st_uid == ::geteuid(); }

// The journal of this run: temporary output paths, each ended by a NUL (a path holds any other
// byte); an old output folder set aside comes after '=' and the destination it goes back to.
// Opened by the first output, once what ended runs left is cleared.
class PartialOutputJournal {
public:
    static PartialOutputJournal& Instance()
    {
        static PartialOutputJournal journal;
        return journal;
    }
    void Note(const std::string& temp) const { Append(temp + '\0'); }
    // An old output folder set aside, with the destination it goes back to.
    void NoteOld(const std::string& old, const std::string& destination) const
    {
        Append(kDestinationMark + destination + '\0' + old + '\0');
    }

private:
    PartialOutputJournal()
    {
        const auto temp = win::TempPath();
        if (!temp) return;
        ClearEndedRuns();
        // In the run's own folder, where no other user can have put anything.
        path_ = *temp + kJournalName;
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    }
    // A run that ends normally has committed or removed every output it began.
    ~PartialOutputJournal()
    {
        if (fd_ < 0) return;
        ::close(std::exchange(fd_, -1));
        ::unlink(path_.c_str());
    }
    void Append(const std::string& entries) const
    {
        if (fd_ < 0) return;
        [[maybe_unused]] const ssize_t n = ::write(fd_, entries.data(), entries.size());  // one append: whole
    }
    std::string path_;
    int fd_ = -1;
};


// The entries of a journal of ended runs, read through the descriptor that was checked.
std::vector<std::string> JournalEntries(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    std::vector<std::string> entries;
    for (size_t from = 0, end; (end = text.find('\0', from)) != std::string::npos; from = end + 1)
        entries.push_back(text.substr(from, end - from));
    return entries;
}

// The destination of an old output folder named after it (".~<name>.XXXXXX.old").
std::string DestinationByName(const std::string& old)
{
    const std::string folder = FolderOf(old);
    const size_t nameLength = old.size() - folder.size() - std::strlen(kTempPrefix);
    if (!old.ends_with(kOldSuffix) || nameLength <= kOldSuffix.size() + kRandomPart) return {};
    return folder + old.substr(folder.size() + std::strlen(kTempPrefix), nameLength - kOldSuffix.size() - kRandomPart);
}

}  // namespace

void ClearPartialOutputsOfEndedRun(const std::string& runFolder)
{
    const std::string journal = runFolder + (runFolder.ends_with('/') ? "" : "/") + kJournalName;
    const int in = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (in < 0) return;
    // Only a journal this user wrote and nobody else could have: it names what is removed.
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode) || !OwnedByUs(info) || (info.st_mode & 077) != 0) {
        ::close(in);
        return;
    }
    std::string noted;  // the destination noted for the next old output folder
    for (const std::string& entry : JournalEntries(in)) {
        if (!entry.empty() && entry.front() == kDestinationMark) {
            noted = entry.substr(1);
            continue;
        }
        const std::string& temp = entry;
        std::string destination = std::exchange(noted, {});
        // Only names of our own pattern, and only what is ours: a damaged journal never
        // reaches the user's files.
        const std::string folder = FolderOf(temp);
        struct stat left {};
        if (temp.empty() || temp.front() != '/' || temp.substr(folder.size()).rfind(kTempPrefix, 0) != 0 ||
            ::lstat(temp.c_str(), &left) != 0 || !OwnedByUs(left))
            continue;
        // An old output folder set aside for its replacement: the run ended before the new
        // one took its place, so the old one goes back.
        if (temp.ends_with(kOldSuffix)) {
            if (destination.empty() || FolderOf(destination) != folder) destination = DestinationByName(temp);
            if (!destination.empty() && !Exists(destination) && ::rename(temp.c_str(), destination.c_str()) == 0)
                continue;
        }
        std::error_code error;
        fs::remove_all(temp, error);  // does not follow links
    }
    ::unlink(journal.c_str());
    ::close(in);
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
        status_ = Failure(kConversionWriteFailed, Reason("the output folder %1 does not exist", {dir}));
        return;
    }
    const std::string ext = folder_ ? std::string() : ExtensionOf(destination_);
    std::string name = destination_.substr(dir.size());
    name.resize(name.size() - ext.size());
    // A name near the longest a folder takes leaves no room for the temporary name's additions
    // (nor a folder's ".old"): such an output gets a temporary name of the random part alone.
    const size_t additions = std::strlen(kTempPrefix) + kRandomPart + ext.size() + (folder_ ? kOldSuffix.size() : 0);
    if (name.size() + additions > NAME_MAX) name.clear();
    std::string pattern = dir + kTempPrefix + name + (name.empty() ? "XXXXXX" : ".XXXXXX") + ext;
    int made = -1;
    if (folder_) {
        made = ::mkdtemp(pattern.data()) ? 0 : -1;
    } else {
        file_ = std::make_unique<files::ReplacingFile>(destination_, UserMode(false) & widest, pattern, static_cast<int>(ext.size()));
        // The engines write the temporary output by its name.
        made = file_->Error() == 0 && file_->CloseDescriptor() ? 0 : -1;
        if (made < 0 && file_->Error() != 0) errno = file_->Error();  // else the close's own
        if (made == 0) pattern = file_->TempPath();
    }
    if (made < 0) {
        status_ = Failure(kConversionWriteFailed,
                          Reason("the output cannot be written in %1: %2", {dir, Because(WriteFailureReason(errno))}));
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

ConversionStatus OutputFile::CheckWritten(bool mayBeEmpty) const
{
    // A writer that ran out of room may have stopped short and still reported success.
    if (RoomLeftBelow(temp_, 1))
        return Failure(kConversionWriteFailed, Reason("the output %1 cannot be written: %2",
                                                      {destination_, Because(WriteFailureReason(ENOSPC))}));
    std::error_code error;
    if (folder_) {
        // A folder output (a rich HTML page with its pictures): each file reads back as its kind.
        for (const auto& entry : fs::directory_iterator(temp_, error)) {
            const std::string path = entry.path().string();
            if (!entry.is_regular_file(error)) continue;
            if (ConversionStatus status = ReadBackOutput(path, ExtensionOf(path)); !status.ok()) return status;
        }
        if (error)
            return Failure(kConversionWriteFailed,
                           Reason("the output %1 cannot be read back: %2", {destination_, error.message()}));
        return ConversionStatus::Ok();
    }
    const auto size = fs::file_size(temp_, error);
    if (error || (size == 0 && !mayBeEmpty)) return Failure(kConversionWriteFailed, "the engine wrote no output");
    if (copied_ && size != *copied_)
        return Failure(kConversionWriteFailed,
                       Reason("the output %1 is not as long as what was copied into it", {destination_}));
    return size == 0 || copied_ ? ConversionStatus::Ok() : ReadBackOutput(temp_, ExtensionOf(destination_));
}

ConversionStatus OutputFile::CopyIn(const std::string& made)
{
    if (!status_.ok()) return status_;
    if (!file_) return Failure(kConversionWriteFailed, Reason("the output %1 is a folder", {destination_}));
    const int from = ::open(made.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (from < 0 && errno == ENOENT) return Failure(kConversionEngineFailed, "the engine wrote no output");
    if (from < 0)
        return Failure(kConversionWriteFailed,
                       Reason("the temporary folder cannot be read: %1", {Because(WriteFailureReason(errno))}));
    std::vector<char> buffer(1 << 20);
    int why = 0;
    bool readFailed = false;
    if (!file_->Reopen()) why = errno;
    while (why == 0) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = errno;
            readFailed = true;
        }
        if (n <= 0) break;
        if (!file_->Write(buffer.data(), static_cast<size_t>(n))) why = errno;
    }
    ::close(from);
    // The close may report what the writes could not yet (a disk that filled meanwhile).
    if (!file_->CloseDescriptor() && why == 0) why = errno;
    if (readFailed)
        return Failure(kConversionWriteFailed,
                       Reason("the temporary folder cannot be read: %1", {Because(WriteFailureReason(why))}));
    if (why != 0)
        return Failure(kConversionWriteFailed,
                       Reason("the output %1 cannot be written: %2", {destination_, Because(WriteFailureReason(why))}));
    return ConversionStatus::Ok();
}

namespace {
// Moves what the finished output folder `from` holds into the folder `into` that is there already,
// each entry over the one of its name: the rest of that folder is the user's, and stays. 0, or
// the errno of the failure (ENOTDIR or ELOOP: `into` is no folder, or only a link to one).
int MoveEntriesInto(const std::string& from, const std::string& into)
{
    const int target = ::open(into.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (target < 0) return errno;
    DIR* source = ::opendir(from.c_str());
    if (!source) {
        const int why = errno;
        ::close(target);
        return why;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(source))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.emplace_back(entry->d_name);
    int why = 0;
    for (const std::string& name : names) {
        if (::renameat(::dirfd(source), name.c_str(), target, name.c_str()) != 0) {
            why = errno;
            break;
        }
    }
    ::closedir(source);
    ::close(target);
    return why;
}
}  // namespace

ConversionStatus OutputFile::Commit(bool mayBeEmpty, const OutputCheck& check)
{
    if (!status_.ok()) return status_;
    if (ConversionStatus written = CheckWritten(mayBeEmpty); !written.ok()) return written;
    if (check)
        if (ConversionStatus checked = check(temp_); !checked.ok()) return checked;
    std::error_code error;
    if (folder_) ::chmod(temp_.c_str(), UserMode(true));
    if (folder_ && Exists(destination_)) {
        // A folder of that name: the output's files replace their namesakes in it, and whatever
        // else the folder holds was not written by us and stays.
        if (const int why = MoveEntriesInto(temp_, destination_); why != ENOTDIR && why != ELOOP) {
            if (why != 0)
                return Failure(kConversionWriteFailed, Reason("the old output %1 cannot be replaced: %2",
                                                              {destination_, Because(WriteFailureReason(why))}));
            committed_ = true;
            fs::remove_all(temp_, error);  // empty by now
            return ConversionStatus::Ok();
        }
        // Anything else of that name (a file, a link) is replaced as a whole: the two trade
        // places, and the old one, now under the temporary name, goes once the new one is in place.
        std::string old = temp_;
        if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, destination_.c_str(), RENAME_EXCHANGE) != 0) {
            if (errno != EINVAL && errno != ENOSYS)
                return Failure(kConversionWriteFailed, Reason("the old output %1 cannot be replaced: %2",
                                                              {destination_, Because(WriteFailureReason(errno))}));
            // No exchange on this file system: the old one steps aside, and comes back when the
            // new one cannot take its place.
            old = temp_ + std::string(kOldSuffix);
            PartialOutputJournal::Instance().NoteOld(old, destination_);
            if (::rename(destination_.c_str(), old.c_str()) != 0)
                return Failure(kConversionWriteFailed, Reason("the old output %1 cannot be replaced: %2",
                                                              {destination_, Because(WriteFailureReason(errno))}));
            if (::rename(temp_.c_str(), destination_.c_str()) != 0) {
                const int why = errno;
                ::rename(old.c_str(), destination_.c_str());
                return Failure(kConversionWriteFailed, Reason("the output %1 cannot be written: %2",
                                                              {destination_, Because(WriteFailureReason(why))}));
            }
        }
        committed_ = true;
        fs::remove_all(old, error);
        return ConversionStatus::Ok();
    }
    if (folder_) {
        if (::rename(temp_.c_str(), destination_.c_str()) != 0)
            return Failure(kConversionWriteFailed, Reason("the output %1 cannot be written: %2",
                                                          {destination_, Because(WriteFailureReason(errno))}));
        committed_ = true;
        return ConversionStatus::Ok();
    }
    if (!file_->Commit())
        return Failure(kConversionWriteFailed, Reason("the output %1 cannot be written: %2",
                                                      {destination_, Because(WriteFailureReason(errno))}));
    committed_ = true;
    return ConversionStatus::Ok();
}

}  // namespace engine
