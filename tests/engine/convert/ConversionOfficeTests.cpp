// Word-processing targets through LibreOffice, read back by outside readers.
#include "engine/backends/FormatCodes.h"
#include "engine/office/OfficeProcessPool.h"
#include "tests/engine/convert/ConversionTestSupport.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/fixtures/SmallDisk.h"
#include "tests/engine/fixtures/TestOfficePool.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <regex>

#include <gmock/gmock.h>

#include <filesystem>
#include <gtest/gtest.h>

using namespace convtest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

std::string Text(int encoding)
{
    return "<Options><Watermarks></Watermarks><TXTOptions>" + std::string(28, ' ') + "<Encoding>" +
           std::to_string(encoding) + "</Encoding>" + std::string(24, ' ') + "</TXTOptions></Options>";
}

std::string PandocText(const std::string& from, const std::string& path)
{
    return Capture({"pandoc", "--from", from, "--to", "plain", "--", path});
}

class ConversionOfficeTest : public JobTest {
protected:
    ConversionOfficeTest() : JobTest(2) {}
};

TEST_F(ConversionOfficeTest, WordProcessingTargetsCarryTheText)
{
    const std::string out = MakeFolder("office-targets");
    const std::string docx = fixtures::WriteDocx("words.docx", {"Harbour report", "second paragraph"});
    const std::string pdf = WriteTextPdf("words.pdf", {"Imported from PDF"});
    const std::string epub = fixtures::WriteEpub("words.epub", "Chapter of a novel");
    documents_.Add(1, docx);
    documents_.Add(2, docx);
    documents_.Add(3, docx);
    documents_.Add(4, docx);
    documents_.Add(5, pdf);
    documents_.Add(6, epub);
    documents_.Add(7, docx);
    RunJob({{1, docx, engine::FormatDocx, out + "a.odt", engine::FormatOdt},
            {2, docx, engine::FormatDocx, out + "b.doc", engine::FormatDoc},
            {3, docx, engine::FormatDocx, out + "c.rtf", engine::FormatRtf},
            {4, docx, engine::FormatDocx, out + "d.html", engine::FormatHtml},
            {5, pdf, engine::FormatPdf, out + "e.docx", engine::FormatDocx},
            {6, epub, engine::FormatEpub, out + "f.docx", engine::FormatDocx},
            {7, docx, engine::FormatDocx, out + "g.epub", engine::FormatEpub}});
    EXPECT_THAT(PandocText("odt", out + "a.odt"), HasSubstr("Harbour report"));
    EXPECT_THAT(ReadFile(out + "b.doc"), StartsWith("\xD0\xCF\x11\xE0"));
    EXPECT_THAT(ReadFile(out + "c.rtf"), StartsWith("{\\rtf"));
    EXPECT_THAT(ReadFile(out + "c.rtf"), HasSubstr("Harbour report"));
    EXPECT_THAT(ReadFile(out + "d.html"), HasSubstr("Harbour report"));
    EXPECT_THAT(PandocText("docx", out + "e.docx"), HasSubstr("Imported from PDF"));
    EXPECT_THAT(PandocText("docx", out + "f.docx"), HasSubstr("Chapter of a novel"));
    EXPECT_THAT(PandocText("epub", out + "g.epub"), HasSubstr("second paragraph"));
}

// A protected document converts with the password it was opened with, and a Mobi book through
// the ePub made of it.
TEST_F(ConversionOfficeTest, ProtectedDocumentsAndMobiBooksReachWordProcessingTargets)
{
    const std::string out = MakeFolder("office-protected");
    engine::OfficeTask save;
    save.source = fixtures::WriteDocx("secret-plain.docx", {"Confidential harbour accounts"});
    save.target = fixtures::ScratchDir() + "secret.odt";
    save.exportFilter = "writer8";
    save.exportPassword = "tide";
    ASSERT_TRUE(fixtures::TestOfficePool().Convert(save).ok());
    documents_.Add(1, save.target, "tide");
    const std::string mobi = fixtures::WriteMobi("voyage.mobi", {"The voyage began at the northern pier."});
    documents_.Add(2, mobi);
    RunJob({{1, save.target, engine::FormatOdt, out + "secret.docx", engine::FormatDocx},
            {2, mobi, engine::FormatMobi, out + "voyage.docx", engine::FormatDocx}});
    EXPECT_THAT(PandocText("docx", out + "secret.docx"), HasSubstr("Confidential harbour accounts"));
    EXPECT_THAT(PandocText("docx", out + "voyage.docx"), HasSubstr("northern pier"));
}

