// The PDF target through real engines, and the event stream of whole jobs.
#include "engine/ConversionErrors.h"
#include "engine/backends/FormatCodes.h"
#include "engine/convert/PdfFinisher.h"
#include "engine/office/OfficeProcessPool.h"
#include "tests/engine/convert/ConversionTestSupport.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/fixtures/SmallDisk.h"
#include "tests/engine/fixtures/TestOfficePool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>

#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <chrono>
#include <thread>

using namespace convtest;
using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string kWatermark =
    "<Watermarks><Watermark mode=\"7\" text=\"SECRET&amp;CO\"><Attributes brush-type=\"1000\" brush-color1=\"255\" "
    "brush-color2=\"16777215\" brush-alpha1=\"102\" brush-alpha2=\"255\" brush-texturepath=\"\" "
    "brush-texturealpha=\"255\" brush-texturemode=\"0\" brush-rectable=\"0\" font-name=\"Sans & Co\" "
    "font-size=\"48\" font-bold=\"0\" font-italic=\"0\" font-underline=\"0\" font-strikeout=\"0\" "
    "font-antialiastext=\"1\" font-stringalignmentvertical=\"1\" textalignment=\"1\" font-angle=\"0\" "
    "/></Watermark></Watermarks>";

std::string SecurityFragment(const std::string& owner, const std::string& user, const char* print, const char* modify,
                             const char* copy)
{
    return "<PDFOptions><Encryption>" + std::string(36, ' ') + "<OwnerPassword value=\"" + Escape(owner) + "\"/>" +
           std::string(36, ' ') + "<UserPassword value=\"" + Escape(user) + "\"" + std::string(41, ' ') +
           "print=\" " + print + "\" modify=\"" + modify + "\" copy=\"" + copy + "\"/>" + std::string(32, ' ') +
           "</Encryption>" + std::string(28, ' ') + "</PDFOptions>";
}

std::string PdfText(const std::string& path) { return Capture({"pdftotext", "-layout", path, "-"}); }

int PdfPages(const std::string& path, const char* password = nullptr)
{
    QPDF pdf;
    pdf.processFile(path.c_str(), password);
    return static_cast<int>(pdf.getAllPages().size());
}

class ConversionPdfTest : public JobTest {
protected:
    ConversionPdfTest() : JobTest(1, false) {}
};

TEST_F(ConversionPdfTest, OfficeDocumentIsLaidOutByLibreOffice)
{
    const std::string out = MakeFolder("pdf-office");
    documents_.Add(1, fixtures::WriteDocx("letter.docx", {"Quarterly letter to readers"}));
    RunJob({{1, "letter.docx", engine::FormatDocx, out + "letter.pdf", engine::FormatPdf}});
    EXPECT_THAT(events_.Stream(), ElementsAre("40:1", "50:1", "30")) << events_.ReasonOf(1);
    EXPECT_THAT(PdfText(out + "letter.pdf"), HasSubstr("Quarterly letter to readers"));
    EXPECT_THAT(ListFolder(out), ElementsAre("letter.pdf"));  // no temporary left beside it
}

TEST_F(ConversionPdfTest, WatermarkIsDrawnOnEveryPageOverTheText)
{
    const std::string out = MakeFolder("pdf-watermark");
    const std::string source = WriteTextPdf("three.pdf", {"first page", "second page", "third page"});
    documents_.Add(1, source);
    RunJob({{1, source, engine::FormatPdf, out + "three.pdf", engine::FormatPdf,
             "<Options>" + kWatermark + "</Options>"}});
    ASSERT_THAT(events_.Stream(), ElementsAre("40:1", "50:1", "30")) << events_.ReasonOf(1);
    EXPECT_EQ(PdfPages(out + "three.pdf"), 3);
    for (int page = 1; page <= 3; ++page) {
        std::string text =
            Capture({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), out + "three.pdf", "-"});
        std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });  // drawn aslant
        EXPECT_THAT(text, HasSubstr("SECRET&CO")) << "page " << page;
    }
    EXPECT_THAT(PdfText(out + "three.pdf"), HasSubstr("second page"));
}

