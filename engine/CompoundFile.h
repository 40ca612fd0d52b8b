// The directory of a compound file (the container of the older office formats): enough to list
// the names of its streams, which tell a text document from a presentation or a workbook, the
// start of a large stream (the header of a text document), and a whole stream read through its
// chain of sectors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class CompoundFile {
public:
    // Reads the header, the allocation table and the directory; false for a damaged file.
    bool Open(const std::string& path);
    bool HasStream(const std::string& name) const;
    const std::vector<std::string>& Names() const { return names_; }
    // The first `bytes` bytes of the stream (at most one sector, or 64 bytes for a stream in the
    // small-stream area); empty when there is no such stream or it is shorter.
    std::string ReadStreamStart(const std::string& name, size_t bytes) const;
    // The whole stream into `bytes`; false when there is no such stream or its chain of sectors
    // is not whole: it leaves the file, comes back to a sector, or ends before or after the
    // stream's size.
    bool ReadStream(const std::string& name, std::string* bytes) const;

private:
    struct Stream {
        uint32_t start = 0;
        uint64_t size = 0;
    };
    std::string path_;
    size_t sectorSize_ = 0;
    uint32_t miniCutoff_ = 4096;
    uint32_t miniStreamStart_ = 0;  // the root entry's chain holds the small streams
    uint64_t miniStreamSize_ = 0;
    uint32_t miniFatStart_ = 0;
    uint32_t miniFatSectors_ = 0;
    uint64_t fileSize_ = 0;
    std::vector<uint32_t> fat_;
    std::vector<std::string> names_;
    std::vector<Stream> streams_;  // beside names_
};

}  // namespace engine