// A text file is read as text whatever its name, and in its own encoding: one named as a package,
// one in Windows-1252 (its euro sign and quotation marks too), and Japanese and Chinese ones in
// their multi-byte sets, each named to LibreOffice as it knows it.
TEST_F(ConversionOfficeTest, TextFilesOpenWhateverTheirNameAndEncoding)
{
    const std::string out = MakeFolder("office-text-sources");
    const std::string named = fixtures::WriteFile("named.docx", "Caf\xC3\xA9 notes in a file named as a package.\n");
    const std::string western = fixtures::WriteFile("western.txt", "\x93" "Cr\xE8me br\xFBl\xE9" "e\x94 for 5 \x80.\r\n");
    // "吾輩は猫である。名前はまだ無い。" in Shift_JIS, "今天天气很好。我住在北京。" in GBK
    const std::string japanese = fixtures::WriteFile(
        "japanese.txt", "\x8C\xE1\x94\x79\x82\xCD\x94\x4C\x82\xC5\x82\xA0\x82\xE9\x81\x42\x96\xBC\x91\x4F\x82"
                        "\xCD\x82\xDC\x82\xBE\x96\xB3\x82\xA2\x81\x42\r\n");
    const std::string chinese = fixtures::WriteFile(
        "chinese.txt", "\xBD\xF1\xCC\xEC\xCC\xEC\xC6\xF8\xBA\xDC\xBA\xC3\xA1\xA3\xCE\xD2\xD7\xA1\xD4\xDA\xB1"
                       "\xB1\xBE\xA9\xA1\xA3\r\n");
    documents_.Add(1, named);
    documents_.Add(2, western);
    documents_.Add(3, japanese);
    documents_.Add(4, chinese);
    RunJob({{1, named, engine::FormatTxt, out + "named.odt", engine::FormatOdt},
            {2, western, engine::FormatTxt, out + "western.odt", engine::FormatOdt},
            {3, japanese, engine::FormatTxt, out + "japanese.odt", engine::FormatOdt},
            {4, chinese, engine::FormatTxt, out + "chinese.odt", engine::FormatOdt}});
    EXPECT_THAT(PandocText("odt", out + "named.odt"), HasSubstr("Caf\xC3\xA9 notes in a file named as a package."));
    EXPECT_THAT(PandocText("odt", out + "western.odt"),
                HasSubstr("\xE2\x80\x9C" "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e\xE2\x80\x9D for 5 \xE2\x82\xAC."));
    EXPECT_THAT(PandocText("odt", out + "japanese.odt"), HasSubstr("吾輩は猫である。名前はまだ無い。"));
    EXPECT_THAT(PandocText("odt", out + "chinese.odt"), HasSubstr("今天天气很好。我住在北京。"));
}

TEST_F(ConversionOfficeTest, TextTargetWritesTheAskedEncoding)
{
    const std::string out = MakeFolder("office-text");
    const std::string docx = fixtures::WriteDocx("umlaut.docx", {"Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC"});
    for (int id = 1; id <= 3; ++id) documents_.Add(id, docx);
    RunJob({{1, docx, engine::FormatDocx, out + "utf8.txt", engine::FormatTxt, Text(0)},
            {2, docx, engine::FormatDocx, out + "utf16.txt", engine::FormatTxt, Text(1)},
            {3, docx, engine::FormatDocx, out + "ansi.txt", engine::FormatTxt, Text(2)}});
    EXPECT_THAT(ReadFile(out + "utf8.txt"), HasSubstr("Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC"));
    const std::string utf16 = ReadFile(out + "utf16.txt");
    EXPECT_THAT(utf16, StartsWith("\xFF\xFE"));
    EXPECT_THAT(utf16, HasSubstr(std::string("G\0r\0\xFC\0\xDF\0", 8)));
    EXPECT_THAT(ReadFile(out + "ansi.txt"), HasSubstr("Gr\xFC\xDF" "e \x80"));
}

class ConversionOfficeOptionsTest : public JobTest {
protected:
    ConversionOfficeOptionsTest() : JobTest(1, false) {}
};

