/*
 * Builds a ZIP archive through minizip: the constructor opens it, AddFile loads one file into
 * memory and stores it as an entry, and Close finishes it. A null zip_ means that no archive is
 * open, and AddFile then refuses. A failed entry sets failed_ for good, so Close answers false
 * even if later entries succeed, while an input that cannot be read leaves it alone.
 */
#include "platform/crash/ZipWriter.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <vector>

namespace crash {

ZipWriter::ZipWriter(const std::string& path)
{
    ::unlink(path.c_str());
    // Created exclusively so that nothing planted under the name between the unlink and here
    // (a link into another folder) receives the archive.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ::close(fd);
    zip_ = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
}

ZipWriter::~ZipWriter() { Close(); }

bool ZipWriter::AddFile(const std::string& file, const std::string& name)
{
    if (!zip_) return false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // The check is made on the open descriptor, so it concerns the very file that is read.
    // Folders, devices and pipes are refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::vector<char> bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);

    zip_fileinfo info{};
    struct tm local {};
    const time_t mtime = st.st_mtime;
    localtime_r(&mtime, &local);
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    // tm_year counts from 1900, so 124 is passed as 2024; the month stays 0 to 11.
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);

    // Negative window bits ask for a bare deflate stream without the zlib header, as ZIP entries
    // require.
    if (zipOpenNewFileInZip3_64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_BEST_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                bytes.size() >= 0xFFFFFFFFu) != ZIP_OK) {
        failed_ = true;
        return false;
    }
    bool ok = bytes.empty() ||
              zipWriteInFileInZip(zip_, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    // The entry is closed even when the write failed, which is why the call stands before "&& ok".
    ok = zipCloseFileInZip(zip_) == ZIP_OK && ok;
    if (!ok) failed_ = true;
    return ok;
}

bool ZipWriter::Close()
{
    // A repeated call, such as the destructor's after an explicit Close, returns the remembered
    // result.
    if (!zip_) return closedOk_;
    const bool closed = zipClose(zip_, nullptr) == ZIP_OK;
    zip_ = nullptr;
    closedOk_ = closed && !failed_;
    return closedOk_;
}

}  // namespace crash
