/*
 * Opens documents without an office pool and checks how they are parsed in the background,
 * stopped, refused and cleaned up after a failure. A test opens a file, hands StartParse the
 * callbacks of a Recorder and waits for the end before it looks at the results. The callbacks
 * arrive on the parse thread and write into the Recorder under its lock, and the waiting test is
 * woken through its condition variable. The callbacks point back to the Recorder, so it has to
 * stay alive and in place while a parse can still report.
 */
#include "engine/OfficeDocument.h"
#include "engine/backends/FormatCodes.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/office/LocaleScope.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace engine;
using namespace std::chrono_literals;

namespace {

// What a parse reported, and on which thread.
struct Recorder {
    // Guards the fields below, which the parse thread writes while the test waits.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> pages;
    std::vector<int32_t> progress;
    std::vector<int32_t> errors;
    bool completed = false;
    // Overwritten by each report, so it names the thread of the latest one.
    std::thread::id thread;

    OfficeDocument::Listener Listener()
    {
        OfficeDocument::Listener l;
        l.pageParsed = [this](int n) { Note([&] { pages.push_back(n); }); };
        l.progress = [this](int32_t p) { Note([&] { progress.push_back(p); }); };
        l.completed = [this] { Note([&] { completed = true; }); };
        // The text of the failure is dropped here; tests that need it ask the document for
        // LastError().
        l.failed = [this](int32_t code, const std::string&) { Note([&] { errors.push_back(code); }); };
        return l;
    }
    // Runs the change under the lock and then wakes the waiting test. The change may refer to the
    // callback's own arguments because it is finished before Note returns.
    template <typename F>
    void Note(F f)
    {
        std::lock_guard guard(lock);
        thread = std::this_thread::get_id();
        f();
        changed.notify_all();
    }
    bool WaitEnd(std::chrono::milliseconds bound = 60s)
    {
        std::unique_lock guard(lock);
        // The condition is tested before the first sleep, so an end reported earlier is not
        // missed. The result is false when the time runs out with neither a completion nor an
        // error.
        return changed.wait_for(guard, bound, [&] { return completed || !errors.empty(); });
    }
};

}  // namespace

// A document that fails to be laid out holds nothing while it stays in the list: neither its
// work folder nor a descriptor (hundreds of them met the limit on open files). A web archive
// without a page fails so, and a text that reads cleanly in no character set, with why.
TEST(OfficeDocument, ADocumentThatIsNotLaidOutLetsItsWorkFolderGo)
{
    // The locale is fixed so that the text below is judged under the same character set on every
    // machine.
    officetest::LocaleScope locale;
    locale.Use({{"LANG", "C.UTF-8"}});
    const std::string temp = fixtures::ScratchDir() + "failed-temp/";
    std::filesystem::create_directories(temp);
    // The header announces the boundary "b" and the body opens a part, but the file ends before
    // any page.
    const std::string page = fixtures::WriteFile(
        "empty.mht", "From: x\r\nMIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"b\"\r\n\r\n--b\r\n");
    // The bytes 81, 8D, 8F, 90 and 9D have no character in Windows-1252, and standing like this
    // they are not valid UTF-8 either.
    const std::string text = fixtures::WriteFile("garbage.txt", "Report \x81\x8D \x90\x9D of the year \x8F\x81.\n");
    for (const std::string& path : {page, text}) {
        // Counted before the document exists and compared while it still does, so the descriptors
        // must be given back by the failed parse and not by the destructor. The check of the
        // folder works the same way.
        const int before = fixtures::OpenDescriptorCount();
        OfficeDocument doc;
        doc.SetTempDirectory(temp);
        ASSERT_EQ(doc.Open(path), 0) << doc.LastError();
        Recorder record;
        ASSERT_TRUE(doc.StartParse(record.Listener()));
        ASSERT_TRUE(record.WaitEnd());
        EXPECT_EQ(record.errors, std::vector<int32_t>{kDocumentFailed}) << path;
        EXPECT_TRUE(std::filesystem::is_empty(temp)) << path;
        EXPECT_EQ(fixtures::OpenDescriptorCount(), before) << path;
        if (path == text) {
            EXPECT_EQ(doc.LastError(), "the encoding of the text cannot be recognised");
        }
    }
}