// "ANSI" is the code page of the interface language (Windows-1252 for the English of the tests):
// Japanese text has no place there. That fails the options, not the document, which then
// converts with UTF-8.
TEST_F(ConversionOfficeOptionsTest, TextThatTheAnsiCodePageCannotHoldFailsTheOptions)
{
    const std::string out = MakeFolder("office-text-ansi");
    const std::string docx = fixtures::WriteDocx("japanese.docx", {"日本語の文書です。", "吾輩は猫である。"});
    documents_.Add(1, docx);
    RunJob({{1, docx, engine::FormatDocx, out + "ansi.txt", engine::FormatTxt, Text(2)}});
    EXPECT_THAT(events_.Stream(), ElementsAre("40:1", "800:80040396:1", "30"));
    EXPECT_EQ(events_.ReasonOf(1), "the text cannot be written in the chosen encoding");
    EXPECT_THAT(ListFolder(out), ElementsAre());
    events_.Clear();
    RunJob({{1, docx, engine::FormatDocx, out + "utf8.txt", engine::FormatTxt, Text(0)}});
    EXPECT_THAT(events_.Stream(), ElementsAre("40:1", "50:1", "30")) << events_.ReasonOf(1);
    EXPECT_THAT(ReadFile(out + "utf8.txt"), HasSubstr("吾輩は猫である。"));
}

// A document of one picture anchored to its page, without a paragraph of text.
std::string WritePictureOnlyOdt(const std::string& name)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const std::string content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\"><office:body>"
        "<office:text><draw:frame draw:name=\"p\" text:anchor-type=\"page\" text:anchor-page-number=\"1\" "
        "svg:width=\"2cm\" svg:height=\"2cm\"><draw:image xlink:href=\"Pictures/p.png\" xlink:type=\"simple\"/>"
        "</draw:frame></office:text></office:body></office:document-content>";
    const std::string manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"Pictures/p.png\" manifest:media-type=\"image/png\"/>"
        "</manifest:manifest>";
    return fixtures::WriteZip(name, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                     {"content.xml", content},
                                     {"META-INF/manifest.xml", manifest},
                                     {"Pictures/p.png", png.toStdString()}});
}

// A document of pictures only has no text: its text output is empty, not a failure.
TEST_F(ConversionOfficeTest, PictureOnlyDocumentGivesAnEmptyText)
{
    const std::string out = MakeFolder("office-no-text");
    const std::string odt = WritePictureOnlyOdt("picture-only.odt");
    documents_.Add(1, odt);
    RunJob({{1, odt, engine::FormatOdt, out + "picture-only.txt", engine::FormatTxt, Text(2)}});
    ASSERT_THAT(events_.Stream(), testing::ElementsAre("40:1", "50:1", "30")) << events_.ReasonOf(1);
    EXPECT_TRUE(std::filesystem::exists(out + "picture-only.txt"));
}

TEST_F(ConversionOfficeTest, BookAndWebTargets)
{
    const std::string out = MakeFolder("office-books");
    const std::string docx = fixtures::WriteDocx("tale.docx", {"Once upon a harbour", "the end"});
    const std::string epub = fixtures::WriteEpub("tale.epub", "Chapter on tides");
    const std::string pdf = WriteTextPdf("tale.pdf", {"page one"});
    for (int id : {1, 2, 3}) documents_.Add(id, docx);
    documents_.Add(4, epub);
    documents_.Add(5, pdf);
    RunJob({{1, docx, engine::FormatDocx, out + "tale.fb2", engine::FormatFb2},
            {2, docx, engine::FormatDocx, out + "tale.mobi", engine::FormatMobi},
            {3, docx, engine::FormatDocx, out + "tale.mht", engine::FormatMht},
            {4, epub, engine::FormatEpub, out + "tides.fb2", engine::FormatFb2},
            {5, pdf, engine::FormatPdf, out + "pages.epub", engine::FormatEpub}});
    EXPECT_THAT(PandocText("fb2", out + "tale.fb2"), HasSubstr("Once upon a harbour"));
    EXPECT_THAT(PandocText("fb2", out + "tides.fb2"), HasSubstr("Chapter on tides"));
    EXPECT_EQ(ReadFile(out + "tale.mobi").substr(60, 8), "BOOKMOBI");
    const std::string mht = ReadFile(out + "tale.mht");
    EXPECT_THAT(mht, HasSubstr("multipart/related"));
    EXPECT_THAT(mht, HasSubstr("Once upon a harbour"));
    // A PDF's text is reflowed into the book.
    EXPECT_THAT(PandocText("epub", out + "pages.epub"), HasSubstr("page one"));
}

