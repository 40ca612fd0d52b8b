#include "engine/FormatSniffer.h"
#include "engine/backends/FormatCodes.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <gtest/gtest.h>

using namespace engine;
using fixtures::WriteFile;
using fixtures::WriteZip;

namespace {

std::string ContentTypes(const std::string& mainType)
{
    return "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Override PartName=\"/main.xml\" ContentType=\"application/vnd.openxmlformats-officedocument." +
           mainType + "\"/></Types>";
}

struct Case {
    const char* what;
    std::string path;
    int expected;  // 0: refused
};

}  // namespace

TEST(FormatSniffer, TellsFormatsByContentNotByName)
{
    const std::vector<Case> cases = {
        {"pdf renamed to .docx", fixtures::WritePdf("renamed.docx", {{}}), FormatPdf},
        {"pdf with leading junk", WriteFile("junk.pdf", "\n\n  %PDF-1.7\n..."), FormatPdf},
        {"docx", fixtures::WriteDocx("a.bin", {"Hello"}), FormatDocx},
        {"pptx", WriteZip("p.zip", {{"[Content_Types].xml", ContentTypes("presentationml.presentation.main+xml")}}), FormatPptx},
        {"ppsx", WriteZip("p.ppsx", {{"[Content_Types].xml", ContentTypes("presentationml.slideshow.main+xml")}}), FormatPptx},
        {"xlsx is known but no document", WriteZip("x.xlsx", {{"[Content_Types].xml", ContentTypes("spreadsheetml.sheet.main+xml")}}), FormatXlsx},
        {"epub", fixtures::WriteEpub("b.dat", "text"), FormatEpub},
        {"odt", WriteZip("t.odt", {{"mimetype", "application/vnd.oasis.opendocument.text"}}), FormatOdt},
        {"odp", WriteZip("t.odp", {{"mimetype", "application/vnd.oasis.opendocument.presentation"}}), FormatOdp},
        {"xps", fixtures::WriteXps("d.xps", Qt::red), FormatXps},
        {"zip of nothing known", WriteZip("n.docx", {{"readme.txt", "hi"}}), 0},
        {"doc", fixtures::WriteCompoundFile("w.doc", {"WordDocument"}), FormatDoc},
        {"ppt named .pps", fixtures::WriteCompoundFile("s.pps", {"PowerPoint Document"}), FormatPpt},
        {"xls", fixtures::WriteCompoundFile("x.xls", {"Workbook"}), FormatXls},
        {"compound file of unknown kind", fixtures::WriteCompoundFile("u.doc", {"Other"}), 0},
        {"broken compound file", WriteFile("b.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "short"), 0},
        {"tiff little-endian", WriteFile("t.tif", std::string("II*\0", 4) + "rest"), FormatTiff},
        {"tiff big-endian", WriteFile("t2.tif", std::string("MM\0*", 4) + "rest"), FormatTiff},
        {"djvu", WriteFile("d.djvu", std::string("AT&TFORM\0\0\0\x10" "DJVUINFO", 20)), FormatDjvu},
        {"rtf", WriteFile("r.txt", "{\\rtf1\\ansi Hello}"), FormatRtf},
        {"html", WriteFile("h.dat", "\xEF\xBB\xBF  <!DOCTYPE html><html><body>x</body></html>"), FormatHtml},
        {"fb2", WriteFile("f.xml", "<?xml version=\"1.0\"?>\n<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"></FictionBook>"), FormatFb2},
        {"mht", WriteFile("m.mht", "From: x\r\nMIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"b\"\r\n\r\n--b\r\n"), FormatMht},
        {"mobi", WriteFile("m.mobi", std::string(60, '\0') + "BOOKMOBI" + std::string(20, '\0')), FormatMobi},
        {"plain text", WriteFile("notes.txt", "Just some words.\nSecond line \xC3\xA9t\xC3\xA9.\n"), FormatTxt},
        // A text file is text whatever its name and its encoding.
        {"text named .pps", WriteFile("fake.pps", "Just some words, not slides.\n"), FormatTxt},
        {"text named .docx", WriteFile("fake.docx", "Just some words, no package.\n"), FormatTxt},
        {"Latin-1 text", WriteFile("latin.txt", "Caf\xE9 cr\xE8me br\xFBl\xE9" "e, na\xEFve \xC6sop.\r\n"), FormatTxt},
        {"Latin-1 web page", WriteFile("latin.htm", "<html><head><meta charset=\"iso-8859-1\"></head><body>Caf\xE9</body></html>"), FormatHtml},
        {"Word 2.0", WriteFile("w2.doc", std::string("\xDB\xA5\x2D\x00", 4) + std::string(0x200, '\0')), FormatDoc},
        {"PowerPoint 4.0", fixtures::WriteCompoundFile("p4.ppt", {"PP40"}), FormatPpt},
        {"binary junk", WriteFile("junk.bin", std::string("\x01\x02\x03\x00\xFF", 5)), 0},
        {"empty file", WriteFile("empty.docx", ""), 0},
        {"missing file", fixtures::ScratchDir() + "does-not-exist.pdf", 0},
        {"a folder", fixtures::ScratchDir(), 0},
    };
    for (const Case& c : cases) {
        const SniffResult result = SniffFileFormat(c.path);
        EXPECT_EQ(result.format, c.expected) << c.what;
        if (c.expected == 0) {
            EXPECT_FALSE(result.error.empty()) << c.what;
        }
    }
}

TEST(FormatSniffer, MarksDocumentsThatOpenOnlyWithTheirPassword)
{
    const std::string manifest =
        "<?xml version=\"1.0\"?><manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\">";
    const std::string encrypted = "<manifest:encryption-data manifest:checksum-type=\"SHA1/1K\"/>";
    struct Marked {
        const char* what;
        std::string path;
        int format;
        bool locked;
    } cases[] = {
        {"odt with encrypted parts",
         WriteZip("locked.odt", {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                 {"META-INF/manifest.xml", manifest + encrypted + "</manifest:file-entry></manifest:manifest>"}}),
         FormatOdt, true},
        {"odt without", WriteZip("open.odt", {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                              {"META-INF/manifest.xml", manifest + "</manifest:file-entry></manifest:manifest>"}}),
         FormatOdt, false},
        {"encrypted package named .docx", fixtures::WriteCompoundFile("locked.docx", {"EncryptionInfo", "EncryptedPackage"}), FormatDocx, true},
        {"encrypted package named .pptx", fixtures::WriteCompoundFile("locked.pptx", {"EncryptionInfo", "EncryptedPackage"}), FormatPptx, true},
        {"encrypted package named .xlsx", fixtures::WriteCompoundFile("locked.xlsx", {"EncryptionInfo", "EncryptedPackage"}), 0, false},
        {"ppt with an encrypted summary", fixtures::WriteCompoundFile("locked.ppt", {"PowerPoint Document", "EncryptedSummary"}), FormatPpt, true},
        {"plain doc", fixtures::WriteCompoundFile("open.doc", {"WordDocument"}), FormatDoc, false},
    };
    for (const Marked& c : cases) {
        const SniffResult result = SniffFileFormat(c.path);
        EXPECT_EQ(result.format, c.format) << c.what;
        EXPECT_EQ(result.passwordProtected, c.locked) << c.what;
    }
}
