#include "engine/convert/OutputFile.h"

#include "platform/win/Umask.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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
    return (folder ? 0777 : 0666) & ~win::CurrentUmask();
}

std::mutex g_reservedLock;
std::set<std::string> g_reserved;

}  // namespace

std::string ReserveFreeName(const std::string& stem, const std::string& ext, int first)
{
    std::lock_guard guard(g_reservedLock);
    for (int n = first;; ++n) {
        std::string candidate = stem + "-" + std::to_string(n) + ext;
        if (!Exists(candidate) && g_reserved.insert(candidate).second) return candidate;
    }
}

OutputFile::OutputFile(std::string destination, bool folder) : destination_(std::move(destination)), folder_(folder)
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
    std::string pattern = dir + ".~" + name + ".XXXXXX" + ext;
    int made = -1;
    if (folder_) {
        made = ::mkdtemp(pattern.data()) ? 0 : -1;
    } else {
        made = ::mkstemps(pattern.data(), static_cast<int>(ext.size()));
        if (made >= 0) ::close(made);
    }
    if (made < 0) {
        status_ = Failure(kConversionWriteFailed,
                          "the output cannot be written in " + dir + ": " + std::strerror(errno));
        return;
    }
    temp_ = pattern;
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

ConversionStatus OutputFile::Commit()
{
    if (!status_.ok()) return status_;
    std::error_code error;
    const auto size = folder_ ? 1 : fs::file_size(temp_, error);
    if (error || size == 0) return Failure(kConversionWriteFailed, "the engine wrote no output");
    if (folder_ && Exists(destination_)) {
        // A folder cannot be renamed over a folder that holds files: the old one goes first.
        fs::remove_all(destination_, error);
        if (error) return Failure(kConversionWriteFailed, "the old output " + destination_ + " cannot be replaced");
    }
    ::chmod(temp_.c_str(), UserMode(folder_));
    if (::rename(temp_.c_str(), destination_.c_str()) != 0)
        return Failure(kConversionWriteFailed, "the output " + destination_ + " cannot be written: " + std::strerror(errno));
    committed_ = true;
    return ConversionStatus::Ok();
}

}  // namespace engine
