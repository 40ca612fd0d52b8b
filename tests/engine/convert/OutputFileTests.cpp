// Outputs that appear whole or not at all: written under a temporary name beside the
// destination, read back before they replace anything, and cleared after a run that ended
// abruptly, from that run's own journal only.
#include "engine/ExternalTool.h"
#include "engine/convert/EndedRuns.h"
#include "engine/convert/ImageEncoders.h"
#include "engine/convert/OutputFile.h"
#include "engine/convert/PdfFinisher.h"
#include "platform/process/Leftovers.h"
#include "platform/process/ScratchFolder.h"
#include "platform/win/TempFolder.h"
#include "platform/zip/ZipWriter.h"
#include "tests/engine/fixtures/PdfObjects.h"
#include "tests/engine/fixtures/SmallDisk.h"

#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A one-page PDF whose page draws `content`, with a cross-reference table that is right.
std::string OnePagePdf(const std::string& content)
{
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    return fixtures::PdfOfObjects(objects);
}

// Bytes no compression makes smaller.
// A page and a picture as a rich HTML output's folder holds them.
const std::string kNewPage = "<html><body>new</body></html>\n";
void WritePagePicture(const std::string& path)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    std::string error;
    engine::WritePng(picture, path, &error);
}

std::string Noise(size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/outputs/";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::vector<std::string> Names() const { return NamesIn(folder_); }
    static std::vector<std::string> NamesIn(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The temporary folder a run of the process `pid` left in `temp`, made as a run makes it.
    static std::string RunFolder(const std::string& temp, const std::string& pid)
    {
        std::filesystem::create_directories(temp);
        std::string folder = temp + proc::kRunFolderPrefix + pid + "-XXXXXX";
        if (!::mkdtemp(folder.data())) return {};
        return folder + "/";
    }
    static std::string NameOf(const std::string& folder)
    {
        return std::filesystem::path(folder).parent_path().filename();
    }
    // A journal as a run writes it: the user's own, readable by nobody else.
    static void Journal(const std::string& path, const std::vector<std::string>& entries)
    {
        {
            std::ofstream out(path, std::ios::binary);
            for (const std::string& e : entries) out << e << '\0';
        }
        ::chmod(path.c_str(), 0600);
    }
    std::string folder_;
};

TEST_F(OutputFileTest, ReplacesTheDestinationOnlyWhenCommitted)
{
    Write(folder_ + "out.txt", "old");
    {
        engine::OutputFile output(folder_ + "out.txt");
        ASSERT_TRUE(output.Status().ok());
        Write(output.TempPath(), "half");
    }  // failed: dropped
    EXPECT_THAT(Names(), ::testing::ElementsAre("out.txt"));
    {
        engine::OutputFile output(folder_ + "out.txt");
        Write(output.TempPath(), "new\r\n");
        EXPECT_TRUE(output.Commit().ok());
    }
    EXPECT_THAT(Names(), ::testing::ElementsAre("out.txt"));
    EXPECT_EQ(Read(folder_ + "out.txt"), "new\r\n");
}

TEST_F(OutputFileTest, AnEmptyOutputOrAMissingFolderIsAWriteFailure)
{
    engine::OutputFile empty(folder_ + "empty.pdf");
    EXPECT_EQ(empty.Commit().code, engine::kConversionWriteFailed);
    engine::OutputFile missing(folder_ + "missing/x.pdf");
    EXPECT_EQ(missing.Status().code, engine::kConversionWriteFailed);
    EXPECT_EQ(missing.Commit().code, engine::kConversionWriteFailed);
}

TEST_F(OutputFileTest, ReservedNamesSkipFilesAndPendingOutputs)
{
    Write(folder_ + "p-2.jpg", "the user's");
    std::string first = engine::ReserveFreeName(folder_ + "p", ".jpg", 2);
    EXPECT_EQ(first, folder_ + "p-3.jpg");
    {
        engine::OutputFile pending(first);
        // Another document choosing at the same time gets the next name.
        EXPECT_EQ(engine::ReserveFreeName(folder_ + "p", ".jpg", 2), folder_ + "p-4.jpg");
        engine::OutputFile other(folder_ + "p-4.jpg");
    }
    // Nothing was written: both names are free again.
    EXPECT_EQ(engine::ReserveFreeName(folder_ + "p", ".jpg", 2), folder_ + "p-3.jpg");
    engine::OutputFile release(folder_ + "p-3.jpg");
}

// A folder output into a folder of its name replaces the files it writes there and nothing else:
// the folder may hold the user's own files. Anything else of the name (a link to a folder
// elsewhere, say) is replaced as a whole, and what it led to is left alone.
TEST_F(OutputFileTest, AFolderOutputReplacesItsOwnFilesInAFolderOfItsNameAndLeavesTheRest)
{
    std::filesystem::create_directories(folder_ + "letter/notes");
    Write(folder_ + "letter/index.html", "old");
    Write(folder_ + "letter/page-2.png", "old");
    Write(folder_ + "letter/mynotes.txt", "mine");
    Write(folder_ + "letter/notes/kept.txt", "mine");
    std::filesystem::create_directories(folder_ + "elsewhere");
    Write(folder_ + "elsewhere/index.html", "the user's");
    std::filesystem::create_directory_symlink(folder_ + "elsewhere", folder_ + "linked");
    for (const char* name : {"letter", "linked"}) {
        engine::OutputFile output(folder_ + name, true);
        ASSERT_TRUE(output.Status().ok());
        Write(output.TempPath() + "/index.html", kNewPage);
        WritePagePicture(output.TempPath() + "/page-1.png");
        ASSERT_TRUE(output.Commit().ok()) << name;
    }
    EXPECT_THAT(Names(), ElementsAre("elsewhere", "letter", "linked"));
    EXPECT_THAT(NamesIn(folder_ + "letter"), ElementsAre("index.html", "mynotes.txt", "notes", "page-1.png", "page-2.png"));
    EXPECT_EQ(Read(folder_ + "letter/index.html"), kNewPage);
    EXPECT_EQ(Read(folder_ + "letter/mynotes.txt"), "mine");
    EXPECT_EQ(Read(folder_ + "letter/notes/kept.txt"), "mine");
    EXPECT_FALSE(std::filesystem::is_symlink(folder_ + "linked"));
    EXPECT_THAT(NamesIn(folder_ + "linked"), ElementsAre("index.html", "page-1.png"));
    EXPECT_EQ(Read(folder_ + "elsewhere/index.html"), "the user's");
}

// A run that ends abruptly leaves its temporary outputs; the next run removes those its journal
// names and nothing else, then the run's folder. A run still going keeps its folder, here or in
// another process namespace (whose id looks ended here, but which holds its folder's lock).
TEST_F(OutputFileTest, PartialOutputsOfEndedRunsAreClearedFromTheirJournals)
{
    const std::string temp = folder_ + "temp/";
    std::filesystem::create_directories(folder_ + ".~viewer.Q1W2E3");
    Write(folder_ + ".~viewer.Q1W2E3/page-1.png", "partial");
    Write(folder_ + ".~report.AB12CD.pdf", "");
    Write(folder_ + "user.pdf", "the user's");
    Write(folder_ + ".~kept.ZZ99ZZ.pdf", "");
    Write(folder_ + ".~there.EL5EWH.pdf", "");
    const std::string ended = RunFolder(temp, "999999999");
    Journal(ended + "outputs.journal",
            {folder_ + ".~viewer.Q1W2E3", folder_ + ".~report.AB12CD.pdf", folder_ + "user.pdf", "relative/.~x"});
    const std::string living = RunFolder(temp, std::to_string(::getppid()));
    Journal(living + "outputs.journal", {folder_ + ".~kept.ZZ99ZZ.pdf"});
    const std::string elsewhere = RunFolder(temp, "999999998");
    Journal(elsewhere + "outputs.journal", {folder_ + ".~there.EL5EWH.pdf"});
    const int held = proc::LockScratchFolder(elsewhere);
    ASSERT_GE(held, 0);

    engine::ClearEndedRunsIn(temp, "");
    ::close(held);
    EXPECT_THAT(Names(), ::testing::ElementsAre(".~kept.ZZ99ZZ.pdf", ".~there.EL5EWH.pdf", "temp", "user.pdf"));
    EXPECT_THAT(NamesIn(temp), ::testing::UnorderedElementsAre(NameOf(living), NameOf(elsewhere)));
    EXPECT_THAT(NamesIn(elsewhere), ::testing::UnorderedElementsAre(".lock", "outputs.journal"));

    // An old output folder set aside for its replacement comes back when the run ended before the
    // new one took its place, and goes when the new one is there; the folder whose lock is free
    // again is cleared now too.
    std::filesystem::create_directories(folder_ + ".~pages.R5T6Y7.old");
    Write(folder_ + ".~pages.R5T6Y7.old/index.html", "the user's old pages");
    std::filesystem::create_directories(folder_ + ".~pages.R5T6Y7");
    std::filesystem::create_directories(folder_ + "site");
    std::filesystem::create_directories(folder_ + ".~site.U8I9O0.old");
    Journal(RunFolder(temp, "999999997") + "outputs.journal",
            {folder_ + ".~pages.R5T6Y7", folder_ + ".~pages.R5T6Y7.old", folder_ + ".~site.U8I9O0.old"});
    engine::ClearEndedRunsIn(temp, "");
    EXPECT_THAT(Names(), ::testing::ElementsAre(".~kept.ZZ99ZZ.pdf", "pages", "site", "temp", "user.pdf"));
    EXPECT_TRUE(std::filesystem::exists(folder_ + "pages/index.html"));
    EXPECT_THAT(NamesIn(temp), ::testing::ElementsAre(NameOf(living)));

    // This run notes its own temporary outputs as they are made, in its own folder.
    engine::OutputFile output(folder_ + "noted.pdf");
    ASSERT_TRUE(output.Status().ok());
    const auto privateTemp = win::TempPath();
    ASSERT_TRUE(privateTemp);
    const std::string noted = Read(*privateTemp + "outputs.journal");
    EXPECT_NE(noted.find(output.TempPath() + '\0'), std::string::npos);
}

// A full disk: the library that finishes PDFs takes a short write for success, and an engine may
// stop where the disk ends and report success too. Neither output replaces the earlier file,
// and the reason says what happened.
TEST_F(OutputFileTest, AFullDiskFailsTheOutputAndKeepsTheEarlierFile)
{
    fixtures::SmallDisk small(folder_ + "small", "300k");
    if (!small.Mounted()) GTEST_SKIP() << "a small file system is mounted as root";
    const std::string disk = folder_ + "small/";
    const std::string source = folder_ + "large.pdf";  // larger than the whole small disk
    Write(source, OnePagePdf(Noise(400 * 1024)));
    const std::string earlier = OnePagePdf("0 0 m 100 100 l S");
    Write(disk + "X.pdf", earlier);

    for (const std::string name : {"X.pdf", "new.pdf"}) {  // with an earlier file and without
        SCOPED_TRACE(name);
        engine::OutputFile output(disk + name);
        ASSERT_TRUE(output.Status().ok()) << output.Status().reason;
        const engine::ConversionStatus finished =
            engine::FinishPdf(source, "", {}, std::nullopt, output.TempPath());
        EXPECT_EQ(finished.code, engine::kConversionWriteFailed);
        EXPECT_THAT(finished.reason, HasSubstr("the disk is full"));
        const engine::ConversionStatus committed = output.Commit();
        EXPECT_EQ(committed.code, engine::kConversionWriteFailed);
        EXPECT_THAT(committed.reason, HasSubstr("the disk is full"));
    }
    {
        // An engine that wrote what fitted and said it succeeded, in a kind nothing here reads.
        engine::OutputFile output(disk + "book.mobi");
        ASSERT_TRUE(output.Status().ok());
        Write(output.TempPath(), Noise(400 * 1024));
        EXPECT_THAT(output.Commit().reason, HasSubstr("the disk is full"));
    }
    EXPECT_EQ(Read(disk + "X.pdf"), earlier);
    EXPECT_THAT(NamesIn(disk), ElementsAre("X.pdf"));
}

// An outside program writes into the work folder and may end well after a short write there:
// it fails as "the disk is full", whatever it said. Its result reaches the output through our own
// writer, which fails a short write for its reason and replaces nothing.
TEST_F(OutputFileTest, AProgramThatMetAFullDiskFailsAndItsResultIsCopiedByACheckedWriter)
{
    fixtures::SmallDisk disk(folder_ + "small", "300k");
    if (!disk.Mounted()) GTEST_SKIP() << "a small file system is mounted as root";
    const std::string work = folder_ + "small/";
    const std::atomic<bool> cancel{false};
    // Writes more than the disk holds, ignores the failure and says it succeeded.
    const engine::ConversionStatus shortWrite = engine::RunTool(
        {"/bin/sh", "-c", "head -c 409600 /dev/zero > \"$0/made\" 2>/dev/null; exit 0", work}, work + "tool.log", cancel);
    EXPECT_EQ(shortWrite.code, engine::kConversionWriteFailed);
    EXPECT_THAT(shortWrite.reason, HasSubstr("the disk is full"));
    std::filesystem::remove(work + "made");
    const engine::ConversionStatus fine =
        engine::RunTool({"/bin/sh", "-c", "echo words > \"$0/made\"", work}, work + "tool.log", cancel);
    EXPECT_TRUE(fine.ok()) << fine.reason;

    const std::string earlier = OnePagePdf("0 0 m 100 100 l S");
    Write(work + "X.pdf", earlier);
    const std::string made = folder_ + "made.pdf";  // larger than the whole small disk
    Write(made, OnePagePdf(Noise(400 * 1024)));
    {
        engine::OutputFile output(work + "X.pdf");
        ASSERT_TRUE(output.Status().ok()) << output.Status().reason;
        const engine::ConversionStatus copied = output.CopyIn(made);
        EXPECT_EQ(copied.code, engine::kConversionWriteFailed);
        EXPECT_THAT(copied.reason, HasSubstr("the disk is full"));
        EXPECT_EQ(output.Commit().code, engine::kConversionWriteFailed);
    }
    EXPECT_EQ(Read(work + "X.pdf"), earlier);
    EXPECT_THAT(NamesIn(work), ElementsAre("X.pdf", "made", "tool.log"));
    // With room, the copy is the result whole.
    std::filesystem::remove(work + "made");
    Write(made, OnePagePdf(Noise(20 * 1024)));
    engine::OutputFile output(work + "X.pdf");
    ASSERT_TRUE(output.CopyIn(made).ok());
    ASSERT_TRUE(output.Commit().ok());
    EXPECT_TRUE(Read(work + "X.pdf") == Read(made));
}

// What a writer left short does not open as its kind: it fails the output and replaces nothing;
// the whole file of the same kind takes the earlier one's place.
TEST_F(OutputFileTest, AnOutputThatDoesNotReadBackWholeReplacesNothing)
{
    QImage picture(160, 120, QImage::Format_RGB32);
    const std::string noise = Noise(static_cast<size_t>(picture.sizeInBytes()));
    std::copy(noise.begin(), noise.end(), picture.bits());
    std::string error;
    const std::vector<std::pair<std::string, std::function<bool(const std::string&)>>> kinds = {
        {".pdf", [](const std::string& path) { Write(path, OnePagePdf(Noise(20000))); return true; }},
        {".docx",
         [&](const std::string& path) {
             Write(folder_ + "document.xml", "<w:document>" + Noise(20000) + "</w:document>");
             return zipfile::WriteZipArchive(path, {{folder_ + "document.xml", "word/document.xml"}}).complete;
         }},
        {".png", [&](const std::string& path) { return engine::WritePng(picture, path, &error); }},
        {".jpg", [&](const std::string& path) { return engine::WriteJpeg(picture, 90, 96, path, &error); }},
        {".gif", [&](const std::string& path) { return engine::WriteGif(picture, path, &error); }},
        {".tif",
         [&](const std::string& path) {
             engine::TiffWriter tiff(path, engine::TiffWriter::None);
             return tiff.AddPage(picture, 96, &error) && tiff.AddPage(picture, 96, &error) && tiff.Close(&error);
         }},
    };
    for (const auto& [ext, make] : kinds) {
        SCOPED_TRACE(ext);
        const std::string made = folder_ + "whole" + ext;
        ASSERT_TRUE(make(made)) << error;
        const std::string whole = Read(made);
        const std::string destination = folder_ + "X" + ext;
        Write(destination, "the earlier file");
        {
            engine::OutputFile output(destination);
            Write(output.TempPath(), whole.substr(0, whole.size() * 2 / 3));
            const engine::ConversionStatus status = output.Commit();
            EXPECT_EQ(status.code, engine::kConversionWriteFailed);
            EXPECT_THAT(status.reason, HasSubstr("does not read back whole"));
        }
        EXPECT_EQ(Read(destination), "the earlier file");
        engine::OutputFile output(destination);
        Write(output.TempPath(), whole);
        const engine::ConversionStatus status = output.Commit();
        EXPECT_TRUE(status.ok()) << status.reason;
        EXPECT_TRUE(Read(destination) == whole) << "the whole file is in place";
    }
    // A folder output (rich HTML): its page is read back too.
    const std::string page = "<html><body><p>" + Noise(2000) + "</p></body></html>\n";
    std::filesystem::create_directories(folder_ + "web/page");
    Write(folder_ + "web/page/index.html", "the earlier page");
    for (const std::string& written : {page.substr(0, page.size() / 2), page}) {
        engine::OutputFile output(folder_ + "web/page", true);
        Write(output.TempPath() + "/index.html", written);
        const engine::ConversionStatus status = output.Commit();
        EXPECT_EQ(status.ok(), written == page) << status.reason;
        EXPECT_EQ(Read(folder_ + "web/page/index.html"), status.ok() ? page : "the earlier page");
    }
}

// A name near the longest a folder takes leaves no room for the temporary name's additions: the
// temporary name is a short one, and the output still takes its place.
TEST_F(OutputFileTest, ANameNearTheLongestGetsAShortTemporaryName)
{
    for (const size_t length : {245, 251}) {
        const std::string name = std::string(length, 'n') + ".txt";
        SCOPED_TRACE(name.size());
        Write(folder_ + name, "old");
        engine::OutputFile output(folder_ + name);
        ASSERT_TRUE(output.Status().ok()) << output.Status().reason;
        Write(output.TempPath(), "new\r\n");
        ASSERT_TRUE(output.Commit().ok());
        EXPECT_EQ(Read(folder_ + name), "new\r\n");
    }
    const std::string site = std::string(255, 's');
    std::filesystem::create_directories(folder_ + site);
    Write(folder_ + site + "/old.html", "old");
    {
        engine::OutputFile output(folder_ + site, true);
        ASSERT_TRUE(output.Status().ok()) << output.Status().reason;
        Write(output.TempPath() + "/index.html", kNewPage);
        ASSERT_TRUE(output.Commit().ok());
    }
    EXPECT_THAT(NamesIn(folder_ + site), ElementsAre("index.html", "old.html"));
    EXPECT_EQ(Read(folder_ + site + "/index.html"), kNewPage);

    // A name longer than the file system holds is refused in words when the output takes it.
    {
        engine::OutputFile output(folder_ + std::string(256, 'x') + ".txt");
        ASSERT_TRUE(output.Status().ok()) << output.Status().reason;
        Write(output.TempPath(), "new\r\n");
        EXPECT_THAT(output.Commit().reason, HasSubstr("the name is too long"));
    }

    // An old folder set aside under a short name goes back to the destination its journal noted.
    std::filesystem::remove_all(folder_ + site);
    std::filesystem::create_directories(folder_ + ".~Q1W2E3.old");
    Write(folder_ + ".~Q1W2E3.old/index.html", "the user's old pages");
    const std::string run = RunFolder(folder_ + "temp/", "999999995");
    Journal(run + "outputs.journal", {folder_ + ".~Q1W2E3", "=" + folder_ + site, folder_ + ".~Q1W2E3.old"});
    engine::ClearPartialOutputsOfEndedRun(run);
    EXPECT_EQ(Read(folder_ + site + "/index.html"), "the user's old pages");
}

// Only a journal that is this user's and private is acted on, and only on leftovers that are
// this user's; a run folder of another user is not this user's to clear.
TEST_F(OutputFileTest, JournalsAndLeftoversOfOthersAreLeftAlone)
{
    if (::geteuid() != 0) GTEST_SKIP() << "files of another owner are made as root";
    constexpr uid_t kOther = 54321;
    const std::string temp = folder_ + "temp/";
    std::filesystem::create_directories(folder_ + ".~keep");
    Write(folder_ + ".~keep/kept.txt", "another user's");
    ASSERT_EQ(::chown((folder_ + ".~keep").c_str(), kOther, kOther), 0);
    for (const char* name : {".~theirs.A1B2C3.pdf", ".~planted.D4E5F6.pdf", ".~ours.G7H8I9.pdf", ".~run.J1K2L3.pdf"})
        Write(folder_ + name, "partial");
    ASSERT_EQ(::chown((folder_ + ".~theirs.A1B2C3.pdf").c_str(), kOther, kOther), 0);

    const std::string theirs = RunFolder(temp, "999999994");
    Journal(theirs + "outputs.journal", {folder_ + ".~keep"});  // another user's
    ASSERT_EQ(::chown((theirs + "outputs.journal").c_str(), kOther, kOther), 0);
    const std::string open = RunFolder(temp, "999999993");
    Journal(open + "outputs.journal", {folder_ + ".~planted.D4E5F6.pdf"});  // others may write it
    ::chmod((open + "outputs.journal").c_str(), 0622);
    // Ours, naming a leftover that is not ours beside one that is.
    Journal(RunFolder(temp, "999999992") + "outputs.journal",
            {folder_ + ".~theirs.A1B2C3.pdf", folder_ + ".~ours.G7H8I9.pdf"});
    const std::string otherUsers = RunFolder(temp, "999999991");
    Journal(otherUsers + "outputs.journal", {folder_ + ".~run.J1K2L3.pdf"});
    ASSERT_EQ(::chown(otherUsers.c_str(), kOther, kOther), 0);

    engine::ClearEndedRunsIn(temp, "");
    EXPECT_THAT(Names(), ElementsAre(".~keep", ".~planted.D4E5F6.pdf", ".~run.J1K2L3.pdf", ".~theirs.A1B2C3.pdf", "temp"));
    EXPECT_EQ(Read(folder_ + ".~keep/kept.txt"), "another user's");
    EXPECT_THAT(NamesIn(temp), ElementsAre(NameOf(otherUsers)));
}

}  // namespace
