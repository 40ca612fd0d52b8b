// What the options and targets promise about a book's parts, read back by outside tools:
// an ePub's manifest for its cover, the package's file list and manifest for its fonts,
// the web archive's parts for pictures, the bytes of a text for its line ends.
#include "engine/backends/FormatCodes.h"
#include "tests/engine/convert/ConversionTestSupport.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/fixtures/TestOfficePool.h"

#include <QImage>

#include <filesystem>
#include <fstream>
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace convtest;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The e-book fragment as the application writes it; the boxes write "0" when checked.
std::string Ebook(bool embedFonts, bool saveCover)
{
    return "<Options><Watermarks></Watermarks><EbookOptions><FontEmbed>" + std::string(embedFonts ? "0" : "1") +
           "</FontEmbed>" + std::string(28, ' ') + "<SaveCover>" + (saveCover ? "0" : "1") + "</SaveCover>" +
           std::string(28, ' ') + "<FontEncryption>0</FontEncryption>" + std::string(24, ' ') +
           "</EbookOptions></Options>";
}

// The value of attribute `name` in the start tag `tag`, or "".
std::string Attribute(const std::string& tag, const std::string& name)
{
    std::smatch match;
    const std::regex attribute("\\s" + name + "\\s*=\\s*[\"']([^\"']*)[\"']");
    return std::regex_search(tag, match, attribute) ? match[1].str() : std::string();
}

// Whether the package declares a cover picture (EPUB 3's "cover-image" item, or EPUB 2's
// <meta name="cover">) and holds it; the picture is saved to `picture`. Read from the package
// itself: calibre's ebook-meta draws the first page of a book without a cover as one, but only
// where its renderer may run, which is not as root.
bool HasCover(const std::string& book, const std::string& picture)
{
    std::filesystem::remove(picture);
    const auto entries = fixtures::ReadZip(book);
    std::string opfName, opf;
    for (const auto& [name, bytes] : entries)
        if (name.size() > 4 && name.substr(name.size() - 4) == ".opf") opfName = name, opf = bytes;
    const std::regex tag("<(item|meta)\\b[^>]*>");
    std::string coverId, href;
    for (auto it = std::sregex_iterator(opf.begin(), opf.end(), tag); it != std::sregex_iterator(); ++it)
        if ((*it)[1] == "meta" && Attribute(it->str(), "name") == "cover") coverId = Attribute(it->str(), "content");
    for (auto it = std::sregex_iterator(opf.begin(), opf.end(), tag); it != std::sregex_iterator(); ++it) {
        if ((*it)[1] != "item") continue;
        const std::string properties = Attribute(it->str(), "properties");
        if (properties.find("cover-image") != std::string::npos ||
            (!coverId.empty() && Attribute(it->str(), "id") == coverId))
            href = Attribute(it->str(), "href");
    }
    if (href.empty()) return false;
    const std::string path = opfName.substr(0, opfName.rfind('/') + 1) + href;
    for (const auto& [name, bytes] : entries)
        if (name == path && !bytes.empty()) {
            std::ofstream(picture, std::ios::binary) << bytes;
            return true;
        }
    return false;
}

// The font files of an ePub package and the OPF manifest items of a font type.
std::vector<std::string> FontFiles(const std::string& book)
{
    std::vector<std::string> fonts;
    static const std::regex font(R"(\.(ttf|otf|woff2?)$)", std::regex::icase);
    for (const auto& [name, bytes] : fixtures::ReadZip(book))
        if (std::regex_search(name, font)) fonts.push_back(name);
    return fonts;
}

std::string Opf(const std::string& book)
{
    for (const auto& [name, bytes] : fixtures::ReadZip(book))
        if (name.size() > 4 && name.substr(name.size() - 4) == ".opf") return bytes;
    return {};
}

class ConversionBookOptionsTest : public JobTest {
protected:
    ConversionBookOptionsTest() : JobTest(2) {}

