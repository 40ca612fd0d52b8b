#include "engine/FormatSniffer.h"

#include "Externals/ActiveXCtrls/Reason.h"

#include "engine/CompoundFile.h"
#include "engine/backends/FormatCodes.h"
#include "platform/xml/DomDocument.h"
#include "platform/zip/ZipReader.h"


#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace engine {
namespace {

constexpr size_t kHeadSize = 8192;
// Package parts larger than this are not read for sniffing.
constexpr uint64_t kMaxPartSize = 1u << 20;

bool StartsWith(const std::string& s, std::string_view prefix, size_t at = 0)
{
    return s.size() >= at + prefix.size() && s.compare(at, prefix.size(), prefix) == 0;
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The first part of a text with BOM, blanks, XML declaration, DOCTYPE-less comments skipped,
// lowered, so markup can be matched.
std::string MarkupStart(const std::string& head)
{
    std::string text = head;
    if (StartsWith(text, "\xEF\xBB\xBF")) text.erase(0, 3);
    return Lower(text);
}

// Package part names are matched without regard to case.
std::optional<std::string> ReadZipEntry(zipfile::ZipReader& zip, const char* name)
{
    return zip.Read(name, kMaxPartSize, false);
}

// OpenDocument packages list the encryption of each encrypted part in their manifest.
bool ManifestListsEncryption(zipfile::ZipReader& zip)
{
    const std::optional<std::string> manifest = ReadZipEntry(zip, "META-INF/manifest.xml");
    vpxml::DomDocument doc;
    return manifest && doc.loadXML(*manifest) && doc.selectSingleNode("//*[local-name()='encryption-data']");
}

std::string ExtensionOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return Lower(path.substr(dot + 1));
}

SniffResult SniffZip(const std::string& path)
{
    zipfile::ZipReader zip(path);
    if (!zip.IsOpen()) return {0, Reason("damaged ZIP package")};
    SniffResult result{0, Reason("ZIP package of an unknown kind")};
    if (auto mimetype = ReadZipEntry(zip, "mimetype")) {
        std::string m = *mimetype;
        while (!m.empty() && std::isspace(static_cast<unsigned char>(m.back()))) m.pop_back();
        if (m == "application/epub+zip") result = {FormatEpub, {}};
        else if (m == "application/vnd.oasis.opendocument.text") result = {FormatOdt, {}};
        else if (m == "application/vnd.oasis.opendocument.presentation") result = {FormatOdp, {}};
        if (result.format == FormatOdt || result.format == FormatOdp) result.passwordProtected = ManifestListsEncryption(zip);
    }
    if (!result.ok()) {
        if (auto types = ReadZipEntry(zip, "[Content_Types].xml")) {
            const std::string t = Lower(*types);
            // The main part's content type names the kind of package.
            if (t.find("wordprocessingml.document.main+xml") != std::string::npos ||
                t.find("wordprocessingml.template.main+xml") != std::string::npos ||
                t.find("ms-word.document.macroenabled.main+xml") != std::string::npos)
                result = {FormatDocx, {}};
            else if (t.find("presentationml.presentation.main+xml") != std::string::npos ||
                     t.find("presentationml.slideshow.main+xml") != std::string::npos ||
                     t.find("ms-powerpoint.presentation.macroenabled.main+xml") != std::string::npos)
                result = {FormatPptx, {}};
            else if (t.find("spreadsheetml.sheet.main+xml") != std::string::npos)
                result = {FormatXlsx, {}};
            else if (t.find("xps-fixeddocumentsequence+xml") != std::string::npos ||
                     t.find("application/oxps") != std::string::npos)
                result = {FormatXps, {}};
        }
    }
    return result;
}

SniffResult SniffCompound(const std::string& path)
{
    CompoundFile file;
    if (!file.Open(path)) return {0, Reason("damaged compound file")};
    if (file.HasStream("WordDocument")) {
        // The file information block's flags: 0x0100 marks an encrypted document.
        const std::string fib = file.ReadStreamStart("WordDocument", 12);
        return {FormatDoc, {}, fib.size() == 12 && (static_cast<unsigned char>(fib[11]) & 0x01) != 0};
    }
    if (file.HasStream("PowerPoint Document")) return {FormatPpt, {}, file.HasStream("EncryptedSummary")};
    if (file.HasStream("PP40")) return {FormatPpt, {}};  // PowerPoint 4.0
    if (file.HasStream("Workbook") || file.HasStream("Book")) return {FormatXls, {}};
    if (file.HasStream("EncryptedPackage")) {
        // The package's kind is inside the encryption: its name tells word processing from slides.
        const std::string ext = ExtensionOf(path);
        if (ext == "pptx" || ext == "ppsx" || ext == "potx" || ext == "pptm") return {FormatPptx, {}, true};
        if (ext == "docx" || ext == "docm" || ext == "dotx" || ext == "doc") return {FormatDocx, {}, true};
        return {0, Reason("encrypted office package")};
    }
    return {0, Reason("compound file of an unknown kind")};
}

// Plain text: UTF-16 with its byte order mark, or bytes without control characters other than
// blanks. Bytes above ASCII are UTF-8 or a single-byte encoding (Latin-1, the locale's): a text
// file is one whatever its encoding; how it is read is told when it is read.
bool LooksLikeText(const std::string& head)
{
    if (StartsWith(head, "\xFF\xFE") || StartsWith(head, "\xFE\xFF")) return true;
    return std::none_of(head.begin(), head.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f';
    });
}

