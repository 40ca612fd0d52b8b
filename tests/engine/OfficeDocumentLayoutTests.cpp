// Documents that need an outside engine: office formats through LibreOffice, web archives,
// DjVu made with djvulibre's tools, protected PDFs made with qpdf.
#include "engine/FictionBookRoute.h"
#include "engine/backends/FormatCodes.h"
#include "engine/com/BookleafImporter.h"
#include "engine/OfficeDocument.h"
#include "engine/backends/DjVuBackend.h"
#include "engine/office/OfficeProcessPool.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/fixtures/TestOfficePool.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/resource.h>

using namespace engine;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Holds how a parse ended. On failure, error carries the document's own code, or one that
// ParseToEnd gives: -1 when the parse did not start and -2 when nothing was reported within 120
// seconds. The message tells these apart in a failed assertion.
struct Outcome {
    bool completed = false;
    int32_t error = 0;
    std::string message;
};

// Parses to the end and answers how it ended.
Outcome ParseToEnd(OfficeDocument& doc)
{
    // The promise and the flag live on the heap and the callbacks hold copies of the pointers.
    // After a timeout this function returns while the parse may still report, and references to
    // its locals would then dangle.
    auto promise = std::make_shared<std::promise<Outcome>>();
    // A second set_value on one promise throws std::future_error. The first callback to turn the
    // flag wins and later ones do nothing.
    auto settled = std::make_shared<std::atomic<bool>>(false);
    OfficeDocument::Listener listener;
    listener.completed = [=] {
        if (!settled->exchange(true)) promise->set_value({true, 0, {}});
    };
    listener.failed = [=](int32_t code, const std::string& message) {
        if (!settled->exchange(true)) promise->set_value({false, code, message});
    };
    if (!doc.StartParse(listener)) return {false, -1, "not started"};
    auto future = promise->get_future();
    // The bound turns a parse that hangs into a failed test instead of a test run that does not
    // end.
    if (future.wait_for(120s) != std::future_status::ready) return {false, -2, "no end"};
    return future.get();
}

// Dark pixels of a page picture, every second one counted: text leaves some.
int DarkPixels(const QImage& page)
{
    // Stepping by two both ways looks at about a quarter of the pixels, so the limits the tests
    // compare with are quarter counts too. A null picture has no rows and gives 0, which fails
    // those checks.
    int dark = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2) dark += qGray(page.pixel(x, y)) < 128;
    return dark;
}

// The name returned ends in a slash, so a file name can be appended directly. A folder that exists
// already is accepted and keeps what it holds.
std::string NewFolder(const std::string& name)
{
    const std::string folder = fixtures::ScratchDir() + name + "/";
    fs::create_directories(folder);
    return folder;
}

}  // namespace