    // A book with a cover, a picture and a poem (lines broken inside one paragraph), by pandoc.
    std::string WriteBook(const std::string& folder)
    {
        QImage cover(120, 160, QImage::Format_RGB32);
        cover.fill(Qt::darkRed);
        QImage lamp(64, 48, QImage::Format_RGB32);
        lamp.fill(Qt::darkCyan);
        EXPECT_TRUE(cover.save(QString::fromStdString(folder + "cover.png")));
        EXPECT_TRUE(lamp.save(QString::fromStdString(folder + "lamp.png")));
        std::ofstream(folder + "book.md") << "# The lighthouse\n\nA tale of the *coast*.\n\n![The lamp](lamp.png)\n\n"
                                             "| The lamp is lit\n| the ships come home\n\nThe end.\n";
        EXPECT_EQ(fixtures::Run({"pandoc", "--resource-path", folder, "--epub-cover-image=" + folder + "cover.png",
                                 "--metadata", "title=The lighthouse", "-o", folder + "book.epub", folder + "book.md"}),
                  0);
        return folder + "book.epub";
    }
};

// "Save Cover" keeps the source's cover (a book's own, a PDF's first page); "Font Embeded"
// puts the fonts the book is set in into the package. Cleared, neither happens.
TEST_F(ConversionBookOptionsTest, EpubKeepsTheCoverAndEmbedsTheFontsWhenAsked)
{
    const std::string out = MakeFolder("book-options");
    const std::string work = MakeFolder("book-options-sources");
    const std::string book = WriteBook(work);
    ASSERT_TRUE(HasCover(book, work + "source-cover")) << "the fixture has a cover";
    const std::string pdf = WriteTextPdf("cover.pdf", {"First page of the report"});
    documents_.Add(1, book);
    documents_.Add(2, book);
    documents_.Add(3, pdf);
    RunJob({{1, book, engine::FormatEpub, out + "kept.epub", engine::FormatEpub, Ebook(true, true)},
            {2, book, engine::FormatEpub, out + "bare.epub", engine::FormatEpub, Ebook(false, false)},
            {3, pdf, engine::FormatPdf, out + "report.epub", engine::FormatEpub, Ebook(true, true)}});

    EXPECT_TRUE(HasCover(out + "kept.epub", work + "kept-cover"));
    EXPECT_TRUE(HasCover(out + "report.epub", work + "report-cover"));
    EXPECT_FALSE(HasCover(out + "bare.epub", work + "bare-cover"));
    const QImage cover(QString::fromStdString(work + "kept-cover"));
    ASSERT_FALSE(cover.isNull());
    EXPECT_EQ(cover.pixelColor(cover.width() / 2, cover.height() / 2).red() > 100, true) << "the source's red cover";

    for (const char* name : {"kept.epub", "report.epub"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> fonts = FontFiles(out + name);
        ASSERT_FALSE(fonts.empty());
        const std::string opf = Opf(out + name);
        for (const std::string& font : fonts)
            EXPECT_THAT(opf, HasSubstr(std::filesystem::path(font).filename().string()));
    }
    EXPECT_TRUE(FontFiles(out + "bare.epub").empty());
    // The text is all there.
    EXPECT_THAT(Capture({"pandoc", "--from", "epub", "--to", "plain", "--", out + "kept.epub"}),
                HasSubstr("the ships come home"));
}

// A web archive keeps the pictures a web page of the same book keeps, and a text ends all its
// lines alike.
TEST_F(ConversionBookOptionsTest, WebArchiveKeepsTheBooksPicturesAndTextHasOneLineEnd)
{
    const std::string out = MakeFolder("book-web");
    const std::string book = WriteBook(MakeFolder("book-web-sources"));
    for (int id : {1, 2, 3}) documents_.Add(id, book);
    RunJob({{1, book, engine::FormatEpub, out + "book.html", engine::FormatHtml},
            {2, book, engine::FormatEpub, out + "book.mht", engine::FormatMht},
            {3, book, engine::FormatEpub, out + "book.txt", engine::FormatTxt}});

    int besideThePage = 0;
    for (const std::string& file : ListFolder(out))
        besideThePage += file.rfind("book_picture", 0) == 0;
    ASSERT_GE(besideThePage, 1);
    const std::string mht = ReadFile(out + "book.mht");
    int inTheArchive = 0;
    for (size_t at = mht.find("Content-Type: image/"); at != std::string::npos; at = mht.find("Content-Type: image/", at + 1))
        ++inTheArchive;
    EXPECT_EQ(inTheArchive, besideThePage);

    const std::string text = ReadFile(out + "book.txt");
    ASSERT_THAT(text, HasSubstr("the ships come home"));
    EXPECT_THAT(text, Not(HasSubstr("home\n"))) << "no bare LF";
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
    EXPECT_EQ(text.find("\r\r"), std::string::npos);
}

}  // namespace
