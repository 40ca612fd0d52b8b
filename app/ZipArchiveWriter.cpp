#include "app/ZipArchiveWriter.h"

#include "platform/vcl/SysUtils.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>

namespace {
constexpr size_t ChunkSize = 64 * 1024;
// General-purpose flag: the entry name is UTF-8.
constexpr uLong Utf8NameFlag = 1u << 11;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The CRC-32 of a whole file, needed before an encrypted entry is written.
bool FileCrc(FILE* file, uLong* crc)
{
    std::vector<unsigned char> buffer(ChunkSize);
    *crc = crc32(0L, Z_NULL, 0);
    size_t read;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
        *crc = crc32(*crc, buffer.data(), static_cast<uInt>(read));
    const bool ok = !std::ferror(file);
    std::rewind(file);
    return ok;
}

zip_fileinfo EntryInfo(const std::string& path)
{
    zip_fileinfo info{};
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return info;
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    info.tmz_date.tm_sec = local.tm_sec;
    info.tmz_date.tm_min = local.tm_min;
    info.tmz_date.tm_hour = local.tm_hour;
    info.tmz_date.tm_mday = local.tm_mday;
    info.tmz_date.tm_mon = local.tm_mon;
    info.tmz_date.tm_year = local.tm_year + 1900;
    return info;
}

bool AddEntry(zipFile zip, const std::string& path, const std::string& password)
{
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    uLong crc = 0;
    if (!password.empty() && !FileCrc(file.get(), &crc)) return false;
    const zip_fileinfo info = EntryInfo(path);
    if (zipOpenNewFileInZip4_64(zip, ExtractFileName(path).c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                9, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                password.empty() ? nullptr : password.c_str(), crc, 0, Utf8NameFlag, 1) != ZIP_OK)
        return false;
    std::vector<char> buffer(ChunkSize);
    bool ok = true;
    size_t read;
    while (ok && (read = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0)
        ok = zipWriteInFileInZip(zip, buffer.data(), static_cast<unsigned>(read)) == ZIP_OK;
    ok = ok && !std::ferror(file.get());
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}
}  // namespace

bool WriteZipArchive(const std::string& archivePath, const std::vector<std::string>& files,
                     const std::string& password, const std::function<void()>& afterEachFile)
{
    if (files.empty() || archivePath.empty()) return false;

    std::string partial = archivePath + ".XXXXXX";
    const int fd = mkstemp(partial.data());
    if (fd < 0) return false;
    // A private scratch name, but the archive itself is an ordinary file of the user's.
    fchmod(fd, 0644);
    close(fd);
    zipFile zip = zipOpen64(partial.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        unlink(partial.c_str());
        return false;
    }
    bool ok = true;
    for (const std::string& path : files) {
        // Files that vanished since they were opened are left out.
        if (IsRegularFile(path)) ok = AddEntry(zip, path, password) && ok;
        if (afterEachFile) afterEachFile();
    }
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok || std::rename(partial.c_str(), archivePath.c_str()) != 0) {
        unlink(partial.c_str());
        return false;
    }
    return IsRegularFile(archivePath);
}
