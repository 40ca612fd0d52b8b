// ePub font de-obfuscation: the encryption list, the identifiers and the ZIP entries.
//
// An input of four parts (FuzzParts.h) is a book made here: the identifier, the plain font,
// the font's entry name and the algorithm ("adobe" for the older one, else the ePub one). The
// font is stored obfuscated as a reading system would, listed in META-INF/encryption.xml, and
// the oracle is the copy: it must hold the plain font again, the type entry first and no
// encryption list. Any other input is taken as a ZIP file of its own and only read.
#include "engine/EpubFonts.h"
#include "fuzz/FuzzParts.h"
#include "fuzz/FuzzSupport.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <unzip.h>
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>

namespace {

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

std::string UriEscaped(const std::string& name)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') out += static_cast<char>(c);
        else out += std::string("%") + hex[c >> 4] + hex[c & 15];
    }
    return out;
}

// Text that stands in an XML document unchanged: UTF-8 without control characters.
bool PlainText(const std::string& text)
{
    if (!fuzz::IsValidUtf8(text)) return false;
    for (unsigned char c : text)
        if (c < 0x20) return false;
    return text.find("\xEF\xBF\xBE") == std::string::npos && text.find("\xEF\xBF\xBF") == std::string::npos;
}

// The keys as reading systems make them: the SHA-1 of the identifier without blanks, or the
// sixteen bytes of a UUID identifier (empty for any other).
std::string Key(const std::string& identifier, bool adobe)
{
    if (adobe) {
        const size_t colon = identifier.rfind(':');
        std::string hex;
        for (char c : identifier.substr(colon == std::string::npos ? 0 : colon + 1)) {
            if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
            else if (c != '-' && c != ' ') return {};
        }
        return hex.size() == 32 ? QByteArray::fromHex(QByteArray::fromStdString(hex)).toStdString() : std::string();
    }
    std::string text;
    for (char c : identifier)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') text += c;
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha1).toStdString();
}

void Add(zipFile zip, const std::string& name, const std::string& bytes, bool stored)
{
    zip_fileinfo info{};
    if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                              stored ? 0 : 6, 0) != ZIP_OK)
        std::abort();
    if (!bytes.empty() && zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK)
        std::abort();
    zipCloseFileInZip(zip);
}

// Every entry of a ZIP file in order, or nothing when it does not read.
std::optional<std::vector<std::pair<std::string, std::string>>> Entries(const std::string& path)
{
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> entries;
    for (int step = unzGoToFirstFile(zip); step == UNZ_OK; step = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK) {
            unzClose(zip);
            return std::nullopt;
        }
        std::string data(static_cast<size_t>(info.uncompressed_size), '\0');
        const int got = data.empty() ? 0 : unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size()));
        unzCloseCurrentFile(zip);
        if (got != static_cast<int>(data.size())) {
            unzClose(zip);
            return std::nullopt;
        }
        entries.emplace_back(name, data);
    }
    unzClose(zip);
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = fuzz::EmptyScratchFolder();
    const std::string book = folder + "/book.epub";
    const std::string copy = folder + "/copy.epub";
    const std::vector<std::string> parts = fuzz::SplitParts(data, size);
    std::string error;
    if (parts.size() != 4) {
        std::ofstream(book, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (engine::InspectEpub(book, &error) == engine::EpubProtection::FontsOnly)
            engine::WriteEpubWithPlainFonts(book, copy, &error);
        return 0;
    }

    const std::string& identifier = parts[0];
    const std::string& font = parts[1];
    std::string fontName = parts[2];
    const bool adobe = parts[3].rfind("adobe", 0) == 0;
    while (!fontName.empty() && fontName.front() == '/') fontName.erase(0, 1);
    if (!PlainText(identifier) || !PlainText(fontName) || fontName.empty() || fontName.size() > 200 ||
        fontName.back() == '/' || fontName.find("//") != std::string::npos || fontName == "mimetype" ||
        fontName.rfind("META-INF/", 0) == 0 || fontName == "OEBPS/content.opf")
        fontName = "OEBPS/fonts/font.otf";
    const std::string key = Key(identifier, adobe);
    const bool keyed = PlainText(identifier);
    std::string mixed = font;
    const size_t length = adobe ? 1024 : 1040;
    if (!key.empty())
        for (size_t i = 0; i < mixed.size() && i < length; ++i) mixed[i] ^= key[i % key.size()];

    zipFile zip = zipOpen64(book.c_str(), APPEND_STATUS_CREATE);
    if (!zip) std::abort();
    Add(zip, "mimetype", "application/epub+zip", true);
    Add(zip, "META-INF/container.xml",
        "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
        "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
        "</rootfiles></container>",
        false);
    Add(zip, "OEBPS/content.opf",
        "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" unique-identifier=\"id\" version=\"3.0\">"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"id\">" +
            Escaped(identifier) + "</dc:identifier></metadata></package>",
        false);
    Add(zip, "META-INF/encryption.xml",
        "<?xml version=\"1.0\"?><encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
        "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData><enc:EncryptionMethod Algorithm=\"" +
            std::string(adobe ? "http://ns.adobe.com/pdf/enc#RC" : "http://www.idpf.org/2008/embedding") +
            "\"/><enc:CipherData><enc:CipherReference URI=\"" + Escaped(UriEscaped(fontName)) +
            "\"/></enc:CipherData></enc:EncryptedData></encryption>",
        false);
    Add(zip, fontName, mixed, false);
    zipClose(zip, nullptr);

    if (engine::InspectEpub(book, &error) != engine::EpubProtection::FontsOnly) {
        std::fprintf(stderr, "a book with only an obfuscated font is not read as such: %s\n", error.c_str());
        std::abort();
    }
    if (!engine::WriteEpubWithPlainFonts(book, copy, &error)) {
        std::fprintf(stderr, "the copy failed: %s\n", error.c_str());
        std::abort();
    }
    const auto entries = Entries(copy);
    if (!entries || entries->empty() || entries->front().first != "mimetype") {
        std::fprintf(stderr, "the copy does not read or does not start with its type\n");
        std::abort();
    }
    std::map<std::string, std::string> byName(entries->begin(), entries->end());
    if (byName.count("META-INF/encryption.xml") || byName.size() != 4 || !byName.count(fontName)) {
        std::fprintf(stderr, "the copy's entries are wrong\n");
        std::abort();
    }
    if (keyed && byName[fontName] != font) {
        std::fprintf(stderr, "the font is not plain again\n");
        std::abort();
    }
    return 0;
}