TEST(OfficeDocument, ParsesPagesInTheBackgroundAndCountsImages)
{
    // The last number of a page is its count of pictures: 1 + 0 + 2 gives the 3 expected below.
    const auto path = fixtures::WritePdf("parse.pdf", {{100, 100, Qt::white, 1}, {100, 100, Qt::white, 0}, {100, 100, Qt::white, 2}});
    OfficeDocument doc;
    doc.SetTempDirectory(fixtures::ScratchDir());
    ASSERT_EQ(doc.Open(path), 0) << doc.LastError();
    EXPECT_EQ(doc.Format(), FormatPdf);
    EXPECT_EQ(doc.Permissions(), kAllPermissions);
    Recorder record;
    ASSERT_TRUE(doc.StartParse(record.Listener()));
    EXPECT_FALSE(doc.StartParse(record.Listener()));  // one parse at a time
    ASSERT_TRUE(record.WaitEnd());
    doc.StopParse();  // safe after completion, and twice
    doc.StopParse();

    EXPECT_TRUE(doc.ParseComplete());
    EXPECT_EQ(doc.PagesReady(), 3);
    EXPECT_EQ(doc.ImagesCount(), 3);
    // Pages are reported by number from 1, whereas RenderPage(2, ...) below means the third page
    // by index.
    EXPECT_EQ(record.pages, (std::vector<int>{1, 2, 3}));
    ASSERT_FALSE(record.progress.empty());
    // Progress counts up to a million for the whole document. Equal values in a row are allowed by
    // the sorted check, a step back is not.
    EXPECT_EQ(record.progress.back(), 1000000);
    EXPECT_TRUE(std::is_sorted(record.progress.begin(), record.progress.end()));
    EXPECT_NE(record.thread, std::this_thread::get_id());
    ASSERT_TRUE(doc.Backend());
    EXPECT_FALSE(doc.Backend()->RenderPage(2, 1.0).isNull());
}

TEST(OfficeDocument, FictionBookIsReadByMuPdfWhenNoImporterIsRegistered)
{
    const auto book = fixtures::WriteFile(
        "plain.fb2", "<?xml version=\"1.0\"?><FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\">"
                     "<body><section><p>Hello, reader.</p></section></body></FictionBook>");
    OfficeDocument doc;
    ASSERT_EQ(doc.Open(book), 0) << doc.LastError();
    EXPECT_EQ(doc.Format(), FormatFb2);
    Recorder record;
    ASSERT_TRUE(doc.StartParse(record.Listener()));
    ASSERT_TRUE(record.WaitEnd());
    EXPECT_TRUE(doc.ParseComplete());
    EXPECT_GE(doc.PagesReady(), 1);
}

TEST(OfficeDocument, UnreadableDocumentsAreRefusedAtOpen)
{
    const std::vector<std::string> paths = {
        fixtures::WriteFile("bad.pdf", "%PDF-1.7\ntruncated"),
        fixtures::WriteFile("random.bin", std::string("\x00\x01\x02\x03", 4)),
        fixtures::ScratchDir() + "no-such-file.docx",
    };
    for (const auto& path : paths) {
        OfficeDocument doc;
        EXPECT_EQ(doc.Open(path), kDocumentFailed) << path;
        EXPECT_FALSE(doc.LastError().empty()) << path;
        EXPECT_FALSE(doc.IsOpen());
        // Without an open document the start is refused, so the empty listener does no harm.
        EXPECT_FALSE(doc.StartParse({}));
    }
}

TEST(OfficeDocument, StopParseEndsALongParsePromptly)
{
    const auto path = fixtures::WritePdf("long.pdf", std::vector<fixtures::PdfPage>(400, {600, 800, Qt::gray, 3}));
    OfficeDocument doc;
    ASSERT_EQ(doc.Open(path), 0);
    Recorder record;
    ASSERT_TRUE(doc.StartParse(record.Listener()));
    {
        // The lock is let go at the end of this block, before StopParse. A callback needs the same
        // lock, and a parse thread held up in it could not come to its end.
        std::unique_lock guard(record.lock);
        ASSERT_TRUE(record.changed.wait_for(guard, 60s, [&] { return !record.pages.empty(); }));
    }
    doc.StopParse();  // the parse is under way: it ends there, long before the last page
    EXPECT_FALSE(doc.ParseComplete());
    EXPECT_LT(doc.PagesReady(), 400);
    // A parse that was stopped is not reported as a failed one.
    EXPECT_TRUE(record.errors.empty());
}