// Every local picture a page links, as paths; empty when one is missing.
std::vector<std::string> LinkedPictures(const std::string& page, std::string* missing)
{
    std::vector<std::string> pictures;
    const std::string html = ReadFile(page);
    static const std::regex link(R"re(<img[^>]*\bsrc="([^"]*)")re", std::regex::icase);
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it) {
        const std::string target = (*it)[1].str();
        if (target.rfind("data:", 0) == 0) continue;
        const std::string path = std::filesystem::path(page).parent_path().string() + "/" + target;
        if (target.find('/') != std::string::npos || !std::filesystem::is_regular_file(path)) *missing += target + " ";
        pictures.push_back(path);
    }
    return pictures;
}

// What a user opens and looks at: the text of a PDF stays text in HTML, the pictures of a book
// and of a DOCX are written beside the page, and a presentation's text goes to ePub although it
// was never shown (parsed) first.
TEST_F(ConversionOfficeTest, PagesAUserChecksByEye)
{
    const std::string out = MakeFolder("office-by-eye");
    const std::string work = MakeFolder("office-by-eye-sources");
    const std::string pdf = WriteTextPdf(
        "table.pdf", {"Quarter Revenue Costs Margin\nFirst 1200 800 400\nSecond 1350 900 450\nThird 1100 700 400",
                      "Notes on the harbour accounts\nfor the year, by the treasurer."});
    // A picture, and a book and a DOCX that show it.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString(work + "lighthouse.png")));
    std::ofstream(work + "book.md") << "# The lighthouse\n\nA tale of the coast.\n\n![The lamp](lighthouse.png)\n";
    std::ofstream(work + "slides.md") << "# First slide\n\nHarbour lights\n\n# Second slide\n\nTide tables\n";
    for (const char* made : {"book.epub", "book.docx", "slides.pptx"})
        ASSERT_EQ(fixtures::Run({"pandoc", "--resource-path", work, "-o", work + made,
                                 work + (std::string(made) == "slides.pptx" ? "slides.md" : "book.md")}),
                  0)
            << made;
    documents_.Add(1, pdf);
    documents_.Add(2, work + "book.epub");
    documents_.Add(3, work + "book.docx");
    documents_.Add(4, work + "slides.pptx", {}, false);
    RunJob({{1, pdf, engine::FormatPdf, out + "table.html", engine::FormatHtml},
            {2, work + "book.epub", engine::FormatEpub, out + "book.html", engine::FormatHtml},
            {3, work + "book.docx", engine::FormatDocx, out + "letter.html", engine::FormatHtml},
            {4, work + "slides.pptx", engine::FormatPptx, out + "slides.epub", engine::FormatEpub}});

    // At least 95 % of the PDF's words are text in the page.
    const std::vector<std::string> expected = Words(Capture({"pdftotext", pdf, "-"}));
    const size_t found = WordsKept(expected, Words(PandocText("html", out + "table.html")));
    ASSERT_FALSE(expected.empty());
    EXPECT_GE(found * 100, expected.size() * 95) << found << " of " << expected.size() << " words";
    EXPECT_THAT(ReadFile(out + "table.html"), HasSubstr("<title>table</title>"));

    for (const char* page : {"table.html", "book.html", "letter.html"}) {
        std::string missing;
        const std::vector<std::string> pictures = LinkedPictures(out + page, &missing);
        EXPECT_EQ(missing, "") << page << " links pictures that are not beside it";
        if (std::string(page) != "table.html") {
            EXPECT_FALSE(pictures.empty()) << page;
        }
    }
    // The slides' text goes into the book.
    EXPECT_THAT(PandocText("epub", out + "slides.epub"), HasSubstr("Tide tables"));
}

// A web page in a home folder links a key in a hidden folder, a file that only names itself a
// picture, a picture in a hidden folder (directly and through a linked folder) and a private
// picture, once more with a link of 60,000 characters: only that picture goes beside the HTML
// page, into the web archive, the DOCX package, the book and the PDF (laid out for the preview),
// and beside the page it is read by no one its source is not.
TEST_F(ConversionOfficeTest, WebPageBringsOnlyItsPicturesAlong)
{
    const std::string home = MakeFolder("web-home");
    const std::string out = MakeFolder("web-home-out");
    std::filesystem::create_directories(home + ".ssh");
    const std::string key = "PRIVATE KEY of the harbour master";
    std::ofstream(home + ".ssh/id_rsa") << key;
    std::ofstream(home + "notes.png") << key;
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(QString::fromStdString(home + "photo.png")));
    std::filesystem::permissions(home + "photo.png", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(home + ".ssh/private.png")));
    std::filesystem::create_directory_symlink(".ssh", home + "pics");
    std::ofstream(home + "page.html") << "<html><body><p>Harbour notes</p><img src=\".ssh/id_rsa\">"
                                         "<img src=\"notes.png\"><img src=\"photo.png\"><img src=\".ssh/private.png\">"
                                         "<img src=\"pics/private.png\"><img src=\"photo.png?"
                                      << std::string(60000, 'a') << "\"></body></html>";
    const std::string page = home + "page.html";
    for (int id = 1; id <= 5; ++id) documents_.Add(id, page);
    RunJob({{1, page, engine::FormatHtml, out + "page.html", engine::FormatHtml},
            {2, page, engine::FormatHtml, out + "page.mht", engine::FormatMht},
            {3, page, engine::FormatHtml, out + "page.docx", engine::FormatDocx},
            {4, page, engine::FormatHtml, out + "page.epub", engine::FormatEpub},
            {5, page, engine::FormatHtml, out + "page.pdf", engine::FormatPdf}});

    EXPECT_EQ(ListFolder(out), (std::vector<std::string>{"page.docx", "page.epub", "page.html", "page.mht", "page.pdf",
                                                         "page_picture1.png"}));
    EXPECT_EQ(std::filesystem::status(out + "page_picture1.png").permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    const std::string mht = ReadFile(out + "page.mht");
    EXPECT_THAT(mht, HasSubstr("Content-Type: image/png"));
    EXPECT_EQ(mht.find(QByteArray::fromStdString(key).toBase64().toStdString()), std::string::npos);
    // The packages hold the picture itself, not a link to the source's folder.
    for (const char* package : {"page.docx", "page.epub"}) {
        std::vector<std::string> pictures;
        for (const auto& [name, bytes] : fixtures::ReadZip(out + package)) {
            const QImage image = QImage::fromData(QByteArray::fromStdString(bytes));
            if (!image.isNull()) pictures.push_back(image.pixelColor(0, 0) == QColor(Qt::red) ? "red " + name : name);
            EXPECT_THAT(bytes, Not(HasSubstr(home))) << package << " " << name;
        }
        EXPECT_EQ(pictures.size(), 1u) << package << ": " << testing::PrintToString(pictures);
    }
    // The pictures drawn on the page: the photo only.
    const std::string drawn = MakeFolder("web-home-drawn");
    ASSERT_EQ(fixtures::Run({"pdfimages", "-png", out + "page.pdf", drawn + "picture"}), 0);
    std::vector<std::string> colours;
    for (const std::string& file : ListFolder(drawn)) {
        const QColor colour = QImage(QString::fromStdString(drawn + file)).pixelColor(0, 0);
        colours.push_back(colour.red() > 180 && colour.green() < 80 ? "red" : colour.green() > 90 && colour.red() < 60 ? "green" : colour.name().toStdString());
    }
    EXPECT_THAT(colours, ::testing::Each("green"));
    EXPECT_FALSE(colours.empty());
}

