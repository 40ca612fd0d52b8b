// ePub books whose only protection is the obfuscation of their fonts open from a copy with plain
// fonts; books with encrypted content stay refused.
#include "engine/EpubFonts.h"
#include "engine/OfficeDocument.h"
#include "engine/backends/FormatCodes.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <filesystem>
#include <memory>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr const char* kIdpf = "http://www.idpf.org/2008/embedding";
constexpr const char* kAdobe = "http://ns.adobe.com/pdf/enc#RC";
constexpr const char* kUuid = "urn:uuid:0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";

std::string Font()
{
    std::string font(3000, '\0');
    for (size_t i = 0; i < font.size(); ++i) font[i] = static_cast<char>(i * 7 + 3);
    return font;
}

// The font obfuscated as a book maker does it.
std::string Obfuscated(const std::string& font, const std::string& algorithm, const std::string& identifier)
{
    std::string key;
    size_t length = 0;
    if (algorithm == kIdpf) {
        // Blanks are not part of the key.
        std::string id;
        for (char c : identifier)
            if (c != ' ' && c != '\n' && c != '\t' && c != '\r') id += c;
        key = QCryptographicHash::hash(QByteArray::fromStdString(id), QCryptographicHash::Sha1).toStdString();
        length = 1040;
    } else {
        std::string hex;
        for (char c : identifier.substr(9))
            if (c != '-') hex += c;
        key = QByteArray::fromHex(QByteArray::fromStdString(hex)).toStdString();
        length = 1024;
    }
    std::string mixed = font;
    for (size_t i = 0; i < length; ++i) mixed[i] ^= key[i % key.size()];
    return mixed;
}

std::string EncryptionList(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string xml = "<?xml version=\"1.0\"?><encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
                      "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\">";
    for (const auto& [uri, algorithm] : entries)
        xml += "<enc:EncryptedData><enc:EncryptionMethod Algorithm=\"" + algorithm +
               "\"/><enc:CipherData><enc:CipherReference URI=\"" + uri + "\"/></enc:CipherData></enc:EncryptedData>";
    return xml + "</encryption>";
}

// A one-chapter book (identifier in the package document) with extra entries.
std::string WriteBook(const std::string& name, const std::string& identifier,
                      const std::vector<std::pair<std::string, std::string>>& extra)
{
    std::vector<std::pair<std::string, std::string>> entries{
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
         "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
         "<rootfiles><rootfile full-path=\"OEBPS/book.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles>"
         "</container>"},
        {"OEBPS/book.opf",
         "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" unique-identifier=\"uid\">"
         "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Fonts</dc:title>"
         "<dc:identifier id=\"isbn\">978-0-00-000000-0</dc:identifier><dc:identifier id=\"uid\">" + identifier +
             "</dc:identifier></metadata>"
         "<manifest><item id=\"c1\" href=\"c1.xhtml\" media-type=\"application/xhtml+xml\"/>"
         "<item id=\"f\" href=\"fonts/Body Font.otf\" media-type=\"application/vnd.ms-opentype\"/></manifest>"
         "<spine><itemref idref=\"c1\"/></spine></package>"},
        {"OEBPS/c1.xhtml",
         "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>c1</title></head>"
         "<body><p>A chapter set in an embedded font.</p></body></html>"},
    };
    entries.insert(entries.end(), extra.begin(), extra.end());
    return fixtures::WriteZip(name, entries);
}

std::string EntryOf(const std::string& zip, const std::string& name)
{
    for (const auto& [entry, data] : fixtures::ReadZip(zip))
        if (entry == name) return data;
    return "<missing>";
}

