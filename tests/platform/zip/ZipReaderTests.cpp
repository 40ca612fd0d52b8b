// The ZIP reader on archives built byte by byte (names, attributes and sizes no writer would
// make), and the entry writer read back through it.
#include "platform/zip/ZipReader.h"
#include "platform/zip/ZipStreamWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace zipfile;

namespace {

// The tests fill this by position, in the order name, data, mode, wrong CRC, encrypted, declared
// size. Reordering the fields would silently change what the archives contain.
struct Crafted {
    std::string name;
    std::string data;
    uint32_t unixMode = S_IFREG | 0644;
    bool badCrc = false;
    bool encrypted = false;
    uint32_t declaredSize = UINT32_MAX;  // the data's own size unless set
};

// Writes the low byte first, as ZIP requires: the value 20 in two bytes becomes 14 00 in hex, and
// 0x04034b50 in four becomes "PK" followed by 3 and 4.
void Put(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A ZIP archive of stored entries, made on a Unix system.
std::string CraftArchive(const std::vector<Crafted>& entries)
{
    // The local headers with their data and the central directory grow side by side and are joined
    // at the end, the directory last.
    std::string body, directory;
    for (const Crafted& e : entries) {
        uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        // One flipped bit is enough for a mismatch, while the data itself stays intact.
        if (e.badCrc) crc ^= 1;
        const uint32_t size = static_cast<uint32_t>(e.data.size());
        const uint32_t declared = e.declaredSize == UINT32_MAX ? size : e.declaredSize;
        // Taken before the local header is appended, so it is the header's own position, which the
        // directory entry has to point to.
        const uint32_t offset = static_cast<uint32_t>(body.size());
        // The local header and the directory entry share this run of fields, so both always tell
        // the same story, even when it is a false one.
        auto common = [&](std::string& out) {
            Put(out, 20, 2);                   // version needed
            // Bit 0 marks the entry as encrypted. The data stays plain, since a reader is expected
            // to refuse on the flag alone.
            Put(out, e.encrypted ? 1 : 0, 2);  // flags
            Put(out, 0, 2);                    // stored
            Put(out, 0, 4);                    // time and date
            Put(out, crc, 4);
            Put(out, size, 4);
            Put(out, declared, 4);
            Put(out, static_cast<uint32_t>(e.name.size()), 2);
            Put(out, 0, 2);  // extra field
        };
        Put(body, 0x04034b50, 4);
        common(body);
        body += e.name + e.data;
        Put(directory, 0x02014b50, 4);
        Put(directory, (3 << 8) | 20, 2);  // made on Unix
        common(directory);
        Put(directory, 0, 2);  // comment
        Put(directory, 0, 2);  // disk
        Put(directory, 0, 2);  // internal attributes
        // Unix archives keep the file mode in the upper 16 bits: a regular file with 0644 is
        // 0x81A4 and is stored as 0x81A40000. This is how a link or folder entry is expressed.
        Put(directory, e.unixMode << 16, 4);
        Put(directory, offset, 4);
        directory += e.name;
    }
    std::string archive = body + directory;
    Put(archive, 0x06054b50, 4);
    Put(archive, 0, 4);
    // The count is written twice, once for this disk and once for the whole archive; with a single
    // disk they are equal.
    Put(archive, static_cast<uint32_t>(entries.size()), 2);
    Put(archive, static_cast<uint32_t>(entries.size()), 2);
    Put(archive, static_cast<uint32_t>(directory.size()), 4);
    // The directory starts right behind the body, so the body's length is its offset.
    Put(archive, static_cast<uint32_t>(body.size()), 4);
    Put(archive, 0, 2);
    return archive;
}

class ZipReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::string(std::getenv("TMPDIR")) + "/zipreader/";
        // Leftovers of an aborted run are cleared first. The target folder lies inside dir_, so an
        // entry that climbs one level up would land where the tests can see it.
        fs::remove_all(dir_);
        fs::create_directories(dir_ + "out");
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Save(const std::string& bytes)
    {
        // Each call overwrites the same archive file, so a test works with one archive at a time.
        std::ofstream(dir_ + "archive.zip", std::ios::binary) << bytes;
        return dir_ + "archive.zip";
    }
    static std::string Read(const fs::path& path)
    {
        std::ostringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }
    std::string dir_;
};

TEST_F(ZipReading, ListsReadsAndUnpacksEntriesInTheirOrder)
{
    ZipReader zip(Save(CraftArchive(
        {{"mimetype", "application/epub+zip"}, {"dir/", "", S_IFDIR | 0755}, {"dir/Part.xml", "<x/>"}, {"empty", ""}})));
    ASSERT_TRUE(zip.IsOpen());
    std::vector<ZipEntryInfo> entries;
    ASSERT_TRUE(zip.List(&entries));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[2].name, "dir/Part.xml");
    EXPECT_TRUE(entries[1].folder);
    EXPECT_EQ(zip.Read("dir/Part.xml", 100), "<x/>");
    // The last argument turns off case-sensitive matching; the next check shows that names are
    // compared exactly by default.
    EXPECT_EQ(zip.Read("DIR/part.XML", 100, false), "<x/>");
    EXPECT_EQ(zip.Read("DIR/part.XML", 100), std::nullopt);
    // An empty entry is found and gives an empty string, which is different from the missing value
    // of a failed read. A limit of 0 is enough for it.
    EXPECT_EQ(zip.Read("empty", 0), "");
    // The entry has 20 bytes and the limit is 5: the read gives nothing at all, never a shortened
    // text.
    EXPECT_EQ(zip.Read("mimetype", 5), std::nullopt);  // larger than asked for
    std::string streamed;
    EXPECT_TRUE(zip.Stream(entries[0], [&](const char* data, size_t size) {
        // The data may arrive in several blocks, so they are appended.
        streamed.append(data, size);
        return true;
    }));
    EXPECT_EQ(streamed, "application/epub+zip");