// A full disk is the output's failure, not the document's, and its reason is said: in the output
// folder (office, picture and page-viewer targets alike) and in the work folder where the outside
// programs write. Nothing of theirs lands beside the user's files, not even the office's lock.
TEST_F(ConversionOfficeTest, AFullDiskFailsTheOutputWithItsReasonAndLeavesNothingBesideIt)
{
    const std::string out = MakeFolder("full-output");
    fixtures::SmallDisk outputDisk(out, "1m");
    if (!outputDisk.Mounted()) GTEST_SKIP() << "small file systems are mounted as root";
    const std::string docx = fixtures::WriteDocx("full.docx", {"Harbour report", "second paragraph"});
    const std::string pdf = WriteTextPdf("full.pdf", {"page one", "page two"});
    std::ofstream(out + "report.docx") << "the earlier file";
    outputDisk.Fill();
    documents_.Add(1, docx);
    documents_.Add(2, pdf);
    documents_.Add(3, pdf);
    // Each of the three documents fails as an output written on a full disk.
    auto ExpectEachFailedForAFullDisk = [this] {
        for (int id : {1, 2, 3}) {
            SCOPED_TRACE(id);
            EXPECT_THAT(events_.Stream(), ::testing::Contains("800:80040394:" + std::to_string(id)));
            EXPECT_THAT(events_.ReasonOf(id), HasSubstr("the disk is full"));
        }
    };
    std::string error;
    ASSERT_TRUE(runner_.Start(TaskXml({{1, docx, engine::FormatDocx, out + "report.docx", engine::FormatDocx},
                                       {2, pdf, engine::FormatPdf, out + "page.jpg", engine::FormatJpeg},
                                       {3, pdf, engine::FormatPdf, out + "viewer", 518}}),
                              fixtures::ScratchDir(), &error))
        << error;
    runner_.Wait();
    ExpectEachFailedForAFullDisk();
    EXPECT_EQ(ListFolder(out), (std::vector<std::string>{".fill", "report.docx"}));
    EXPECT_EQ(ReadFile(out + "report.docx"), "the earlier file");
    // Told to write there all the same, the office says that it could not write, not that it could
    // not read the document.
    engine::OfficeTask store;
    store.source = docx;
    store.target = out + "direct.docx";
    store.exportFilter = "MS Word 2007 XML";
    EXPECT_EQ(fixtures::TestOfficePool().Convert(store).status, engine::OfficeStatus::WriteFailed);

    // The work folder's disk full: the office, pdftohtml and the copy for calibre meet it there.
    const std::string work = MakeFolder("full-work");
    fixtures::SmallDisk workDisk(work, "1m");
    ASSERT_TRUE(workDisk.Mounted());
    workDisk.Fill(16 * 1024);
    const std::string elsewhere = MakeFolder("full-work-output");
    events_.Clear();
    ASSERT_TRUE(runner_.Start(TaskXml({{1, docx, engine::FormatDocx, elsewhere + "report.docx", engine::FormatDocx},
                                       {2, pdf, engine::FormatPdf, elsewhere + "page.html", engine::FormatHtml},
                                       {3, pdf, engine::FormatPdf, elsewhere + "book.epub", engine::FormatEpub}}),
                              work, &error))
        << error;
    runner_.Wait();
    ExpectEachFailedForAFullDisk();
    EXPECT_THAT(ListFolder(elsewhere), ::testing::IsEmpty());
}