// A PDF protected with the user password "open-me".
std::string WriteLockedPdf(const std::string& plain)
{
    const std::string locked = fixtures::ScratchDir() + "locked.pdf";
    QPDF pdf;
    pdf.processFile(plain.c_str());
    QPDFWriter writer(pdf, locked.c_str());
    writer.setR6EncryptionParameters("open-me", "owner0", true, true, true, true, true, true, qpdf_r3p_full, true);
    writer.write();
    return locked;
}

TEST_F(ConversionPdfTest, SecurityNeedsTheUserPasswordAndCarriesThePermissions)
{
    const std::string out = MakeFolder("pdf-security");
    // The source itself is protected: the converter reads it through the opened document.
    const std::string locked = WriteLockedPdf(WriteTextPdf("plain.pdf", {"protected words"}));
    documents_.Add(1, locked, "open-me");
    const std::string user = "us\"er&<1>";
    RunJob({{1, locked, engine::FormatPdf, out + "locked.pdf", engine::FormatPdf,
             "<Options><Watermarks></Watermarks>" + SecurityFragment("own&er", user, "0", "1", "0") + "</Options>"}});
    ASSERT_THAT(events_.Stream(), ElementsAre("40:1", "50:1", "30")) << events_.ReasonOf(1);

    QPDF noPassword;
    EXPECT_THROW(noPassword.processFile((out + "locked.pdf").c_str()), QPDFExc);
    QPDF asUser;
    asUser.processFile((out + "locked.pdf").c_str(), user.c_str());
    EXPECT_TRUE(asUser.isEncrypted());
    EXPECT_FALSE(asUser.allowPrintLowRes());
    EXPECT_TRUE(asUser.allowModifyAll());
    EXPECT_FALSE(asUser.allowExtractAll());
    QPDF asOwner;
    EXPECT_NO_THROW(asOwner.processFile((out + "locked.pdf").c_str(), "own&er"));
}

// A task from any caller may name a user password and no owner password: the document must not
// open with the empty password, and the user password gives no owner rights.
TEST_F(ConversionPdfTest, UserPasswordWithoutOwnerPasswordKeepsTheDocumentClosed)
{
    const std::string out = MakeFolder("pdf-no-owner");
    const std::string plain = WriteTextPdf("plain.pdf", {"guarded words"});
    documents_.Add(1, plain);
    RunJob({{1, plain, engine::FormatPdf, out + "guarded.pdf", engine::FormatPdf,
             "<Options><Watermarks></Watermarks>" + SecurityFragment("", "reader", "0", "0", "0") + "</Options>"}});
    ASSERT_THAT(events_.Stream(), ElementsAre("40:1", "50:1", "30")) << events_.ReasonOf(1);

    const std::string guarded = out + "guarded.pdf";
    for (const char* password : {static_cast<const char*>(nullptr), ""}) {
        QPDF attempt;
        EXPECT_THROW(attempt.processFile(guarded.c_str(), password), QPDFExc);
    }
    EXPECT_THAT(PdfText(guarded), Not(HasSubstr("guarded words")));
    QPDF asUser;
    asUser.processFile(guarded.c_str(), "reader");
    EXPECT_TRUE(asUser.userPasswordMatched());
    EXPECT_FALSE(asUser.ownerPasswordMatched());
    EXPECT_FALSE(asUser.allowModifyAll());
    EXPECT_FALSE(asUser.allowPrintLowRes());
    EXPECT_FALSE(asUser.allowExtractAll());
}

// A protected source opened with its password, and a job that names no security: the PDF written
// opens without a password.
TEST_F(ConversionPdfTest, AProtectedSourceGivesAnOpenPdfWhenTheJobNamesNoSecurity)
{
    const std::string out = MakeFolder("pdf-unlocked");
    const std::string locked = WriteLockedPdf(WriteTextPdf("plain.pdf", {"protected words"}));
    documents_.Add(1, locked, "open-me");
    RunJob({{1, locked, engine::FormatPdf, out + "open.pdf", engine::FormatPdf}});
    ASSERT_THAT(events_.Stream(), ElementsAre("40:1", "50:1", "30")) << events_.ReasonOf(1);
    QPDF pdf;
    ASSERT_NO_THROW(pdf.processFile((out + "open.pdf").c_str()));
    EXPECT_FALSE(pdf.isEncrypted());
    EXPECT_EQ(PdfPages(out + "open.pdf"), 1);
}