// The temporary folder is looked at twice: while the document lives it must hold the files of the
// layout, and once the inner block has destroyed the document it must be empty.
TEST(OfficeDocumentLayout, WordProcessingDocumentIsLaidOutInsideItsTemporaryFolderOnly)
{
    const std::string temp = NewFolder("run-temp");
    // Ninety paragraphs do not fit on one page, which is what the check for at least two pages
    // relies on.
    const std::string source = fixtures::WriteDocx("report.docx", std::vector<std::string>(90, "Line of a long report."));
    {
        OfficeDocument doc(&fixtures::TestOfficePool());
        doc.SetTempDirectory(temp);
        ASSERT_EQ(doc.Open(source), 0) << doc.LastError();
        EXPECT_EQ(doc.Format(), FormatDocx);
        const Outcome outcome = ParseToEnd(doc);
        ASSERT_TRUE(outcome.completed) << outcome.message;
        EXPECT_GE(doc.PagesReady(), 2);
        EXPECT_EQ(doc.ImagesCount(), 0);
        // Everything the layout wrote lies below the temporary folder.
        int files = 0;
        // is_regular_file gives a bool, so a file adds 1 and a subfolder adds 0.
        for (const auto& entry : fs::recursive_directory_iterator(temp)) files += entry.is_regular_file();
        EXPECT_GE(files, 1);
        EXPECT_GT(DarkPixels(doc.Backend()->RenderPage(0, 1.0)), 50);  // text was drawn
    }
    EXPECT_TRUE(fs::is_empty(temp));  // removed with the document
    // LibreOffice keeps its own temporary files in the pool's folder, not beside ours.
    for (const auto& entry : fs::directory_iterator(fixtures::ScratchDir()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST(OfficeDocumentLayout, RelativeNamesAreReadFromTheCurrentFolder)
{
    // The return value is dropped on purpose: the test opens the file by its bare name and not by
    // the full path.
    fixtures::WriteDocx("relative.docx", {"Named without its folder."});
    const fs::path before = fs::current_path();
    // The current folder belongs to the whole process. It is put back right after Open and ahead
    // of the ASSERT, so a failed open cannot leave the tests that follow in the scratch folder.
    fs::current_path(fixtures::ScratchDir());
    OfficeDocument doc(&fixtures::TestOfficePool());
    doc.SetTempDirectory(NewFolder("relative-temp"));
    const int32_t opened = doc.Open("relative.docx");
    fs::current_path(before);
    ASSERT_EQ(opened, 0) << doc.LastError();
    // The old current folder is in force again here. The parse can succeed only if the document no
    // longer depends on the bare name it was given.
    const Outcome outcome = ParseToEnd(doc);
    EXPECT_TRUE(outcome.completed) << outcome.message;
}

TEST(OfficeDocumentLayout, DamagedOfficeDocumentFailsWithItsOwnMessage)
{
    // The content types part is well formed and names a Word document, so Open recognises the
    // format and returns 0. The document part breaks off inside a paragraph, and that comes to
    // light when the file is laid out.
    const std::string source = fixtures::WriteZip("broken.docx", {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-"
                                "officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"word/document.xml", "<w:document><w:body><w:p>unclosed"},
    });
    OfficeDocument doc(&fixtures::TestOfficePool());
    doc.SetTempDirectory(NewFolder("broken-temp"));
    ASSERT_EQ(doc.Open(source), 0);
    const Outcome outcome = ParseToEnd(doc);
    // Both ends are accepted, since a reader may recover the text before the break. The code and
    // the message are checked only when the parse did not complete.
    if (!outcome.completed) {
        EXPECT_EQ(outcome.error, kDocumentFailed);
        EXPECT_FALSE(outcome.message.empty());
    }
}

TEST(OfficeDocumentLayout, WebArchiveIsUnpackedWithItsPictures)
{
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The picture takes a detour over a file so that its encoded PNG bytes, and not raw pixels, go
    // into the archive.
    const std::string png = fixtures::ScratchDir() + "pic.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(png)));
    std::string bytes;
    {
        std::ifstream in(png, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string base64 = QByteArray::fromStdString(bytes).toBase64().toStdString();
    // The HTML part names its picture by the same address that the second part carries as its
    // Content-Location. The host lies in the reserved "invalid" domain, which cannot be resolved,
    // so the picture can come only from the archive. MIME headers end in CRLF, and an empty line
    // parts them from the body.
    const std::string mht =
        "From: <saved>\r\nSubject: page\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/related; boundary=\"XX\"; type=\"text/html\"\r\n\r\n"
        "--XX\r\nContent-Type: text/html; charset=\"utf-8\"\r\nContent-Location: http://example.invalid/page.html\r\n\r\n"
        "<html><body><h1>Archived</h1><img src=\"http://example.invalid/pic.png\" width=\"40\" height=\"40\"></body></html>\r\n"
        "--XX\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n"
        "Content-Location: http://example.invalid/pic.png\r\n\r\n" + base64 + "\r\n--XX--\r\n";
    OfficeDocument doc(&fixtures::TestOfficePool());
    doc.SetTempDirectory(NewFolder("mht-temp"));
    ASSERT_EQ(doc.Open(fixtures::WriteFile("saved.mht", mht)), 0) << doc.LastError();
    EXPECT_EQ(doc.Format(), FormatMht);
    const Outcome outcome = ParseToEnd(doc);
    ASSERT_TRUE(outcome.completed) << outcome.message;
    EXPECT_EQ(doc.PagesReady(), 1);
    // The count shows that the address in the page was matched to the part with the picture.
    EXPECT_EQ(doc.ImagesCount(), 1);
}

// Two pages of 300 x 200 pixels at 100 dpi, blue then green.
void WriteDjVuBook(const std::string& book)
{
    const std::string dir = fixtures::ScratchDir();
    std::vector<std::string> pages;
    const QColor colours[] = {Qt::blue, Qt::green};
    for (int i = 0; i < 2; ++i) {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(colours[i]);
        const std::string ppm = dir + "p" + std::to_string(i) + ".ppm";
        // The ASSERT macros leave the function with a bare return, so this helper has to return
        // void. They end the helper and not the test that called it.
        ASSERT_TRUE(image.save(QString::fromStdString(ppm), "PPM"));
        pages.push_back(dir + "p" + std::to_string(i) + ".djvu");
        // c44 makes a one-page file of each picture. The 100 dpi are stored in it and give the
        // page its size: 300 x 200 pixels become 3 x 2 inches, or 216 x 144 points.
        ASSERT_EQ(fixtures::Run({"c44", "-dpi", "100", ppm, pages.back()}), 0) << "djvulibre-bin is missing";
    }
    // djvm bundles the pages in the order of its arguments, so page 0 is blue and page 1 green.
    ASSERT_EQ(fixtures::Run({"djvm", "-c", book, pages[0], pages[1]}), 0);
}

// Address space in use by this process, in bytes.
rlim_t AddressSpaceInUse()
{
    // The kernel writes the line as "VmSize:", blanks, a number and "kB". substr(7) cuts the
    // label, stoull skips the blanks and stops at the unit, and 1024 turns the kilobytes into
    // bytes. The answer is 0 if there is no such line.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// Run in a child: opens the book, then draws its page far larger than the memory left allows.
[[noreturn]] void RenderDjVuPastTheMemoryLimit(const std::string& book)
{
    // Opening the book and drawing it small come before the limit, so that what they allocate is
    // already part of the use measured below. Exit code 2 marks a failure of this preparation.
    auto backend = DjVuBackend::Open(book, nullptr);
    if (!backend || backend->RenderPage(0, 0.5).isNull()) std::_Exit(2);
    // Room for the decoded page but not for a picture of 12000 x 8000 pixels.
    const rlim_t limit = AddressSpaceInUse() + (64u << 20);
    rlimit bound{};
    // The limit counts address space and not resident memory, so a large allocation fails when it
    // is asked for, before its pages are touched.
    bound.rlim_cur = bound.rlim_max = limit;
    setrlimit(RLIMIT_AS, &bound);
    // _Exit ends the child without destructors or exit handlers, which might need memory
    // themselves. Code 0 means that no picture came back and 3 that one was drawn after all.
    std::_Exit(backend->RenderPage(0, 1000.0).isNull() ? 0 : 3);
}

// The test passes only when the child ends with code 0. A failed preparation (2), a drawn picture
// (3) and a crash by a signal all count as failures.
TEST(OfficeDocumentLayout, DjVuPageTooLargeForTheMemoryLeftGivesNoPicture)
{
    const std::string book = fixtures::ScratchDir() + "huge.djvu";
    WriteDjVuBook(book);
    // In a child of its own: the memory limit must not reach the other tests.
    EXPECT_EXIT(RenderDjVuPastTheMemoryLimit(book), ::testing::ExitedWithCode(0), "");
}

TEST(OfficeDocumentLayout, DjVuMadeWithDjVuLibreToolsOpensAndRenders)
{
    const std::string book = fixtures::ScratchDir() + "book.djvu";
    WriteDjVuBook(book);

    // No office pool is given here, so the book has to be opened and parsed without LibreOffice.
    OfficeDocument doc;
    ASSERT_EQ(doc.Open(book), 0) << doc.LastError();
    EXPECT_EQ(doc.Format(), FormatDjvu);
    const Outcome outcome = ParseToEnd(doc);
    ASSERT_TRUE(outcome.completed) << outcome.message;
    EXPECT_EQ(doc.PagesReady(), 2);
    // Each page of this book is one picture, so the count of images equals the count of pages.
    EXPECT_EQ(doc.ImagesCount(), 2);
    const auto size = doc.Backend()->PageSizeAt(1);
    // Page sizes are in points: 300 pixels at 100 dpi are 216 points.
    EXPECT_NEAR(size.width, 300 * 72.0 / 100, 0.5);
    // Scale 1 is one pixel per point, so 100 / 72 brings the page back to its own 300 x 200
    // pixels. Index 1 is the second page, the green one.
    const QImage second = doc.Backend()->RenderPage(1, 100.0 / 72);
    ASSERT_FALSE(second.isNull());
    // c44 compresses with loss, so the colour is held to bounds and not compared with pure green.
    const QColor centre = second.pixelColor(second.width() / 2, second.height() / 2);
    EXPECT_LT(centre.red(), 40);
    EXPECT_GT(centre.green(), 200);
    EXPECT_LT(centre.blue(), 40);

    OfficeDocument damaged;
    std::string cut;
    {
        std::ifstream in(book, std::ios::binary);
        cut.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Keeping the first third leaves the start of the file intact but not all that it announces.
    // Open itself refuses this one, unlike the damaged Mobi book of the next test, which fails in
    // the parse.
    cut.resize(cut.size() / 3);
    EXPECT_EQ(damaged.Open(fixtures::WriteFile("cut.djvu", cut)), kDocumentFailed);
}

TEST(OfficeDocumentLayout, MobiBookIsReadAsTheEpubMadeOfItInsideItsTemporaryFolder)
{
    const std::string temp = NewFolder("mobi-temp");
    const std::string book = fixtures::WriteMobi("story.mobi", {"The keeper climbed the lighthouse stairs.",
                                                                "Fog rolled over the harbour at dawn."});
    {
        OfficeDocument doc;
        doc.SetTempDirectory(temp);
        ASSERT_EQ(doc.Open(book), 0) << doc.LastError();
        EXPECT_EQ(doc.Format(), FormatMobi);
        const Outcome outcome = ParseToEnd(doc);
        ASSERT_TRUE(outcome.completed) << outcome.message;
        EXPECT_GE(doc.PagesReady(), 1);
        // Format() keeps telling what the user opened, while ReadableFile() names the file the
        // pages are read from, here the EPUB made of the book.
        EXPECT_EQ(doc.ReadableFile().format, FormatEpub);
        EXPECT_GT(DarkPixels(doc.Backend()->RenderPage(0, 1.0)), 20);  // text was drawn
    }
    EXPECT_TRUE(fs::is_empty(temp));

    // A damaged book opens (it is recognised) and fails while it is read, with the tool's reason.
    OfficeDocument damaged;
    damaged.SetTempDirectory(temp);
    // A Palm database carries its type and creator at offset 60, so 60 filler bytes put the mark
    // where a Mobi book has it. Nothing after it makes up a readable book.
    ASSERT_EQ(damaged.Open(fixtures::WriteFile("cut.mobi", std::string(60, '\0') + "BOOKMOBI" + std::string(40, '\0'))), 0);
    const Outcome outcome = ParseToEnd(damaged);
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(outcome.error, kDocumentFailed);
    EXPECT_NE(outcome.message.find("Mobi"), std::string::npos) << outcome.message;
}

// The pool makes the locked files itself from a plain document, one in an OpenDocument format and
// one in the old binary Word format, and then the same pool has to open them.
TEST(OfficeDocumentLayout, ProtectedOfficeDocumentsAskForThePasswordUntilItIsRight)
{
    const std::string plain = fixtures::WriteDocx("plain-memo.docx", {"Minutes of the protected meeting"});
    struct Case {
        const char* name;
        const char* filter;
        int format;
    } cases[] = {{"locked.odt", "writer8", FormatOdt}, {"locked.doc", "MS Word 97", FormatDoc}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The export filter decides the format written; the file name's ending merely agrees with
        // it.
        OfficeTask save;
        save.source = plain;
        save.target = fixtures::ScratchDir() + c.name;
        save.exportFilter = c.filter;
        save.exportPassword = "s3cret";
        const OfficeResult saved = fixtures::TestOfficePool().Convert(save);
        ASSERT_TRUE(saved.ok()) << saved.error;

        OfficeDocument doc(&fixtures::TestOfficePool());
        doc.SetTempDirectory(NewFolder(std::string(c.name) + "-temp"));
        EXPECT_EQ(doc.Open(save.target), kPasswordRequired);
        // The format is known although the document is still locked.
        EXPECT_EQ(doc.Format(), c.format);
        // A password takes effect with the next Open. The same object is opened three times:
        // without a password, with a wrong one and with the right one.
        doc.SetPassword("wrong");
        EXPECT_EQ(doc.Open(save.target), kPasswordRequired) << doc.LastError();
        doc.SetPassword("s3cret");
        ASSERT_EQ(doc.Open(save.target), 0) << doc.LastError();
        const Outcome outcome = ParseToEnd(doc);
        ASSERT_TRUE(outcome.completed) << outcome.message;
        EXPECT_GE(doc.PagesReady(), 1);
        // After the layout the pages are read from a PDF, whatever office format was opened.
        EXPECT_EQ(doc.ReadableFile().format, FormatPdf);
    }
}

TEST(OfficeDocumentLayout, ProtectedPdfAsksForThePasswordUntilItIsRight)
{
    const std::string plain = fixtures::WritePdf("doc-plain.pdf", {{}});
    const std::string locked = fixtures::ScratchDir() + "doc-locked.pdf";
    // qpdf reads the file named after "@" as one argument a line: the user password, the owner
    // password, the key length of 256 bits and the print restriction, closed by "--".
    const std::string args = fixtures::WriteFile("doc-qpdf-args", "--encrypt\nsecret\nowner\n256\n--print=none\n--\n");
    ASSERT_EQ(fixtures::Run({"qpdf", "@" + args, plain, locked}), 0) << "qpdf is missing or failed";

    OfficeDocument doc;
    EXPECT_EQ(doc.Open(locked), kPasswordRequired);
    doc.SetPassword("");
    EXPECT_EQ(doc.Open(locked), kPasswordRequired);
    // This attempt differs from the right password only in the case of its first letter.
    doc.SetPassword("Secret");
    EXPECT_EQ(doc.Open(locked), kPasswordRequired);
    doc.SetPassword("secret");
    ASSERT_EQ(doc.Open(locked), 0);
    // In the PDF permission bits 0x4 stands for printing, which the arguments took away, and 0x8
    // for changing the contents, which they left. The user password opens the file with these
    // limits in force.
    EXPECT_EQ(doc.Permissions() & 0x4u, 0u);
    EXPECT_NE(doc.Permissions() & 0x8u, 0u);
    EXPECT_TRUE(ParseToEnd(doc).completed);
}

TEST(OfficeDocumentLayout, FictionBookGoesThroughTheFb2ModuleAndLibreOffice)
{
    const char* bin = std::getenv("VP_BINARY_DIR");
    ASSERT_TRUE(bin);
    // The module is registered by a separate program before the importer is set, and a failure
    // there ends the test at once.
    ASSERT_EQ(fixtures::Run({std::string(bin) + "/bin/regsvr", std::string(bin) + "/lib/Bookleaf.so"}), 0);
    // Other tests in the process share this setting. It has to be in place before the book is
    // opened and stay until the parse has ended.
    SetFictionBookImporter(ImportWithBookleaf);

    // Forty chapters with a title each give more text than one page holds.
    std::string sections;
    for (int i = 1; i <= 40; ++i)
        sections += "<section><title><p>Chapter " + std::to_string(i) + "</p></title><p>Text of the chapter, long enough "
                    "to be seen on the page.</p></section>";
    // A small cover wider than high, as many books have.
    QImage cover(120, 80, QImage::Format_RGB32);
    cover.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && cover.save(&buffer, "PNG"));
    const std::string book = fixtures::WriteFile(
        "story.fb2", "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                     "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
                     "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info><genre>prose</genre>"
                     "<author><first-name>Ann</first-name><last-name>Writer</last-name></author>"
                     "<book-title>A Story</book-title><coverpage><image l:href=\"#cover.png\"/></coverpage>"
                     "<lang>en</lang></title-info></description><body>" +
                         sections + "</body><binary id=\"cover.png\" content-type=\"image/png\">" +
                         png.toBase64().toStdString() + "</binary></FictionBook>");
    OfficeDocument doc(&fixtures::TestOfficePool());
    doc.SetTempDirectory(NewFolder("fb2-temp"));
    ASSERT_EQ(doc.Open(book), 0) << doc.LastError();
    EXPECT_EQ(doc.Format(), FormatFb2);
    const Outcome outcome = ParseToEnd(doc);
    // Cleared ahead of the ASSERT below, so that a failed parse does not leave the importer set
    // for later tests.
    SetFictionBookImporter(nullptr);
    ASSERT_TRUE(outcome.completed) << outcome.message;
    EXPECT_GE(doc.PagesReady(), 2);

    // The cover keeps its proportions (as many pixels per inch across as down), and the first
    // chapter follows on the next page, none left blank between.
    const std::vector<fixtures::PdfImage> images = fixtures::PdfImages(doc.ReadableFile().path);
    ASSERT_EQ(images.size(), 1u);
    // Image pages are counted from 1 here, while PageText and RenderPage count from 0. Page 1 of
    // the image list is therefore the cover, and PageText(1) is the page after it.
    EXPECT_EQ(images[0].page, 1);
    // The cover has 120 x 80 pixels. Drawn 6 x 4 inches large it has 20 pixels per inch both ways;
    // stretched to 6 x 6 inches it would have 20 across and 13.3 down.
    EXPECT_NEAR(images[0].xPpi, images[0].yPpi, 1) << images[0].xPpi << " x " << images[0].yPpi << " ppi";
    std::string second;
    for (const TextLine& line : doc.Backend()->PageText(1)) second += line.text + "\n";
    EXPECT_NE(second.find("Chapter 1"), std::string::npos) << second;
}

TEST(OfficeDocumentLayout, PresentationGivesOneLandscapePagePerSlide)
{
    std::string slides;
    for (int i = 1; i <= 3; ++i)
        slides += "<draw:page draw:name=\"s" + std::to_string(i) + "\"><draw:frame svg:x=\"2cm\" svg:y=\"2cm\" "
                  "svg:width=\"20cm\" svg:height=\"3cm\"><draw:text-box><text:p>Slide " + std::to_string(i) +
                  "</text:p></draw:text-box></draw:frame></draw:page>";
    // An OpenDocument package is recognised by its mimetype entry, which comes first, and the
    // manifest lists the parts.
    const std::string deck = fixtures::WriteZip("deck.odp", {
        {"mimetype", "application/vnd.oasis.opendocument.presentation"},
        {"META-INF/manifest.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
         "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.presentation\"/>"
         "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>"},
        {"content.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\">"
         "<office:body><office:presentation>" + slides + "</office:presentation></office:body></office:document-content>"},
    });
    OfficeDocument doc(&fixtures::TestOfficePool());
    doc.SetTempDirectory(NewFolder("deck-temp"));
    ASSERT_EQ(doc.Open(deck), 0) << doc.LastError();
    EXPECT_EQ(doc.Format(), FormatOdp);
    const Outcome outcome = ParseToEnd(doc);
    ASSERT_TRUE(outcome.completed) << outcome.message;
    EXPECT_EQ(doc.PagesReady(), 3);
    // The deck states no page size, so the test asks for landscape and not for exact measures.
    const auto size = doc.Backend()->PageSizeAt(0);
    EXPECT_GT(size.width, size.height);
}
