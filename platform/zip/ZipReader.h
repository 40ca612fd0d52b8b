// Reading ZIP archives: the list of entries, an entry read whole or streamed, and a whole
// archive unpacked into a folder. Archives come from anywhere, so every size is checked
// against a limit before memory or disk is used, and every entry's CRC at its end.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zipfile {

struct ZipEntryInfo {
    std::string name;
    uint64_t size = 0;        // unpacked, as the archive declares it (reading never goes past it)
    bool folder = false;      // the name ends in '/'
    bool link = false;        // a symbolic link made on a Unix system
    bool encrypted = false;
    uint64_t position = 0;    // where the entry is listed, for Stream
    uint64_t number = 0;
};

class ZipReader {
public:
    explicit ZipReader(const std::string& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // False when the file is missing or is no ZIP archive (its directory cannot be found).
    bool IsOpen() const;
    // The entries in the archive's order; false when the directory is damaged or a name is
    // longer than any real one.
    bool List(std::vector<ZipEntryInfo>* entries);
    bool Contains(const std::string& name, bool caseSensitive = true);
    // An entry whole; nothing when it is missing, declared larger than `maxSize`, encrypted,
    // or damaged (short or with a wrong CRC).
    std::optional<std::string> Read(const std::string& name, uint64_t maxSize, bool caseSensitive = true);
    // An entry of List's in chunks; false when it is damaged or encrypted, or the sink
    // returns false.
    bool Stream(const ZipEntryInfo& entry, const std::function<bool(const char* data, size_t size)>& sink);

private:
    void* zip_ = nullptr;
};

// Unpacks every entry below `folder` at its relative path. Refused as a whole, before a byte
// is written, are archives with a name that is absolute, has a ".." part or a backslash, or
// belongs to a link, and archives that would unpack past `maxBytes`. A file already there is
// replaced, never written through a link.
bool ExtractZipArchive(const std::string& archive, const std::string& folder,
                       uint64_t maxBytes = uint64_t{1} << 30);

// Whether an entry name stays below the folder it is unpacked into.
bool IsSafeEntryName(const std::string& name);

}  // namespace zipfile