// The text of a page of a scanned book, `lines` lines long.
std::string BookPage(int lines)
{
    std::string page;
    for (int n = 1; n <= lines; ++n)
        page += (n > 1 ? "\n" : "") + std::string("Line ") + std::to_string(n) +
                " of the keepers logbook tells of fog and the lamp";
    return page;
}

// A DjVu page of each kind as scanners make them: a bilevel page with its text layer, a grey
// photograph and a colour one (by djvulibre's cjb2, c44 and djvm).
std::string WriteMixedDjVu(const std::string& folder)
{
    const std::string bilevel = fixtures::WriteDjVuWithText("mixed-text.djvu", {BookPage(3)}, 300);
    QImage grey(300, 400, QImage::Format_Grayscale8), colour(300, 400, QImage::Format_RGB888);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x) {
            grey.setPixel(x, y, qRgb(x * 255 / 300, x * 255 / 300, x * 255 / 300));
            colour.setPixel(x, y, qRgb(x * 255 / 300, 40, y * 255 / 400));
        }
    EXPECT_TRUE(grey.save(QString::fromStdString(folder + "grey.pgm")) && colour.save(QString::fromStdString(folder + "colour.ppm")));
    for (const char* name : {"grey", "colour"}) {
        const std::string stem = folder + name;
        EXPECT_EQ(fixtures::Run({"c44", "-dpi", "100", stem + (name == std::string("grey") ? ".pgm" : ".ppm"), stem + ".djvu"}), 0)
            << "djvulibre-bin is missing";
    }
    EXPECT_EQ(fixtures::Run({"djvm", "-c", folder + "mixed.djvu", bilevel, folder + "grey.djvu", folder + "colour.djvu"}), 0);
    return folder + "mixed.djvu";
}

// Dark pixels of the first page drawn by poppler, in thousandths.
int DarkShare(const std::string& pdf, const std::string& stem)
{
    EXPECT_EQ(fixtures::Run({"pdftoppm", "-gray", "-r", "50", "-f", "1", "-l", "1", "-singlefile", pdf, stem}), 0);
    const QImage page(QString::fromStdString(stem + ".pgm"));
    if (page.isNull()) return -1;
    long dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
    return static_cast<int>(dark * 1000 / (static_cast<long>(page.width()) * page.height()));
}

// Each DjVu page goes in as its picture in its own kind and at its own resolution: bilevel as
// 1 bit in CCITT Group 4 (no JPEG fringes round the letters), grey as 8-bit grey, colour as RGB;
// the text layer stays over it, and the watermark over all.
TEST_F(ConversionPdfTest, DjVuPagesKeepTheirKindResolutionAndText)
{
    const std::string out = MakeFolder("pdf-djvu");
    const std::string source = WriteMixedDjVu(out);
    documents_.Add(1, source);
    RunJob({{1, source, engine::FormatDjvu, out + "mixed.pdf", engine::FormatPdf, "<Options>" + kWatermark + "</Options>"}});
    ASSERT_THAT(events_.Stream(), ElementsAre("40:1", "50:1", "30")) << events_.ReasonOf(1);

    const std::vector<fixtures::PdfImage> images = fixtures::PdfImages(out + "mixed.pdf");
    ASSERT_EQ(images.size(), 3u);
    struct Expected {
        const char* color;
        int bits;
        const char* encoding;
        int ppi;
    } expected[] = {{"gray", 1, "ccitt", 300}, {"gray", 8, "jpeg", 100}, {"rgb", 8, "jpeg", 100}};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE("page " + std::to_string(n + 1));
        EXPECT_EQ(images[n].page, n + 1);
        EXPECT_EQ(images[n].color, expected[n].color);
        EXPECT_EQ(images[n].bitsPerComponent, expected[n].bits);
        EXPECT_EQ(images[n].encoding, expected[n].encoding);
        EXPECT_NEAR(images[n].xPpi, expected[n].ppi, 1);
        EXPECT_NEAR(images[n].yPpi, expected[n].ppi, 1);
    }
    EXPECT_THAT(PdfText(out + "mixed.pdf"), HasSubstr("Line 3 of the keepers logbook"));
    std::string text = PdfText(out + "mixed.pdf");
    std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });  // drawn aslant
    EXPECT_THAT(text, HasSubstr("SECRET&CO"));
    // Black letters on white, not the other way round.
    const int dark = DarkShare(out + "mixed.pdf", out + "first");
    EXPECT_GT(dark, 0);
    EXPECT_LT(dark, 100);
}

