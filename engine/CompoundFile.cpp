/*
 * Loads the sector table and directory of a compound file once, in Open, and answers name lookups
 * and reads from them. Only the path is kept, so the read methods open the file again and go
 * straight to the sectors they need. names_ and streams_ are filled together, and the same index
 * in both means the same entry. A stream shorter than miniCutoff_ is looked for inside the root
 * entry's chain, a longer one in sectors of its own. Open must have returned true before the other
 * methods are used.
 */
#include "engine/CompoundFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <unordered_set>

namespace engine {
namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
// Numbers above this are markers, such as the end of a chain, and give no position in the file.
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFAu;
// Bounds that keep a hostile file from making us read without end.
constexpr size_t kMaxDirectorySectors = 4096;
// With 512-byte sectors a table sector holds 128 links, so this bound allows 8388608 links, enough
// for 4 GB of file.
constexpr size_t kMaxFatSectors = 1u << 16;

uint32_t Le32(const char* p)
{
    // Copied with memcpy because a field may lie at any offset of a byte buffer, where reading
    // through a cast pointer could be misaligned.
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;  // little-endian host
}
uint16_t Le16(const char* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Names are stored as two-byte characters, at most 32 of them. Those outside ASCII become '?', so
// two different names can come out the same. A length of 10 covers four characters and the
// terminator at offset 8, where the zero check stops.
std::string NameOf(const char* entry)
{
    const unsigned length = Le16(entry + 0x40);  // bytes, terminator included
    std::string name;
    for (unsigned i = 0; i + 2 <= length && i < 64; i += 2) {
        const uint16_t c = Le16(entry + i);
        if (c == 0) break;
        name += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return name;
}

// Walks the chain of `table` from `start` through the `size` bytes it holds, `unit` bytes a link:
// `visit` gets each link and how many of the stream's bytes it holds. False when the chain
// leaves the table, comes back to a link, or does not end where the stream does.
template <typename Visit>
bool WalkChain(const std::vector<uint32_t>& table, uint32_t start, uint64_t size, size_t unit, Visit visit)
{
    // An empty stream has no chain, so its start is not looked at.
    if (size == 0) return true;
    // One flag for each link of the table: a chain that loops is stopped at its first repeated
    // link.
    std::vector<bool> seen(table.size());
    uint32_t current = start;
    // For 1000 bytes in units of 512, visit gets 512 and then 488, and the link after the second
    // must be the end marker.
    for (uint64_t done = 0; done < size; done += unit) {
        if (current >= table.size() || seen[current]) return false;
        seen[current] = true;
        if (!visit(current, static_cast<size_t>(std::min<uint64_t>(unit, size - done)))) return false;
        current = table[current];
    }
    return current == kEndOfChain;
}

}  // namespace

bool CompoundFile::Open(const std::string& path)
{
    // Cleared before anything can fail, so an object used again on an unreadable file does not
    // answer with the streams of the last one.
    names_.clear();
    streams_.clear();
    path_ = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char header[512];
    if (!in.read(header, sizeof header)) return false;
    if (std::memcmp(header, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0) return false;
    const unsigned shift = Le16(header + 0x1E);
    // The shift gives sectors of 512 or 4096 bytes. Other values are refused before the size is
    // used for buffers, divisions and file positions.
    if (shift != 9 && shift != 12) return false;
    const size_t sectorSize = size_t{1} << shift;
    sectorSize_ = sectorSize;
    miniCutoff_ = Le32(header + 0x38);
    miniFatStart_ = Le32(header + 0x3C);
    miniFatSectors_ = Le32(header + 0x40);
    const uint32_t fatSectors = Le32(header + 0x2C);
    const uint32_t firstDirectory = Le32(header + 0x30);
    if (fatSectors > kMaxFatSectors) return false;
    in.seekg(0, std::ios::end);
    // tellg gives -1 when it fails. That becomes size 0, and ReadStream then refuses streams that
    // are not empty.
    fileSize_ = static_cast<uint64_t>(std::max<std::streamoff>(in.tellg(), 0));

    // The header takes up the place of one sector, so sector 0 starts one sector into the file:
    // with 512-byte sectors, sector 2 is at 1536.
    auto readSector = [&](uint32_t index, std::vector<char>& out) {
        out.resize(sectorSize);
        in.clear();
        in.seekg(static_cast<std::streamoff>((uint64_t{index} + 1) * sectorSize));
        return static_cast<bool>(in.read(out.data(), static_cast<std::streamsize>(sectorSize)));
    };

    // The allocation table from the sectors the header lists (enough for files up to a few MB
    // per listed sector; the extended list is followed too).
    std::vector<uint32_t> fatSectorList;
    // The header has room for 109 sector numbers: from 0x4C they fill it exactly to byte 512.
    for (int i = 0; i < 109 && fatSectorList.size() < fatSectors; ++i)
        fatSectorList.push_back(Le32(header + 0x4C + 4 * i));
    uint32_t difat = Le32(header + 0x44);
    std::vector<char> sector;
    std::unordered_set<uint32_t> seen;
    // Each sector of the extended list is taken once, so a list that loops ends here. A list that
    // stops early leaves a shorter table, and links beyond it are refused later.
    while (fatSectorList.size() < fatSectors && difat <= kMaxRegularSector && seen.insert(difat).second) {
        if (!readSector(difat, sector)) return false;
        // The last number of a list sector leads to the next one, which leaves 127 of the 128 in a
        // 512-byte sector for table sectors.
        const size_t perSector = sectorSize / 4 - 1;
        for (size_t i = 0; i < perSector && fatSectorList.size() < fatSectors; ++i)
            fatSectorList.push_back(Le32(sector.data() + 4 * i));
        difat = Le32(sector.data() + 4 * perSector);
    }
    std::vector<uint32_t> fat;
    // The sectors are joined in list order, so that fat[n] is the sector that follows sector n.
    for (uint32_t s : fatSectorList) {
        if (s > kMaxRegularSector || !readSector(s, sector)) return false;
        for (size_t i = 0; i < sectorSize / 4; ++i) fat.push_back(Le32(sector.data() + 4 * i));
    }

    uint32_t current = firstDirectory;
    seen.clear();
    size_t count = 0;
    // The directory's length is not known beforehand, so WalkChain does not fit: this chain runs
    // until its end marker, and a marker in the middle, a link outside the table, a repeated
    // sector or too many sectors make the file damaged.
    while (current != kEndOfChain) {
        if (current > kMaxRegularSector || current >= fat.size() || !seen.insert(current).second ||
            ++count > kMaxDirectorySectors)
            return false;
        if (!readSector(current, sector)) return false;
        for (size_t off = 0; off + 128 <= sectorSize; off += 128) {
            const char* entry = sector.data() + off;
            const uint8_t type = static_cast<uint8_t>(entry[0x42]);
            // The root entry's start and size describe the container of the small streams, not a
            // stream of its own.
            if (type == 5) {
                miniStreamStart_ = Le32(entry + 0x74);
                miniStreamSize_ = Le32(entry + 0x78);
            }
            // Storages (1) and the root (5) are listed beside streams (2), so HasStream also finds
            // a storage by its name. Unused entries are passed over.
            if (type == 1 || type == 2 || type == 5) {
                names_.push_back(NameOf(entry));
                streams_.push_back({Le32(entry + 0x74), Le32(entry + 0x78)});
            }
        }
        current = fat[current];
    }
    fat_ = std::move(fat);
    return !names_.empty();
}

namespace {

// Case is ignored. The sizes are compared first because strncasecmp over a's length alone would
// accept a as the mere beginning of b.
bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

}  // namespace

bool CompoundFile::HasStream(const std::string& name) const
{
    for (const auto& n : names_)
        if (SameName(n, name)) return true;
    return false;
}

// Follows no chain of the stream itself, which is why the request must fit into its first sector
// or 64-byte piece. The first entry with the name decides.
std::string CompoundFile::ReadStreamStart(const std::string& name, size_t bytes) const
{
    constexpr size_t kMiniSector = 64;
    for (size_t i = 0; i < names_.size(); ++i) {
        if (!SameName(names_[i], name)) continue;
        const Stream& stream = streams_[i];
        const bool mini = stream.size < miniCutoff_;
        if (bytes > (mini ? kMiniSector : sectorSize_) || stream.size < bytes) return {};
        // The start of a small stream counts 64-byte pieces, not sectors. With 512-byte sectors,
        // piece 20 lies at byte 1280 of the container: two links along the root chain, then 256
        // bytes into that sector.
        uint32_t sector = mini ? miniStreamStart_ : stream.start;
        size_t offset = 0;
        if (mini) {
            // Small streams live in 64-byte pieces inside the root entry's chain.
            const uint64_t position = uint64_t{stream.start} * kMiniSector;
            if (position / sectorSize_ >= fat_.size()) return {};  // longer than any chain
            for (uint64_t step = position / sectorSize_; step > 0; --step) {
                if (sector >= fat_.size()) return {};
                sector = fat_[sector];
            }
            offset = static_cast<size_t>(position % sectorSize_);
        }
        // The walk may have ended on a marker, and a start taken from the directory was not
        // checked before.
        if (sector > kMaxRegularSector) return {};
        std::ifstream in(path_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>((uint64_t{sector} + 1) * sectorSize_ + offset));
        std::string data(bytes, '\0');
        if (!in.read(data.data(), static_cast<std::streamsize>(bytes))) return {};
        return data;
    }
    return {};
}

// On failure `bytes` may hold the part read before the chain broke, so its content counts only
// when the result is true.
bool CompoundFile::ReadStream(const std::string& name, std::string* bytes) const
{
    constexpr size_t kMiniSector = 64;
    bytes->clear();
    const auto found = std::find_if(names_.begin(), names_.end(), [&](const std::string& n) { return SameName(n, name); });
    if (found == names_.end()) return false;
    const Stream& stream = streams_[static_cast<size_t>(found - names_.begin())];
    // No chain of this file holds more than the file does.
    if (stream.size > fileSize_ || miniStreamSize_ > fileSize_) return false;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return false;
    // Appends to `into`. The range is checked before the string grows, and the sum cannot wrap: a
    // 32-bit sector number times 4096 stays near 2^44.
    auto read = [&](uint64_t at, size_t length, std::string* into) {
        if (at + length > fileSize_) return false;
        const size_t done = into->size();
        into->resize(done + length);
        in.seekg(static_cast<std::streamoff>(at));
        return static_cast<bool>(in.read(into->data() + done, static_cast<std::streamsize>(length)));
    };
    auto sectorAt = [&](uint32_t sector) { return (uint64_t{sector} + 1) * sectorSize_; };
    bytes->reserve(static_cast<size_t>(stream.size));
    if (stream.size >= miniCutoff_)
        return WalkChain(fat_, stream.start, stream.size, sectorSize_,
                         [&](uint32_t sector, size_t length) { return read(sectorAt(sector), length, bytes); });

    // A small stream lives in 64-byte pieces, chained by the small-stream table, inside the
    // root entry's chain.
    std::vector<uint32_t> container;
    // The root chain is collected once, so that the sector of a piece is found by index instead of
    // by walking the chain again for each piece.
    if (!WalkChain(fat_, miniStreamStart_, miniStreamSize_, sectorSize_, [&](uint32_t sector, size_t) {
            container.push_back(sector);
            return true;
        }))
        return false;
    // The small-stream table cannot have more sectors than the file's table has links; this bounds
    // the read that follows.
    if (miniFatSectors_ > fat_.size()) return false;
    std::string table;
    if (!WalkChain(fat_, miniFatStart_, uint64_t{miniFatSectors_} * sectorSize_, sectorSize_,
                   [&](uint32_t sector, size_t length) { return read(sectorAt(sector), length, &table); }))
        return false;
    std::vector<uint32_t> miniFat(table.size() / 4);
    for (size_t i = 0; i < miniFat.size(); ++i) miniFat[i] = Le32(table.data() + 4 * i);
    return WalkChain(miniFat, stream.start, stream.size, kMiniSector, [&](uint32_t piece, size_t length) {
        const uint64_t position = uint64_t{piece} * kMiniSector;
        // Keeps the index into `container` in range: it has one sector for each started
        // sectorSize_ bytes of miniStreamSize_.
        if (position + length > miniStreamSize_) return false;
        return read(sectorAt(container[position / sectorSize_]) + position % sectorSize_, length, bytes);
    });
}

}  // namespace engine
