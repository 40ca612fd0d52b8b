// The ZIP writer: entries under the names given, files left out, the archive replaced only
// when complete and never written through a link.
#include "platform/zip/ZipWriter.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace zipfile;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Each test starts with a new folder holding the subfolders a and b, and the whole tree is removed
// afterwards, so no test sees the archive of another.
class ZipWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::string(std::getenv("TMPDIR")) + "/archive/";
        fs::create_directories(dir_ + "a");
        fs::create_directories(dir_ + "b");
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned.
        std::ofstream(dir_ + name) << text;
        return dir_ + name;
    }
    std::string Read(const std::string& path)
    {
        std::ostringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }
    // Nothing but the archive and the test's own files: no scratch copy left behind.
    size_t FilesInFolder()
    {
        // The walk does not descend, so a subfolder counts as one however much it holds.
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    std::string dir_;
};

TEST_F(ZipWriter, StoresFilesUnderTheGivenNamesAndLeavesMissingOnesOut)
{
    const std::string first = Write("a/log.txt", "first");
    const std::string second = Write("b/log.txt", "second");
    const std::string empty = Write("empty", "");
    // An older file under the archive's name, which the new archive has to replace.
    Write("archive.zip", "stale");
    int calls = 0;
    ZipOptions options;
    options.afterEachFile = [&] { ++calls; };
    // Five entries, of which two are left out: a path that does not exist and a folder. Two share
    // the name log.txt, and both must be stored.
    const ZipResult result = WriteZipArchive(
        dir_ + "archive.zip",
        {{first, "log.txt"}, {dir_ + "missing", "missing"}, {second, "log.txt"}, {dir_ + "a", "a"}, {empty, "empty"}},
        options);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.added, 3u);
    // The callback runs once per entry, left out or not: 5 calls for 3 files added.
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(fixtures::ReadZip(dir_ + "archive.zip"),
              (Entries{{"log.txt", "first"}, {"log.txt", "second"}, {"empty", ""}}));
    // The four are a, b, empty and archive.zip.
    EXPECT_EQ(FilesInFolder(), 4u);
}

TEST_F(ZipWriter, AnUnreadableFileIsLeftOutOrFailsTheArchiveAsAsked)
{
    const std::string readable = Write("readable", "text");
    // A regular file whose reading fails at its start, whoever reads it.
    const std::string locked = "/proc/self/mem";
    const std::vector<ZipEntry> entries{{readable, "readable"}, {locked, "locked"}};

    // By default an unreadable file is skipped and the archive still counts as complete.
    const ZipResult leftOut = WriteZipArchive(dir_ + "archive.zip", entries);
    EXPECT_TRUE(leftOut.complete);
    EXPECT_EQ(fixtures::ReadZip(dir_ + "archive.zip"), (Entries{{"readable", "text"}}));

    ZipOptions options;
    options.unreadableFails = true;
    // Written to the same path on purpose, so the archive from the first call is there to be kept.
    const ZipResult failed = WriteZipArchive(dir_ + "archive.zip", entries, options);
    EXPECT_FALSE(failed.complete);
    // The earlier archive is kept whole.
    EXPECT_EQ(fixtures::ReadZip(dir_ + "archive.zip"), (Entries{{"readable", "text"}}));
}

TEST_F(ZipWriter, GivesTheArchiveThePermissionsAsked)
{
    const std::string file = Write("file", "x");
    // The second round replaces an archive that has mode 0600, so 0644 must come from the options
    // and not from the old file.
    for (const mode_t mode : {mode_t{0600}, mode_t{0644}}) {
        ZipOptions options;
        options.mode = mode;
        ASSERT_TRUE(WriteZipArchive(dir_ + "archive.zip", {{file, "file"}}, options).complete);
        struct stat st {};
        ASSERT_EQ(::stat((dir_ + "archive.zip").c_str(), &st), 0);
        // The mask drops the file type bits that st_mode also carries.
        EXPECT_EQ(st.st_mode & 0777, mode);
    }
}

TEST_F(ZipWriter, NeverWritesThroughALinkAtTheArchiveName)
{
    // The same file is the link's destination and the entry to be packed, so writing through the
    // link would destroy the source as well.
    const std::string target = Write("target", "keep");
    fs::create_symlink(target, dir_ + "archive.zip");
    EXPECT_TRUE(WriteZipArchive(dir_ + "archive.zip", {{target, "target"}}).complete);
    EXPECT_FALSE(fs::is_symlink(dir_ + "archive.zip"));
    EXPECT_EQ(Read(target), "keep");
}

TEST_F(ZipWriter, AnArchiveThatCannotBeCreatedReportsFailure)
{
    // The source file does exist, which leaves the absent folder as the reason for the failure.
    const ZipResult result = WriteZipArchive(dir_ + "no/such/folder/archive.zip", {{Write("x", "x"), "x"}});
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.added, 0u);
}

}  // namespace