// A full page of a 300 dpi bilevel scan stays within twice the size djvulibre's own PDF
// writer gives it, text layer included.
TEST_F(ConversionPdfTest, BilevelDjVuPageStaysNearTheSizeDjVuLibreWrites)
{
    const std::string out = MakeFolder("pdf-djvu-size");
    const std::string source = fixtures::WriteDjVuWithText("logbook.djvu", {BookPage(24)}, 300);
    documents_.Add(1, source);
    RunJob({{1, source, engine::FormatDjvu, out + "logbook.pdf", engine::FormatPdf}});
    ASSERT_THAT(events_.Stream(), ElementsAre("40:1", "50:1", "30")) << events_.ReasonOf(1);
    ASSERT_EQ(fixtures::Run({"ddjvu", "-format=pdf", source, out + "djvulibre.pdf"}), 0);
    const auto ours = std::filesystem::file_size(out + "logbook.pdf");
    const auto theirs = std::filesystem::file_size(out + "djvulibre.pdf");
    EXPECT_LE(ours, 2 * theirs) << ours << " bytes against " << theirs;
    EXPECT_THAT(PdfText(out + "logbook.pdf"), HasSubstr("Line 24 of the keepers logbook"));
}

// The job's work folder on a disk that fills while the pages are made: the failure names the
// full disk, not a damaged file that a later step stumbles on, and no output is left.
TEST_F(ConversionPdfTest, DjVuPagesOnAFullWorkDiskFailForTheFullDisk)
{
    const std::string out = MakeFolder("pdf-djvu-full");
    const std::string work = MakeFolder("pdf-djvu-full-work");
    fixtures::SmallDisk disk(work, "64k");
    if (!disk.Mounted()) GTEST_SKIP() << "a small file system is mounted as root";
    const std::string source = fixtures::WriteDjVuWithText("full.djvu", {BookPage(24), BookPage(24), BookPage(24)}, 300);
    documents_.Add(1, source);
    std::string error;
    ASSERT_TRUE(runner_.Start(TaskXml({{1, source, engine::FormatDjvu, out + "full.pdf", engine::FormatPdf}}), work, &error))
        << error;
    runner_.Wait();
    EXPECT_THAT(events_.Stream(), ElementsAre("40:1", "800:80040394:1", "30"));
    EXPECT_THAT(events_.ReasonOf(1), HasSubstr("the disk is full"));
    EXPECT_THAT(ListFolder(out), ElementsAre());
}

TEST_F(ConversionPdfTest, BooksAndXpsKeepTheirTextThroughMuPdf)
{
    const std::string out = MakeFolder("pdf-mupdf");
    documents_.Add(1, fixtures::WriteEpub("book.epub", "Chapter about lighthouses"));
    documents_.Add(2, fixtures::WriteXps("page.xps", Qt::yellow));
    RunJob({{1, "book.epub", engine::FormatEpub, out + "book.pdf", engine::FormatPdf},
            {2, "page.xps", engine::FormatXps, out + "page.pdf", engine::FormatPdf}});
    ASSERT_THAT(events_.Stream(), ElementsAre("40:1", "50:1", "40:2", "50:2", "30"))
        << events_.ReasonOf(1) << events_.ReasonOf(2);
    EXPECT_THAT(PdfText(out + "book.pdf"), HasSubstr("lighthouses"));
    EXPECT_EQ(PdfPages(out + "page.pdf"), 1);
}

