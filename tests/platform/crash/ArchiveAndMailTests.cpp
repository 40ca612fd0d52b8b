// The report archive and the composer's argument list.
#include "platform/crash/SendMail.h"
#include "platform/crash/ZipWriter.h"
#include "tests/engine/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace crash;

namespace {

// Checks that ZipWriter packs files under the names it is given and reports what it could not do,
// and that MailCommand builds the right argument list for the composer. The tests share a folder
// that SetUp makes and TearDown removes with all its contents. Write puts a file there and returns
// its full path, which a test hands to the code under test before comparing the result.
class ReportArchive : public ::testing::Test {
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
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the path is handed out.
        std::ofstream(dir_ + name) << text;
        return dir_ + name;
    }
    std::string dir_;
};

TEST_F(ReportArchive, StoresFilesUnderTheGivenNamesAndLeavesUnreadableOnesOut)
{
    const std::string first = Write("a/log.txt", "first");
    const std::string second = Write("b/log.txt", "second");
    // An older file at the archive's name must be replaced; its bytes must not show up among the
    // entries.
    Write("archive.zip", "stale");
    ZipWriter zip(dir_ + "archive.zip");
    EXPECT_TRUE(zip.AddFile(first, "log.txt"));
    // A second entry with the same name is kept beside the first, so two logs from different
    // folders both arrive.
    EXPECT_TRUE(zip.AddFile(second, "log.txt"));
    EXPECT_FALSE(zip.AddFile(dir_ + "missing", "missing"));
    EXPECT_FALSE(zip.AddFile(dir_ + "a", "a"));
    EXPECT_TRUE(zip.Close());
    const auto entries = fixtures::ReadZip(dir_ + "archive.zip");
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{{"log.txt", "first"}, {"log.txt", "second"}}));
}

TEST_F(ReportArchive, NeverWritesThroughALinkAtTheArchiveName)
{
    const std::string target = Write("target", "keep");
    fs::create_symlink(target, dir_ + "archive.zip");
    ZipWriter zip(dir_ + "archive.zip");
    // The link's own target is the source here: writing through the link would overwrite "keep".
    zip.AddFile(target, "target");
    EXPECT_TRUE(zip.Close());
    EXPECT_FALSE(fs::is_symlink(dir_ + "archive.zip"));
    std::ifstream in(target);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
}

TEST_F(ReportArchive, AnArchiveThatCannotBeCreatedReportsFailure)
{
    ZipWriter zip(dir_ + "no/such/folder/archive.zip");
    EXPECT_FALSE(zip.Opened());
    // The source file is readable, so the refusal can only come from the archive that did not
    // open.
    EXPECT_FALSE(zip.AddFile(Write("x", "x"), "x"));
    EXPECT_FALSE(zip.Close());
}

TEST_F(ReportArchive, ComposerArgumentsKeepNamesWholeAndCleanTheSubject)
{
    const std::string zip = Write("BugReport (A, B; C)  240131-235959.zip", "z");
    // Both separators split the addresses and empty ones are dropped. In the subject the pair \r\n
    // becomes one blank and the tab another, while the body keeps its line break. The missing and
    // the empty attachment are left out.
    const auto argv = MailCommand("one@x.invalid;two@x.invalid,,", "Bug\r\nReport\t(1)", "body\nline",
                                  {zip, dir_ + "missing.zip", ""});
    EXPECT_EQ(argv, (std::vector<std::string>{"xdg-email", "--utf8", "--subject", "Bug Report (1)", "--body",
                                              "body\nline", "--attach", zip, "one@x.invalid", "two@x.invalid"}));
}

}  // namespace