    ASSERT_TRUE(ExtractZipArchive(dir_ + "archive.zip", dir_ + "out"));
    EXPECT_EQ(Read(dir_ + "out/dir/Part.xml"), "<x/>");
    EXPECT_EQ(Read(dir_ + "out/mimetype"), "application/epub+zip");
    EXPECT_TRUE(fs::is_regular_file(dir_ + "out/empty"));
}

// Each archive holds one harmless entry first and the crafted one after it: a refused archive
// leaves nothing at all in the folder, not even the harmless entry.
TEST_F(ZipReading, RefusesArchivesThatWouldUnpackOutsideTheFolderOrPastTheLimit)
{
    // The limit belongs to the whole unpacking. Only the last case lowers it, to 1000 bytes, and
    // its entry claims 2000 while holding a single byte, so the declared size alone must lead to
    // the refusal.
    const struct {
        const char* what;
        Crafted entry;
        uint64_t limit = uint64_t{1} << 30;
    } cases[] = {
        {"parent folder", {"../escaped", "x"}},
        {"parent folder further down", {"dir/../../escaped", "x"}},
        {"bare parent", {"..", "x"}},
        {"absolute name", {"/tmp/escaped", "x"}},
        {"backslash", {"dir\\..\\escaped", "x"}},
        {"link", {"link", "/etc/passwd", S_IFLNK | 0777}},
        {"encrypted", {"secret", "x", S_IFREG | 0644, false, true}},
        {"wrong CRC", {"damaged", "data", S_IFREG | 0644, true}},
        {"declared past the limit", {"big", "x", S_IFREG | 0644, false, false, 2000}, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for every case, so that files from one case cannot influence the next.
        fs::remove_all(dir_ + "out");
        fs::create_directories(dir_ + "out");
        Save(CraftArchive({{"first", "harmless"}, c.entry}));
        EXPECT_FALSE(ExtractZipArchive(dir_ + "archive.zip", dir_ + "out", c.limit));
        // Both climbing names resolve to this path: "../escaped" directly, and "dir/../../escaped"
        // after stepping into dir and out twice.
        EXPECT_FALSE(fs::exists(dir_ + "escaped"));
        // Names, types, flags and sizes can be checked from the directory before anything is
        // written. A CRC is known only once the data has been read, and by then the first entry
        // may already be unpacked.
        if (std::string(c.what) != "wrong CRC") {  // found only while unpacking
            EXPECT_TRUE(fs::is_empty(dir_ + "out"));
        }
    }
}

TEST_F(ZipReading, DamagedEntriesAndNonArchivesAreNotRead)
{
    ZipReader zip(Save(CraftArchive({{"damaged", "data", S_IFREG | 0644, true},
                                     {"secret", "data", S_IFREG | 0644, false, true},
                                     {"short", "data", S_IFREG | 0644, false, false, 9}})));
    // The archive's structure is intact, so it opens; the faults belong to single entries and show
    // when those are read.
    ASSERT_TRUE(zip.IsOpen());
    EXPECT_EQ(zip.Read("damaged", 100), std::nullopt);
    EXPECT_EQ(zip.Read("secret", 100), std::nullopt);
    // The entry declares 9 bytes but holds 4, and a read that falls short of the declared size
    // counts as failed.
    EXPECT_EQ(zip.Read("short", 100), std::nullopt);
    EXPECT_EQ(zip.Read("missing", 100), std::nullopt);

    // The text starts like an archive but has no end record to lead to a directory, so it is not
    // accepted.
    EXPECT_FALSE(ZipReader(Save("PK\x03\x04 but nothing after")).IsOpen());
    EXPECT_FALSE(ZipReader(dir_ + "no-such-file").IsOpen());
    EXPECT_FALSE(ExtractZipArchive(dir_ + "no-such-file", dir_ + "out"));
}

TEST_F(ZipReading, UnpackingReplacesALinkRatherThanWritingThroughIt)
{
    std::ofstream(dir_ + "outside") << "keep";
    // The link stands where the entry is to be unpacked. Writing through it would change the file
    // outside the target folder, which is checked to still hold "keep".
    fs::create_symlink(dir_ + "outside", dir_ + "out/entry");
    Save(CraftArchive({{"entry", "new"}}));
    ASSERT_TRUE(ExtractZipArchive(dir_ + "archive.zip", dir_ + "out"));
    EXPECT_EQ(Read(dir_ + "outside"), "keep");
    EXPECT_FALSE(fs::is_symlink(dir_ + "out/entry"));
    EXPECT_EQ(Read(dir_ + "out/entry"), "new");
}

// A stored first entry sits in the file as it is, right after its 30-byte header and name, where
// readers that sniff the first bytes look for it.
TEST_F(ZipReading, TheEntryWriterStoresOrDeflatesAndReadsBack)
{
    const std::string big(100000, 'a');
    {
        ZipStreamWriter out(dir_ + "archive.zip");
        ASSERT_TRUE(out.IsOpen());
        EXPECT_TRUE(out.Add("mimetype", "application/epub+zip", {.stored = true}));
        EXPECT_TRUE(out.Begin("text", {.large = true}));
        EXPECT_TRUE(out.Write(big.data(), 50000));
        // Two writes between Begin() and End() form one entry of 100000 bytes, so data can be
        // passed on in parts.
        EXPECT_TRUE(out.Write(big.data(), 50000));
        EXPECT_TRUE(out.End());
        // The archive is read below, so it must be finished here; the directory a reader needs
        // comes at the end of the file.
        EXPECT_TRUE(out.Close());
    }
    const std::string bytes = Read(dir_ + "archive.zip");
    // The name has 8 characters and the data 20, which makes 28. Finding them together also shows
    // that no extra field was placed between them.
    EXPECT_EQ(bytes.substr(30, 28), "mimetypeapplication/epub+zip");
    // The method follows the signature of 4 bytes, the version of 2 and the flags of 2, hence
    // offset 8.
    EXPECT_EQ(bytes[8], 0);  // method: stored
    // The large entry didn't ask to be stored. The whole file staying below 10000 bytes shows that
    // it was deflated.
    EXPECT_LT(bytes.size(), big.size() / 10);

    ZipReader zip(dir_ + "archive.zip");
    std::vector<ZipEntryInfo> entries;
    ASSERT_TRUE(zip.List(&entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "mimetype");
    // The limit equals the entry's size, so the bound includes its own value.
    EXPECT_EQ(zip.Read("text", big.size()), big);

    EXPECT_FALSE(ZipStreamWriter(dir_ + "no/such/folder/archive.zip").IsOpen());
}

}  // namespace