TEST_F(ConversionPdfTest, MobiBookIsConvertedThroughTheEpubMadeOfIt)
{
    const std::string out = MakeFolder("pdf-mobi");
    documents_.Add(1, fixtures::WriteMobi("tale.mobi", {"A tale of the northern lighthouses."}));
    RunJob({{1, "tale.mobi", engine::FormatMobi, out + "tale.pdf", engine::FormatPdf}});
    ASSERT_THAT(events_.Stream(), ElementsAre("40:1", "50:1", "30")) << events_.ReasonOf(1);
    EXPECT_THAT(PdfText(out + "tale.pdf"), HasSubstr("northern lighthouses"));
}

// The preview's layout serves the PDF and picture targets: with LibreOffice ended after the
// preview, converting starts no office process again.
TEST_F(ConversionPdfTest, PreviewedOfficeDocumentGoesThroughLibreOfficeOnce)
{
    const std::string out = MakeFolder("pdf-previewed");
    const auto doc = documents_.Add(1, fixtures::WriteDocx("memo.docx", {"Memo about the previewed layout"}));
    // The first target waits for the preview's layout.
    RunJob({{1, "memo.docx", engine::FormatDocx, out + "memo.pdf", engine::FormatPdf}});
    ASSERT_THAT(events_.Stream(), ElementsAre("40:1", "50:1", "30")) << events_.ReasonOf(1);
    ASSERT_TRUE(doc->ParseComplete());
    engine::OfficeProcessPool& pool = fixtures::TestOfficePool();
    pool.Shutdown();
    const int starts = pool.Starts();
    events_.Clear();
    RunJob({{1, "memo.docx", engine::FormatDocx, out + "again.pdf", engine::FormatPdf},
            {1, "memo.docx", engine::FormatDocx, out + "pictures", engine::kTargetExtractImages},
            {1, "memo.docx", engine::FormatDocx, out + "memo.png", engine::FormatPng}});
    EXPECT_THAT(events_.Stream(), ElementsAre("40:1", "50:1", "40:1", "50:1", "40:1", "50:1", "30"));
    EXPECT_EQ(pool.Starts(), starts);
    EXPECT_THAT(PdfText(out + "again.pdf"), HasSubstr("previewed layout"));
}

// One missing document, one unwritable output, security without a password, one good: each
// fails alone with its own code, the good one completes, and the job ends once.
TEST_F(ConversionPdfTest, EventStreamOfAJobWithFailingDocuments)
{
    const std::string out = MakeFolder("pdf-events");
    const std::string source = WriteTextPdf("good.pdf", {"good"});
    documents_.Add(1, source);
    documents_.Add(3, source);
    documents_.Add(4, source);
    RunJob({{1, source, engine::FormatPdf, out + "one.pdf", engine::FormatPdf},
            {2, "/nowhere/gone.pdf", engine::FormatPdf, out + "two.pdf", engine::FormatPdf},
            {3, source, engine::FormatPdf, out + "no-such-folder/three.pdf", engine::FormatPdf},
            {4, source, engine::FormatPdf, out + "four.pdf", engine::FormatPdf,
             "<Options><Watermarks></Watermarks>" + SecurityFragment("", "", "1", "1", "1") + "</Options>"}});
    EXPECT_THAT(events_.Stream(), ElementsAre("40:1", "50:1", "40:2", "800:80040390:2", "40:3", "800:80040394:3",
                                              "40:4", "800:80040396:4", "30"));
    // A quick document may finish before its first progress is due.
    EXPECT_THAT(events_.StreamOf(1), AnyOf(ElementsAre("40", "60", "60:all", "50"), ElementsAre("40", "60:all", "50")));
    EXPECT_THAT(events_.ReasonOf(3), HasSubstr("no-such-folder"));
    EXPECT_THAT(ListFolder(out), ElementsAre("one.pdf"));
    const std::vector<int32_t> progress = events_.JobProgressValues();
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1000000);
}

