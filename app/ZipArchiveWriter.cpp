#include "app/ZipArchiveWriter.h"

#include "platform/vcl/SysUtils.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

namespace {
constexpr size_t ChunkSize = 64 * 1024;
// General-purpose flag: the entry name is UTF-8.
constexpr uLong Utf8NameFlag = 1u << 11;
// Made on a Unix system (readers then take the names as they are and the permissions from the
// external attributes), format version 2.0.
constexpr int MadeByUnix = (3 << 8) | 20;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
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

// The whole file deflated (raw, best level); false on a read or compression error.
bool DeflateFile(FILE* file, std::vector<unsigned char>* out, uLong* crc, uLong* size)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    std::vector<unsigned char> input(ChunkSize), output(ChunkSize);
    *crc = crc32(0L, Z_NULL, 0);
    *size = 0;
    int result = Z_OK;
    bool end = false;
    while (result == Z_OK && !end) {
        const size_t read = std::fread(input.data(), 1, input.size(), file);
        if (std::ferror(file)) break;
        end = read < input.size();
        *crc = crc32(*crc, input.data(), static_cast<uInt>(read));
        *size += read;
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

// An encrypted entry: deflated, then a 12-byte header whose last byte checks the password
// against the CRC, then the encrypted data; written raw with the encryption flag set.
bool AddEncryptedEntry(zipFile zip, FILE* file, const std::string& name, const zip_fileinfo& info,
                       const std::string& password)
{
    std::vector<unsigned char> data;
    uLong crc = 0, size = 0;
    if (!DeflateFile(file, &data, &crc, &size)) return false;
    std::random_device random;
    unsigned char header[12];
    for (unsigned char& byte : header) byte = static_cast<unsigned char>(random());
    header[11] = static_cast<unsigned char>(crc >> 24);
    TraditionalCipher cipher(password);
    cipher.Encrypt(header, sizeof header);
    cipher.Encrypt(data.data(), data.size());
    // Bit 0: encrypted; bit 1: compressed at the best level; bit 11: UTF-8 name.
    if (zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1, -MAX_WBITS,
                                DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, MadeByUnix, Utf8NameFlag | 0x3, 1) != ZIP_OK)
        return false;
    bool ok = zipWriteInFileInZip(zip, header, sizeof header) == ZIP_OK;
    for (size_t at = 0; ok && at < data.size(); at += ChunkSize)
        ok = zipWriteInFileInZip(zip, data.data() + at, static_cast<unsigned>(std::min(ChunkSize, data.size() - at))) ==
             ZIP_OK;
    return zipCloseFileInZipRaw64(zip, size, crc) == ZIP_OK && ok;
}

bool AddEntry(zipFile zip, const std::string& path, const std::string& password)
{
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    const zip_fileinfo info = EntryInfo(path);
    const std::string name = ExtractFileName(path);
    if (!password.empty()) return AddEncryptedEntry(zip, file.get(), name, info, password);

    if (zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0, -MAX_WBITS,
                                DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, MadeByUnix, Utf8NameFlag, 1) != ZIP_OK)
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