TEST_F(ConversionOfficeTest, RichHtmlIsAFolderWithThePageViewer)
{
    const std::string out = MakeFolder("office-rich");
    const std::string pdf = WriteTextPdf("viewer.pdf", {"one", "two"});
    documents_.Add(1, pdf);
    documents_.Add(2, pdf);
    const std::string noToolbar =
        "<Options><Watermarks></Watermarks><HtmlOptions><ToolbarEmbed>1</ToolbarEmbed>" + std::string(24, ' ') +
        "</HtmlOptions></Options>";
    RunJob({{1, pdf, engine::FormatPdf, out + "viewer", 518},
            {2, pdf, engine::FormatPdf, out + "plain", 518, noToolbar}});
    EXPECT_THAT(ListFolder(out + "viewer"), ::testing::ElementsAre("index.html", "page-1.png", "page-2.png"));
    EXPECT_THAT(ReadFile(out + "viewer/index.html"), HasSubstr("id=\"toolbar\""));
    EXPECT_THAT(ReadFile(out + "plain/index.html"), ::testing::Not(HasSubstr("id=\"toolbar\"")));
    EXPECT_THAT(ReadFile(out + "plain/index.html"), HasSubstr("src=\"page-2.png\""));
    // Each page's text lies over its picture, to be found and copied.
    EXPECT_THAT(PandocText("html", out + "plain/index.html"), HasSubstr("two"));
}

}  // namespace