TEST(EpubFonts, ObfuscatedFontsAreMadePlainInTheCopyTheEnginesRead)
{
    const std::string font = Font();
    const std::string idpfId = "  urn:isbn:1234\n 5678 ";
    struct Case {
        const char* algorithm;
        std::string identifier;
    } cases[] = {{kIdpf, idpfId}, {kAdobe, kUuid}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.algorithm);
        const std::string book =
            WriteBook("fonts.epub", c.identifier,
                      {{"META-INF/encryption.xml", EncryptionList({{"OEBPS/fonts/Body%20Font.otf", c.algorithm}})},
                       {"OEBPS/fonts/Body Font.otf", Obfuscated(font, c.algorithm, c.identifier)}});
        std::string error;
        EXPECT_EQ(InspectEpub(book, &error), EpubProtection::FontsOnly) << error;

        const std::string temp = fixtures::ScratchDir() + "epub-temp/";
        fs::create_directories(temp);
        {
            OfficeDocument doc;
            doc.SetTempDirectory(temp);
            ASSERT_EQ(doc.Open(book), 0) << doc.LastError();
            EXPECT_EQ(doc.Format(), FormatEpub);
            EXPECT_EQ(doc.Backend()->PageCount(), 1);
            const OfficeDocument::Readable readable = doc.ReadableFile();
            ASSERT_NE(readable.path, book);
            EXPECT_EQ(readable.format, FormatEpub);
            const auto entries = fixtures::ReadZip(readable.path);
            ASSERT_FALSE(entries.empty());
            EXPECT_EQ(entries.front().first, "mimetype");
            EXPECT_EQ(EntryOf(readable.path, "OEBPS/fonts/Body Font.otf"), font);
            EXPECT_EQ(EntryOf(readable.path, "META-INF/encryption.xml"), "<missing>");
            EXPECT_EQ(EntryOf(readable.path, "OEBPS/c1.xhtml"), EntryOf(book, "OEBPS/c1.xhtml"));
        }
        EXPECT_TRUE(fs::is_empty(temp));  // the copy goes with the document
    }
}

// Each open book holds one descriptor, the engine's on its copy, however many are open: their
// work folders share one lock.
TEST(EpubFonts, EachBookOpenFromACopyHoldsOneDescriptor)
{
    const std::string book =
        WriteBook("many.epub", kUuid,
                  {{"META-INF/encryption.xml", EncryptionList({{"OEBPS/fonts/Body%20Font.otf", kAdobe}})},
                   {"OEBPS/fonts/Body Font.otf", Obfuscated(Font(), kAdobe, kUuid)}});
    const std::string temp = fixtures::ScratchDir() + "many-temp/";
    fs::create_directories(temp);
    const int before = fixtures::OpenDescriptorCount();
    constexpr int kBooks = 12;
    std::vector<std::unique_ptr<OfficeDocument>> open;
    for (int i = 0; i < kBooks; ++i) {
        open.push_back(std::make_unique<OfficeDocument>());
        open.back()->SetTempDirectory(temp);
        ASSERT_EQ(open.back()->Open(book), 0) << open.back()->LastError();
        ASSERT_NE(open.back()->ReadableFile().path, book);
    }
    EXPECT_LE(fixtures::OpenDescriptorCount() - before, kBooks + 1);  // and the lock they share
    open.clear();
    EXPECT_TRUE(fs::is_empty(temp));
    EXPECT_EQ(fixtures::OpenDescriptorCount(), before);
}

TEST(EpubFonts, BooksWithEncryptedContentOrRightsStayRefused)
{
    const std::string plainFont = Font();
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> extra;
    } cases[] = {
        {"content.epub",
         {{"META-INF/encryption.xml", EncryptionList({{"OEBPS/fonts/Body%20Font.otf", kIdpf},
                                                      {"OEBPS/c1.xhtml", "http://www.w3.org/2001/04/xmlenc#aes128-cbc"}})}}},
        {"rights.epub", {{"META-INF/rights.xml", "<rights/>"}}},
        {"garbled-list.epub", {{"META-INF/encryption.xml", "<encryption"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string book = WriteBook(c.name, kUuid, c.extra);
        std::string error;
        EXPECT_EQ(InspectEpub(book, &error), EpubProtection::Protected);
        EXPECT_FALSE(error.empty());
        OfficeDocument doc;
        EXPECT_EQ(doc.Open(book), kDocumentFailed);
        EXPECT_FALSE(doc.LastError().empty());
    }
    // An ordinary book is read as it is.
    const std::string plain = WriteBook("plain.epub", kUuid, {});
    OfficeDocument doc;
    ASSERT_EQ(doc.Open(plain), 0) << doc.LastError();
    EXPECT_EQ(doc.ReadableFile().path, plain);
}

}  // namespace