// MIME with multipart/related in its header block: a web archive.
bool LooksLikeMht(const std::string& lower)
{
    const size_t end = std::min(lower.find("\n\n"), lower.find("\r\n\r\n"));
    const std::string headers = lower.substr(0, end);
    if (headers.find("mime-version:") == std::string::npos) return false;
    return headers.find("multipart/related") != std::string::npos;
}

}  // namespace

int SniffLeadingBytes(const std::string& head)
{
    if (head.find("%PDF-") < 1024) return FormatPdf;
    if (StartsWith(head, "AT&TFORM") && (StartsWith(head, "DJVU", 12) || StartsWith(head, "DJVM", 12)))
        return FormatDjvu;
    if (StartsWith(head, std::string_view("II*\0", 4)) || StartsWith(head, std::string_view("MM\0*", 4)))
        return FormatTiff;
    if (StartsWith(head, "\xFF\xD8\xFF")) return FormatJpeg;
    if (StartsWith(head, "\x89PNG\r\n\x1A\n")) return FormatPng;
    if (StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a")) return FormatGif;
    if (StartsWith(head, "BOOKMOBI", 60) || StartsWith(head, "TEXtREAd", 60)) return FormatMobi;
    if (StartsWith(head, "{\\rtf")) return FormatRtf;
    // Word for Windows 2.0 keeps its text in a file of its own, not a compound file: its header
    // starts with the identifier 0xA5DB.
    if (StartsWith(head, "\xDB\xA5")) return FormatDoc;

    const std::string lower = MarkupStart(head);
    if (!LooksLikeText(head)) return FormatUnknown;
    if (LooksLikeMht(lower)) return FormatMht;
    size_t firstTag = lower.find('<');
    const bool markup = firstTag != std::string::npos &&
                        lower.find_first_not_of(" \t\r\n") == firstTag;
    if (markup) {
        if (lower.find("<fictionbook") != std::string::npos) return FormatFb2;
        if (lower.find("<!doctype html") != std::string::npos || lower.find("<html") != std::string::npos ||
            lower.find("<head") != std::string::npos || lower.find("<body") != std::string::npos)
            return FormatHtml;
    }
    return FormatTxt;
}

SniffResult SniffFileFormat(const std::string& path)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return {0, Reason("the file cannot be found")};
    if (!S_ISREG(st.st_mode)) return {0, Reason("not a file")};
    if (st.st_size == 0) return {0, Reason("the file is empty")};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {0, Reason("the file cannot be read")};
    std::string head(kHeadSize, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));

    if (StartsWith(head, "PK\x03\x04")) return SniffZip(path);
    if (StartsWith(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return SniffCompound(path);
    const int code = SniffLeadingBytes(head);
    if (code == FormatUnknown) return {0, Reason("unknown file format")};
    return {code, {}};
}

}  // namespace engine
