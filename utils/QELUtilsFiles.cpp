/*
 * Answers questions about files and folders, copies and deletes folder trees, reads version blocks
 * and formats names and sizes. Two helpers carry most of the file work: listFolder reads one
 * folder into a sorted list, which the recursive walks go through, and firstMatch resolves a path
 * or wildcard for FileExists and FileSize. CopyDirectory checks its arguments and sums the tree
 * before copyTree starts, with a CopyState handed down through the levels for progress.
 * DeleteDirectory refuses the root and leaves the rest to deleteTree. Failures come back as
 * results, and the walks hold no state between calls.
 */
#include "utils/QELUtilsFiles.h"

#include "platform/vcl/SysUtils.h"
#include "platform/win/Files.h"
#include "platform/win/LastError.h"
#include "platform/win/TempFolder.h"
#include "platform/win/VersionInfo.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace QELUTILS {
namespace {

// Link and Other are kept apart from File because the copy recreates a link, while the delete must
// not descend into one.
struct Entry {
    enum Kind { File, Folder, Link, Other };
    std::string name;
    Kind kind;
    int64_t size;  // 0 for folders and links
};

// The entries of a folder but "." and "..", sorted by name. The folder itself is opened without
// following a link unless `followTop`; entries are classified without following links. Nothing
// when the folder cannot be listed.
std::optional<std::vector<Entry>> listFolder(const std::string& folder, bool followTop) {
    // The trailing delimiter has to go: with "link/" the system would resolve the link in spite of
    // O_NOFOLLOW.
    const std::string path = ExcludeTrailingPathDelimiter(folder);
    if (path.empty())
        return std::nullopt;
    // O_DIRECTORY makes the open fail on a plain file, so callers get no list for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followTop ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return std::nullopt;
    DIR* dir = ::fdopendir(fd);
    // fdopendir takes over the descriptor only on success; until then it must be closed here,
    // afterwards closedir does it.
    if (!dir) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<Entry> entries;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        // Looked up relative to the open folder, so the answer stays right even if the folder is
        // renamed during the walk.
        if (::fstatat(::dirfd(dir), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;  // vanished meanwhile
        Entry entry{name, Entry::Other, 0};
        if (S_ISDIR(info.st_mode))
            entry.kind = Entry::Folder;
        else if (S_ISLNK(info.st_mode))
            entry.kind = Entry::Link;
        else if (S_ISREG(info.st_mode))
            entry = {name, Entry::File, static_cast<int64_t>(info.st_size)};
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    // readdir gives no fixed order. Sorting makes the first wildcard match repeatable; the
    // comparison is by bytes, so "B" comes before "a".
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

// Windows wildcards: '*' any run of characters, '?' one character; "*.*" matches every name.
bool wildcardMatch(const char* pattern, const char* name) {
    // The general rule below would demand a dot, and a name such as "README" would fail.
    if (std::string_view(pattern) == "*.*")
        return true;
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (*pattern == '*') {
            // Remembers the star and where its run begins; the run starts out empty and grows only
            // when a later character fails.
            star = pattern++;
            resume = name;
        } else if (star) {
            // Backtracks by letting the last star take one more character. With "*ab" on "aab",
            // the first "a" matches, "b" fails on the second "a", so the run becomes "a" and "ab"
            // then matches the rest.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "a*" accepts "a".
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

// The kind values are what FileExists returns, so they must stay 1 and 2, with 0 left for no
// match.
struct Match {
    int16_t kind;  // 1 file, 2 folder
    int64_t size;
};

// Tries the path literally before treating it as a pattern, so an existing file whose name holds
// "*" or "?" is found as itself. Only the last part may be a pattern; the folder part is used as
// written.
std::optional<Match> firstMatch(const std::string& path) {
    const std::string literal = ExcludeTrailingPathDelimiter(path);
    if (literal.empty())
        return std::nullopt;
    struct stat info {};
    if (::stat(literal.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? Match{2, 0} : Match{1, static_cast<int64_t>(info.st_size)};
    if (::lstat(literal.c_str(), &info) == 0)
        return Match{1, 0};  // a link that leads nowhere
    const std::string pattern = ExtractFileName(literal);
    if (pattern.find_first_of("*?") == std::string::npos)
        return std::nullopt;
    const std::string folder = ExtractFilePath(literal);
    const auto entries = listFolder(folder.empty() ? "." : folder, true);
    if (!entries)
        return std::nullopt;
    for (const auto& entry : *entries) {
        if (!wildcardMatch(pattern.c_str(), entry.name.c_str()))
            continue;
        if (entry.kind == Entry::Folder)
            return Match{2, 0};
        // listFolder does not follow links, so a link is looked up again here; one that leads to a
        // folder counts as a folder, as it does in the literal case.
        if (entry.kind == Entry::Link && ::stat((folder + entry.name).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return Match{2, 0};
        return Match{1, entry.size};
    }
    return std::nullopt;
}

// Shared by all levels of one copy: total is fixed before the start, copied grows after each
// finished file.
struct CopyState {
    LONGLONG total = 0;
    LONGLONG copied = 0;
    LPPROGRESS_ROUTINE routine = nullptr;
};

// Turns one file's progress into the whole tree's; the caller's answer is not used.
DWORD treeProgress(LONGLONG, LONGLONG transferred, LONGLONG streamSize, LONGLONG streamTransferred,
                   DWORD streamNumber, DWORD reason, HANDLE source, HANDLE destination, LPVOID data) {
    auto* state = static_cast<CopyState*>(data);
    // With 1000 bytes from finished files and 200 of the current one, the caller sees 1200 of the
    // total. The stream figures still describe the current file alone.
    if (state->routine)
        state->routine(state->total, state->copied + transferred, streamSize, streamTransferred, streamNumber, reason,
                       source, destination, nullptr);
    return PROGRESS_CONTINUE;
}

// The volatile read makes each call fetch the flag afresh, since the caller may change it while
// the copy runs.
bool cancelled(const BOOL* cancel) {
    return cancel && *const_cast<volatile const BOOL*>(cancel);
}

// Checks the flag itself because no CopyFileExA call is involved that would watch it. The target
// text is copied unchanged, so a relative link is resolved from its new place.
bool copyLink(const std::string& source, const std::string& destination, BOOL* cancel, DWORD copyFlags) {
    if (cancelled(cancel))
        return false;
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(source.c_str(), target.data(), target.size());
    if (length < 0)
        return false;
    // readlink writes no terminating zero; the returned length alone marks the end of the target.
    target.resize(static_cast<size_t>(length));
    struct stat info {};
    if (::lstat(destination.c_str(), &info) == 0) {
        // symlink fails on an existing name, so an old file or link is removed first, unless the
        // flags forbid replacing. A folder in the way is never removed.
        if ((copyFlags & COPY_FILE_FAIL_IF_EXISTS) || S_ISDIR(info.st_mode) || !DeleteFileA(destination.c_str()))
            return false;
    }
    return ::symlink(target.c_str(), destination.c_str()) == 0;
}

// Creates the destination before listing, so empty folders are copied too. The first failure ends
// the whole copy, and what was copied up to then stays in place.
bool copyTree(const std::string& source, const std::string& destination, CopyState& state, BOOL* cancel,
              DWORD copyFlags) {
    const std::string from = IncludeTrailingPathDelimiter(source);
    const std::string to = IncludeTrailingPathDelimiter(destination);
    if (!DirectoryExists(to) && !ForceDirectories(to))
        return false;
    const auto entries = listFolder(from, true);
    if (!entries)
        return false;
    for (const auto& entry : *entries) {
        const std::string src = from + entry.name;
        const std::string dst = to + entry.name;
        bool ok = false;
        switch (entry.kind) {
        case Entry::Folder:
            ok = copyTree(src, dst, state, cancel, copyFlags);
            break;
        case Entry::Link:
            ok = copyLink(src, dst, cancel, copyFlags);
            break;
        default:
            ok = ::CopyFileExA(src.c_str(), dst.c_str(), treeProgress, &state, cancel, copyFlags);
            // Added only once the file is complete; during the copy treeProgress adds the running
            // part, and counting earlier would count it twice.
            if (ok)
                state.copied += entry.size;
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Compares resolved paths, so links and ".." cannot hide that one folder lies in the other.
// weakly_canonical also accepts a path whose last parts do not exist yet, as is usual for a
// destination.
bool insideOrSame(const std::string& path, const std::string& folder) {
    std::error_code error;
    const auto base = std::filesystem::weakly_canonical(ExcludeTrailingPathDelimiter(folder), error);
    if (error)
        return false;
    const auto candidate = std::filesystem::weakly_canonical(ExcludeTrailingPathDelimiter(path), error);
    if (error)
        return false;
    const std::string b = base.string();
    const std::string c = candidate.string();
    // The character after the prefix must be a separator: "/a/bc" begins with "/a/b" but is not
    // inside it. The root already ends with one, so it needs no such test.
    return c == b || (c.size() > b.size() && c.compare(0, b.size(), b) == 0 && (b == "/" || c[b.size()] == '/'));
}

// Works depth first, because a folder can be removed only when it is empty. keepFolder applies to
// the top level; subfolders are always deleted with their contents.
bool deleteTree(const std::string& folder, bool keepFolder) {
    const std::string path = ExcludeTrailingPathDelimiter(folder);
    struct stat info {};
    if (path.empty())
        return true;
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT;  // gone is done; a path too long or out of reach is not
    if (S_ISLNK(info.st_mode))  // never walk through a link: at most the link itself goes
        return keepFolder ? false : DeleteFileA(path.c_str()) != FALSE;
    const auto entries = listFolder(path, false);
    if (!entries)  // not a folder, or one that cannot be read: unless it vanished meanwhile
        return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
    bool result = true;
    for (const auto& entry : *entries) {
        const std::string child = path + "/" + entry.name;
        const bool ok = entry.kind == Entry::Folder ? deleteTree(child, false) : DeleteFileA(child.c_str()) != FALSE;
        // The deletion has already run when the results are combined, so an earlier failure does
        // not skip the remaining entries.
        result = result && ok;
    }
    if (!keepFolder) {
        const bool removed = RemoveDirectoryA(path.c_str()) != FALSE;
        result = result && removed;
    }
    return result;
}

const char* const kVersionKeys[] = {"LegalCopyright", "ProductName",     "FileVersion",      "FileDescription",
                                    "CompanyName",    "InternalName",    "LegalTrademarks",  "OriginalFileName",
                                    "ProductVersion", "Comments"};

}  // namespace

int16_t FileExists(const std::string& path) {
    const auto match = firstMatch(path);
    return match ? match->kind : 0;
}

bool DirectoryExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // The failure value has all bits set, the directory bit included, so it must be ruled out
    // first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int64_t FileSize(const std::string& path) {
    const auto match = firstMatch(path);
    return match ? match->size : 0;
}

int64_t DirectorySize(const std::string& folder) {
    const auto entries = listFolder(folder, true);
    if (!entries)
        return 0;
    int64_t total = 0;
    // Entries that are neither files nor folders carry size 0 and add nothing.
    for (const auto& entry : *entries)
        total += entry.kind == Entry::Folder ? DirectorySize(IncludeTrailingPathDelimiter(folder) + entry.name)
                                             : entry.size;
    return total;
}

// Folders themselves are not counted; links are, each as one entry.
int FileCount(const std::string& folder, bool recursive) {
    const auto entries = listFolder(folder, true);
    if (!entries)
        return 0;
    int count = 0;
    for (const auto& entry : *entries) {
        if (entry.kind != Entry::Folder)
            ++count;
        else if (recursive)
            count += FileCount(IncludeTrailingPathDelimiter(folder) + entry.name, true);
    }
    return count;
}

bool IsDirectoryEmpty(const std::string& folder) {
    if (FileExists(folder) == 0)
        return true;
    // A plain file ends up here as well: it cannot be listed, so the answer is false.
    const auto entries = listFolder(folder, true);
    return entries && entries->empty();
}

int64_t DiskFree(const std::string& path) {
    if (path.empty())
        return 0;
    if (path[0] == '\\')
        return 209715200;  // a network path is not asked
    if (path.size() >= 2 && path[1] == ':')
        return -1;  // drive letters name no drive here
    std::string existing = path;
    // Climbs to the nearest existing parent, so a folder still to be created can be asked about:
    // "/data/a/b" becomes "/data" if nothing below that exists. A relative path may shrink to
    // nothing, which then means the current folder.
    while (!existing.empty() && FileExists(existing) == 0) {
        const std::string parent = ExcludeTrailingPathDelimiter(ExtractFilePath(ExcludeTrailingPathDelimiter(existing)));
        // Without this stop, a path that is its own parent would loop forever.
        if (parent == existing)
            break;
        existing = parent;
    }
    int64_t freeBytes = 0;
    return GetDiskFreeSpaceA(existing.empty() ? "." : existing, freeBytes) ? freeBytes : -1;
}

// freeBytes is written only on success. The figure is what the calling user may use, which can be
// less than all free space.
bool GetDiskFreeSpaceA(const std::string& path, int64_t& freeBytes) {
    ULONGLONG available = 0;
    if (!GetDiskFreeSpaceExA(path.c_str(), &available, nullptr, nullptr))
        return false;
    freeBytes = static_cast<int64_t>(available);
    return true;
}

bool CopyFileA(const std::string& source, const std::string& destination, LPPROGRESS_ROUTINE progress,
               BOOL* cancel, DWORD copyFlags) {
    return ::CopyFileExA(source.c_str(), destination.c_str(), progress, nullptr, cancel, copyFlags) != FALSE;
}

bool CopyDirectory(const std::string& source, const std::string& destination, LPPROGRESS_ROUTINE progress,
                   BOOL* cancel, DWORD copyFlags, int /*level*/) {
    // A destination inside the source must be refused, as copyTree would find its own output in
    // the listing and descend into it again and again.
    if (source.empty() || destination.empty() || !DirectoryExists(source) || insideOrSame(destination, source))
        return false;
    CopyState state;
    // Summed up front because the progress routine needs the final total from its first call.
    state.total = DirectorySize(source);
    state.routine = progress;
    return copyTree(source, destination, state, cancel, copyFlags);
}

bool DeleteDirectory(const std::string& folder, bool keepFolder) {
    if (ExcludeTrailingPathDelimiter(folder) == "/")
        return false;  // never the whole file system
    return deleteTree(folder, keepFolder);
}

std::string GetVersionInfo(const std::string& file, const std::string& key) {
    const std::string none = "0.0.0.0";
    if (FileExists(file) == 0)
        return none;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(file.c_str(), &handle);
    if (size == 0)
        return none;
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(file.c_str(), handle, size, block.data()))
        return none;
    void* translation = nullptr;
    UINT length = 0;
    // One translation entry takes four bytes: a language word and a code page word. Only the first
    // entry is used.
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &translation, &length) || length < 4)
        return none;
    WORD ids[2];
    std::memcpy(ids, translation, sizeof ids);

    if (key == "Language") {
        char name[256];  // whole names: "English (United States)", not "English"
        return VerLanguageNameA(ids[0], name, sizeof name) > 0 ? std::string(name) : none;
    }
    // The comparison is case-sensitive, and unknown keys never reach the query.
    if (std::find(std::begin(kVersionKeys), std::end(kVersionKeys), key) == std::end(kVersionKeys))
        return none;
    char subBlock[64];
    // Texts are filed under language and code page in hex: 1033 and 1252 give "040904e4".
    std::snprintf(subBlock, sizeof subBlock, "\\StringfileInfo\\%04x%04x\\", ids[0], ids[1]);
    void* text = nullptr;
    if (!VerQueryValueA(block.data(), (subBlock + key).c_str(), &text, &length) || !text)
        return none;
    // Stops at the first zero byte or at the reported length, so no terminator is needed and none
    // ends up in the string.
    return std::string(static_cast<const char*>(text), strnlen(static_cast<const char*>(text), length));
}

std::string FileVersion(const std::string& file) {
    return GetVersionInfo(file, "FileVersion");
}

std::string FileVersion(const std::string& file, int parts) {
    const std::string text = FileVersion(file);
    // Numbers missing from the text stay 0, so "7" with three parts gives "7.0.0".
    long numbers[4] = {0, 0, 0, 0};
    const int read = std::sscanf(text.c_str(), "%ld.%ld.%ld.%ld", &numbers[0], &numbers[1], &numbers[2], &numbers[3]);
    if (read < 1 || parts < 1 || parts > 3)
        return text;
    std::string result = std::to_string(numbers[0]);
    for (int i = 1; i < parts; ++i)
        result += "." + std::to_string(numbers[i]);
    return result;
}

// The lowest set bit wins: mask 12 has bits 2 and 3 set and gives 'C'. The fallback '[' is the
// character that follows 'Z'.
char FirstDriveFromMask(uint32_t mask) {
    for (int bit = 0; bit < 26; ++bit)
        if (mask & (1u << bit))
            return static_cast<char>('A' + bit);
    return '[';
}

std::string ExtractDrive(const std::string& path) {
    const std::string drive = ExtractFileDrive(path);
    return drive.empty() ? std::string() : drive.substr(0, 1);
}

// The drive part is a prefix, so cutting its length is enough: "C:\tmp\a" becomes "\tmp\a".
std::string ExcludeDrive(const std::string& path) {
    return path.substr(ExtractFileDrive(path).size());
}

bool CheckFileName(const std::string& name) {
    return name.find_first_of("\\/:*?\"<>|") == std::string::npos;
}

// A folder of that name also counts as taken. Nothing is created here, so the name is not
// reserved.
std::string GenerateFileName(const std::string& folder, const std::string& base, const std::string& extension) {
    for (int n = 1; n <= 99; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", n);
        // The number stays in the name even when the base holds a dot of its own.
        const std::string candidate = IncludeTrailingPathDelimiter(folder) + base + "_" + number + extension;
        if (FileExists(candidate) == 0)
            return candidate;
    }
    return "";
}

std::string MinimizeFileSize(int64_t size) {
    constexpr int64_t kb = 1024, mb = 0x100000, gb = 0x40000000;
    if (size < kb)
        return std::to_string(size) + " bytes";
    if (size < mb)
        return std::to_string(size / kb) + " kb";
    const int64_t unit = size < gb ? mb : gb;
    const int64_t whole = size / unit;
    // Integer arithmetic cuts off rather than rounds, so a size just below 1 Gb shows as "1023.99
    // Mb" and never as "1024.00 Mb". For 1101005 bytes the rest is 52429, and 5242900 / 1048576
    // gives 5, shown as "1.05 Mb".
    const int64_t hundredths = (size - whole * unit) * 100 / unit;
    char text[64];
    std::snprintf(text, sizeof text, "%" PRId64 ".%02" PRId64 " %s", whole, hundredths, size < gb ? "Mb" : "Gb");
    return text;
}

// Only the all-zero time is rejected; no range is checked.
bool ValidFileTime(const FILETIME& time) {
    return time.dwLowDateTime != 0 || time.dwHighDateTime != 0;
}

bool GetTempPathA(std::string& path) {
    const auto folder = win::TempPath();
    if (!folder)
        return false;
    path = *folder;
    return true;
}

bool GetTempFileNameA(std::string& path) {
    std::string folder;
    if (!GetTempPathA(folder))
        return false;
    const auto created = win::CreateTempFile(folder, "QEL");
    if (!created)
        return false;
    // Assigned last, so a failure leaves the caller's path untouched.
    path = *created;
    return true;
}

bool ShutdownWindows(bool /*restart*/, bool /*force*/) {
    // Sets the error code so that a caller asking GetLastError learns the reason for the refusal.
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
}

}  // namespace QELUTILS
