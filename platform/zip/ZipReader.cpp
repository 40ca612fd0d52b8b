/*
 * Reads ZIP archives through minizip and unpacks them to disk. The library handle has one current
 * entry, which List, Contains, Read and Stream all move, so these calls cannot be interleaved on
 * one reader, nor made from within a sink. CurrentEntry describes that entry and StreamCurrent
 * feeds its data to a callback. ExtractZipArchive works in two passes: it checks the whole list
 * first, then streams the files out.
 */
#include "platform/zip/ZipReader.h"

#include <minizip/unzip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

namespace zipfile {

namespace {
constexpr size_t ChunkSize = 64 * 1024;
constexpr uLong EncryptedFlag = 0x1;
// Systems whose external attributes carry Unix file modes.
constexpr uLong HostUnix = 3, HostDarwin = 19;

unzFile Handle(void* zip) { return static_cast<unzFile>(zip); }

// The current entry's description; false when the directory cannot be read.
bool CurrentEntry(unzFile zip, ZipEntryInfo* entry)
{
    unz_file_info64 info{};
    // The first call only learns the length of the name; the second fills a buffer with one byte
    // more for the terminator, which the resize then drops.
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    std::string name(info.size_filename + 1, '\0');
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
        UNZ_OK)
        return false;
    name.resize(info.size_filename);
    unz64_file_pos position{};
    if (unzGetFilePos64(zip, &position) != UNZ_OK) return false;
    // The high byte names the system that made the entry: 0x031E >> 8 is 3, Unix. Only for such
    // hosts do the top 16 bits of the external attributes hold a file mode, so the link test
    // depends on it.
    const uLong host = info.version >> 8;
    entry->name = std::move(name);
    entry->size = info.uncompressed_size;
    entry->folder = !entry->name.empty() && entry->name.back() == '/';
    entry->link = (host == HostUnix || host == HostDarwin) && ((info.external_fa >> 16) & S_IFMT) == S_IFLNK;
    entry->encrypted = (info.flag & EncryptedFlag) != 0;
    entry->position = position.pos_in_zip_directory;
    entry->number = position.num_of_file;
    return true;
}

// Streams the current entry; the CRC is checked by the close once everything was read.
bool StreamCurrent(unzFile zip, const std::function<bool(const char*, size_t)>& sink)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    std::vector<char> buffer(ChunkSize);
    bool ok = true;
    while (ok) {
        const int got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got <= 0) {
            // Zero is the regular end of the data and a negative count is an error.
            ok = got == 0;
            break;
        }
        ok = sink(buffer.data(), static_cast<size_t>(got));
    }
    // The close stands first so that it runs even after a failed read or a sink that stopped.
    return unzCloseCurrentFile(zip) == UNZ_OK && ok;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Gives up the descriptor before closing it, so the destructor does not close it again. The
    // result matters because a delayed write error may show up only here.
    bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        // A call interrupted by a signal before anything was written is simply repeated; a short
        // write goes on from where it stopped.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}
}  // namespace

ZipReader::ZipReader(const std::string& path) : zip_(unzOpen64(path.c_str())) {}

ZipReader::~ZipReader()
{
    if (zip_) unzClose(Handle(zip_));
}

bool ZipReader::IsOpen() const { return zip_ != nullptr; }

bool ZipReader::List(std::vector<ZipEntryInfo>* entries)
{
    entries->clear();
    if (!zip_) return false;
    int step = unzGoToFirstFile(Handle(zip_));
    for (; step == UNZ_OK; step = unzGoToNextFile(Handle(zip_))) {
        ZipEntryInfo entry;
        if (!CurrentEntry(Handle(zip_), &entry)) return false;
        entries->push_back(std::move(entry));
    }
    return step == UNZ_END_OF_LIST_OF_FILE;
}

bool ZipReader::Contains(const std::string& name, bool caseSensitive)
{
    // In minizip, 1 compares case-sensitively and 2 does not; 0 would leave it to the platform. A
    // match also becomes the current entry, which Read relies on.
    return zip_ && unzLocateFile(Handle(zip_), name.c_str(), caseSensitive ? 1 : 2) == UNZ_OK;
}

std::optional<std::string> ZipReader::Read(const std::string& name, uint64_t maxSize, bool caseSensitive)
{
    ZipEntryInfo entry;
    // The order counts: Contains selects the entry, CurrentEntry describes it, and the size limit
    // is tested before memory is reserved.
    if (!Contains(name, caseSensitive) || !CurrentEntry(Handle(zip_), &entry) || entry.encrypted ||
        entry.size > maxSize)
        return std::nullopt;
    std::string data;
    data.reserve(static_cast<size_t>(entry.size));
    const bool ok = StreamCurrent(Handle(zip_), [&](const char* chunk, size_t size) {
        data.append(chunk, size);
        return true;
    });
    // The CRC is compared only when everything was read, so a stream that ends early has to be
    // caught by its length.
    if (!ok || data.size() != entry.size) return std::nullopt;
    return data;
}

bool ZipReader::Stream(const ZipEntryInfo& entry, const std::function<bool(const char*, size_t)>& sink)
{
    unz64_file_pos position{entry.position, entry.number};
    // Jumps straight to the place List recorded, so two entries with the same name can still be
    // told apart.
    if (!zip_ || entry.encrypted || unzGoToFilePos64(Handle(zip_), &position) != UNZ_OK) return false;
    uint64_t streamed = 0;
    const bool ok = StreamCurrent(Handle(zip_), [&](const char* data, size_t size) {
        streamed += size;
        return sink(data, size);
    });
    return ok && streamed == entry.size;
}

bool IsSafeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    // Compares whole parts between slashes: "a/../b" is refused while "a..b" passes. After a
    // trailing slash start equals the size, which compare accepts as an empty part.
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool ExtractZipArchive(const std::string& archive, const std::string& folder, uint64_t maxBytes)
{
    namespace fs = std::filesystem;
    ZipReader zip(archive);
    std::vector<ZipEntryInfo> entries;
    if (!zip.List(&entries)) return false;
    uint64_t total = 0;
    for (const ZipEntryInfo& entry : entries) {
        // Subtracting avoids the overflow that total + size could have, and total never exceeds
        // maxBytes. With a limit of 100 and 70 already counted, an entry of 40 is refused because
        // 40 > 30.
        if (!IsSafeEntryName(entry.name) || entry.link || entry.encrypted || entry.size > maxBytes - total)
            return false;
        total += entry.size;
    }
    for (const ZipEntryInfo& entry : entries) {
        const fs::path target = fs::path(folder) / entry.name;
        std::error_code error;
        if (entry.folder) {
            fs::create_directories(target, error);
            continue;
        }
        // Archives need not list their folders, so the parents are made here. An error is not
        // tested at this point; the open below fails if the folder is absent.
        fs::create_directories(target.parent_path(), error);
        // A link already at the name is replaced rather than followed.
        ::unlink(target.c_str());
        // O_EXCL insists on a new file, so something that appears at the name after the unlink
        // makes the open fail. When an archive lists a name twice, the later entry replaces the
        // earlier.
        Descriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (out.get() < 0) return false;
        const bool written =
            zip.Stream(entry, [&](const char* data, size_t size) { return WriteAll(out.get(), data, size); });
        // Closes even if streaming failed. A failure ends the extraction and leaves the files
        // written before it in place.
        if (!out.Close() || !written) return false;
    }
    return true;
}

}  // namespace zipfile