namespace {
// Run in a child: the job starts with no descriptor to spare. The first document meets the limit
// on open files and fails alone, saying so; the limit no longer stops the second, which converts.
[[noreturn]] void ConvertAtTheOpenFileLimit(Documents& documents, const std::string& source, const std::string& out)
{
    RecordingEvents events;
    std::vector<int> filler;
    auto lookup = [&filler, inner = documents.Lookup()](int id) {
        if (id == 2) {
            for (int fd : filler) ::close(fd);
            filler.clear();
        }
        return inner(id);
    };
    engine::ConversionRunner runner(events, lookup, fixtures::TestOfficePool(), 1);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 4096);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    for (int fd; (fd = ::dup(0)) >= 0;) filler.push_back(fd);
    std::string error;
    if (!runner.Start(TaskXml({{1, source, engine::FormatPdf, out + "one.pdf", engine::FormatPdf},
                               {2, source, engine::FormatPdf, out + "two.pdf", engine::FormatPdf}}),
                      fixtures::ScratchDir(), &error)) {
        std::fprintf(stderr, "the job was refused: %s\n", error.c_str());
        std::_Exit(2);
    }
    runner.Wait();
    const auto ended = [&](int id) { return events.StreamOf(id).empty() ? std::string() : events.StreamOf(id).back(); };
    if (ended(1) != "800" || events.ReasonOf(1).find(std::strerror(EMFILE)) == std::string::npos) {
        std::fprintf(stderr, "document 1: %s %s\n", ended(1).c_str(), events.ReasonOf(1).c_str());
        std::_Exit(3);
    }
    if (ended(2) != "50" || !std::filesystem::exists(out + "two.pdf")) {
        std::fprintf(stderr, "document 2: %s %s\n", ended(2).c_str(), events.ReasonOf(2).c_str());
        std::_Exit(4);
    }
    std::_Exit(0);
}
}  // namespace

TEST_F(ConversionPdfTest, DocumentsTheOpenFileLimitStopsFailAloneAndTheJobRuns)
{
    // In a child of its own (started afresh: this process has threads), so that the limit and
    // the full table reach no other test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string out = MakeFolder("pdf-limit");
    const std::string source = WriteTextPdf("limit.pdf", {"limited"});
    documents_.Add(1, source);
    documents_.Alias(2, 1);
    EXPECT_EXIT(ConvertAtTheOpenFileLimit(documents_, source, out), ::testing::ExitedWithCode(0), "");
}

// The application takes events in 10 ms ticks: progress comes at most every 100 ms for each
// document and for the job, so that quick documents do not hold their completions back.
TEST_F(ConversionPdfTest, ProgressOfQuickDocumentsIsRaisedSparingly)
{
    const std::string out = MakeFolder("pdf-progress");
    const std::string source = WriteTextPdf("quick.pdf", {"quick"});
    std::vector<TaskEntry> entries;
    for (int id = 1; id <= 30; ++id) {
        documents_.Add(id, source);
        entries.push_back({id, source, engine::FormatPdf, out + "q" + std::to_string(id) + ".pdf", engine::FormatPdf});
    }
    const auto began = std::chrono::steady_clock::now();
    RunJob(entries);
    const long tenths =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count() / 100;
    EXPECT_EQ(ListFolder(out).size(), 30u);
    for (int id = 1; id <= 30; ++id) EXPECT_EQ(events_.StreamOf(id).back(), "50") << id;
    // One document at a time here: each may raise one partial progress per 100 ms of its own.
    EXPECT_LE(events_.PartialProgressCount(), tenths);
    const std::vector<int32_t> progress = events_.JobProgressValues();
    EXPECT_LE(static_cast<long>(progress.size()), tenths + 2);  // plus the first and the whole
    EXPECT_EQ(progress.back(), 1000000);
}

