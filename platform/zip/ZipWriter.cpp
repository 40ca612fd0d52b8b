#include "platform/zip/ZipWriter.h"

#include "platform/files/ReplacingFile.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>

namespace zipfile {

namespace {
constexpr size_t ChunkSize = 64 * 1024;
// General-purpose flags: bit 0 encrypted, bit 1 compressed at the best level, bit 11 UTF-8 name.
constexpr uLong EncryptedFlags = 0x3;
constexpr uLong Utf8NameFlag = 1u << 11;
// Made on a Unix system (readers then take the names as they are and the permissions from the
// external attributes), format version 2.0.
constexpr int MadeByUnix = (3 << 8) | 20;

class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

zip_fileinfo EntryInfo(const struct stat& st)
{
    zip_fileinfo info{};
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    info.external_fa = static_cast<uLong>(S_IFREG | 0644) << 16;
    return info;
}

// The ZIP format's traditional encryption. The library's own is not usable here: the system's
// build of it computes its keys with a mis-sized CRC table, so its archives do not open with
// their password in any other program.
class TraditionalCipher {
public:
    explicit TraditionalCipher(const std::string& password)
    {
        for (unsigned char c : password) Update(c);
    }
    unsigned char Encrypt(unsigned char plain)
    {
        const unsigned temp = (keys_[2] & 0xFFFF) | 2;
        const auto mask = static_cast<unsigned char>((temp * (temp ^ 1)) >> 8);
        Update(plain);
        return plain ^ mask;
    }
    void Encrypt(unsigned char* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i) data[i] = Encrypt(data[i]);
    }

private:
    static uint32_t Crc(uint32_t crc, unsigned char c) { return table_[(crc ^ c) & 0xFF] ^ (crc >> 8); }
    void Update(unsigned char c)
    {
        keys_[0] = Crc(keys_[0], c);
        keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
        keys_[2] = Crc(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
    }

    inline static const z_crc_t* table_ = get_crc_table();
    uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

// A file's whole content deflated (raw, best level) before anything of it reaches the archive,
// so that a file failing halfway is left out cleanly. False on a read or compression error.
bool DeflateFile(int fd, std::vector<unsigned char>* out, uLong* crc, uLong* size)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    std::vector<unsigned char> input(ChunkSize), output(ChunkSize);
    *crc = crc32(0L, Z_NULL, 0);
    *size = 0;
    int result = Z_OK;
    bool end = false;
    while (result == Z_OK && !end) {
        const ssize_t read = ::read(fd, input.data(), input.size());
        if (read < 0) break;
        end = read == 0;
        *crc = crc32(*crc, input.data(), static_cast<uInt>(read));
        *size += static_cast<uLong>(read);
        stream.next_in = input.data();
        stream.avail_in = static_cast<uInt>(read);
        do {
            stream.next_out = output.data();
            stream.avail_out = static_cast<uInt>(output.size());
            result = deflate(&stream, end ? Z_FINISH : Z_NO_FLUSH);
            out->insert(out->end(), output.data(), output.data() + (output.size() - stream.avail_out));
        } while (stream.avail_out == 0 && result == Z_OK);
    }
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

// Written raw: the data deflated here and, with a password, preceded by the 12-byte header
// whose last byte checks the password against the CRC, then encrypted.
bool WriteEntry(zipFile zip, const std::string& name, const zip_fileinfo& info, std::vector<unsigned char> data,
                uLong crc, uLong size, const std::string& password)
{
    const bool encrypted = !password.empty();
    if (encrypted) {
        std::random_device random;
        unsigned char header[12];
        for (unsigned char& byte : header) byte = static_cast<unsigned char>(random());
        header[11] = static_cast<unsigned char>(crc >> 24);
        TraditionalCipher cipher(password);
        cipher.Encrypt(header, sizeof header);
        cipher.Encrypt(data.data(), data.size());
        data.insert(data.begin(), header, header + sizeof header);
    }
    const uLong flags = Utf8NameFlag | (encrypted ? EncryptedFlags : 0);
    if (zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_BEST_COMPRESSION, 1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                MadeByUnix, flags, 1) != ZIP_OK)
        return false;
    bool ok = true;
    for (size_t at = 0; ok && at < data.size(); at += ChunkSize)
        ok = zipWriteInFileInZip(zip, data.data() + at, static_cast<unsigned>(std::min(ChunkSize, data.size() - at))) ==
             ZIP_OK;
    return zipCloseFileInZipRaw64(zip, size, crc) == ZIP_OK && ok;
}

enum class Added { Yes, LeftOut, Failed };

Added AddEntry(zipFile zip, const ZipEntry& entry, const ZipOptions& options)
{
    // Files that vanished since they were chosen are left out.
    if (!IsRegularFile(entry.file)) return Added::LeftOut;
    const Added unreadable = options.unreadableFails ? Added::Failed : Added::LeftOut;
    FileHandle file(::open(entry.file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return unreadable;
    std::vector<unsigned char> data;
    uLong crc = 0, size = 0;
    if (!DeflateFile(file.get(), &data, &crc, &size)) return unreadable;
    return WriteEntry(zip, entry.name, EntryInfo(st), std::move(data), crc, size, options.password) ? Added::Yes
                                                                                                    : Added::Failed;
}
}  // namespace

ZipResult WriteZipArchive(const std::string& archivePath, const std::vector<ZipEntry>& entries,
                          const ZipOptions& options)
{
    ZipResult result;
    if (archivePath.empty()) return result;

    // Private while it is written; the archive itself gets the permissions asked for.
    files::ReplacingFile partial(archivePath, options.mode);
    if (partial.Error() || !partial.CloseDescriptor()) return result;
    zipFile zip = zipOpen64(partial.TempPath().c_str(), APPEND_STATUS_CREATE);
    if (!zip) return result;
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        switch (AddEntry(zip, entry, options)) {
        case Added::Yes: ++result.added; break;
        case Added::LeftOut: break;
        case Added::Failed: ok = false; break;
        }
        if (options.afterEachFile) options.afterEachFile();
    }
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok || !partial.Commit()) return result;
    result.complete = IsRegularFile(archivePath);
    return result;
}

}  // namespace zipfile