TEST_F(ConversionPdfTest, ControlCharactersInNamesReachTheOutputAndABadDocumentFailsAlone)
{
    const std::string out = MakeFolder("pdf-control-names");
    const std::string source = WriteTextPdf("names.pdf", {"names"});
    documents_.Add(1, source);
    documents_.Add(2, source);
    documents_.Add(3, source);
    const std::string odd = "line\nfeed\ttab\rreturn\x01" "ctl.pdf";
    RunJob({{1, source, engine::FormatPdf, out + odd, engine::FormatPdf},
            {2, source, engine::FormatPdf, "", engine::FormatPdf},
            {3, source, engine::FormatPdf, out + "three.pdf", engine::FormatPdf}});
    EXPECT_THAT(events_.Stream(), ElementsAre("40:1", "50:1", "40:2", "800:80040394:2", "40:3", "50:3", "30"));
    EXPECT_THAT(ListFolder(out), ::testing::UnorderedElementsAre(odd, "three.pdf"));
}

TEST_F(ConversionPdfTest, StartIsRefusedWhileAJobRunsAndForTextsThatAreNoJob)
{
    std::string error;
    EXPECT_FALSE(runner_.Start("<Other/>", fixtures::ScratchDir(), &error));
    EXPECT_FALSE(runner_.Start("<Vellumport></Vellumport>", fixtures::ScratchDir(), &error));
    const std::string out = MakeFolder("pdf-refused");
    documents_.Add(1, fixtures::WriteDocx("slow.docx", {"slow"}));
    ASSERT_TRUE(runner_.Start(TaskXml({{1, "slow.docx", engine::FormatDocx, out + "slow.pdf", engine::FormatPdf}}),
                              fixtures::ScratchDir(), &error));
    EXPECT_FALSE(runner_.Start(TaskXml({{1, "slow.docx", engine::FormatDocx, out + "again.pdf", engine::FormatPdf}}),
                               fixtures::ScratchDir(), &error));
    runner_.Wait();
    EXPECT_THAT(events_.Stream(), ElementsAre("40:1", "50:1", "30"));
}

// Stopped while LibreOffice works: the running document fails as cancelled, the rest are
// answered without starting, nothing partial is left, and the job still ends once.
TEST_F(ConversionPdfTest, StoppedJobEndsOnceAndLeavesNoPartialOutput)
{
    const std::string out = MakeFolder("pdf-stop");
    std::vector<TaskEntry> entries;
    for (int id = 1; id <= 4; ++id) {
        const std::string name = "stop" + std::to_string(id) + ".docx";
        documents_.Add(id, fixtures::WriteDocx(name, std::vector<std::string>(400, "line of a long report")));
        entries.push_back({id, name, engine::FormatDocx, out + "stop" + std::to_string(id) + ".pdf", engine::FormatPdf});
    }
    std::string error;
    ASSERT_TRUE(runner_.Start(TaskXml(entries), fixtures::ScratchDir(), &error));
    ASSERT_TRUE(events_.WaitForStream(1, std::chrono::seconds(60)));
    runner_.Stop();
    runner_.Wait();
    EXPECT_THAT(events_.Stream(), ElementsAre("40:1", "800:80040395:1", "800:80040395:2", "800:80040395:3",
                                              "800:80040395:4", "30"));
    EXPECT_THAT(ListFolder(out), ElementsAre());
}

}  // namespace

// The unprotected copy that other engines read a protected PDF through is its owner's alone.
TEST(UnprotectedCopy, IsReadableByItsOwnerOnly)
{
    const std::string plain = WriteTextPdf("copy-plain.pdf", {"words in the clear"});
    const std::string locked = fixtures::ScratchDir() + "copy-locked.pdf";
    {
        QPDF pdf;
        pdf.processFile(plain.c_str());
        QPDFWriter writer(pdf, locked.c_str());
        writer.setR6EncryptionParameters("open-me", "owner0", true, true, true, true, true, true, qpdf_r3p_full, true);
        writer.write();
    }
    const std::string copy = fixtures::ScratchDir() + "copy-unprotected.pdf";
    ASSERT_TRUE(engine::WriteUnprotectedPdf(locked, "open-me", copy).ok());
    EXPECT_EQ(std::filesystem::status(copy).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_THAT(Capture({"pdftotext", copy, "-"}), HasSubstr("words in the clear"));
}
