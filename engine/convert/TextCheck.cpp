#include "engine/convert/TextCheck.h"

#include "engine/MhtUnpacker.h"
#include "engine/OfficeDocument.h"
#include "engine/backends/FormatCodes.h"
#include "engine/backends/MuPdfBackend.h"
#include "engine/convert/ConversionJob.h"
#include "engine/convert/ConvertLog.h"
#include "engine/convert/OutputFile.h"
#include "platform/win/FileContents.h"
#include "platform/zip/ZipReader.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <optional>

namespace engine {
namespace {

// The source's words are counted up to this many; the output must then hold a tenth of them.
// A document with fewer words than kFewWords is not judged (a title page, a picture book).
constexpr size_t kEnoughWords = 2000;
constexpr size_t kFewWords = 20;
constexpr uint64_t kLargestPart = uint64_t{256} << 20;

bool IsWordByte(unsigned char c) { return std::isalnum(c) || c >= 0x80; }

bool StartsWithTag(std::string_view text, size_t at, std::string_view name)
{
    if (text.size() < at + name.size()) return false;
    for (size_t n = 0; n < name.size(); ++n)
        if (std::tolower(static_cast<unsigned char>(text[at + n])) != name[n]) return false;
    const size_t end = at + name.size();
    return end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
}

// The words of a plain text decoded from a file the target wrote.
size_t CountTextFileWords(const std::string& bytes, size_t enough)
{
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2),
                                                static_cast<qsizetype>((bytes.size() - 2) / 2));
        return CountWords(text.toUtf8().toStdString(), enough);
    }
    return CountWords(bytes, enough);
}

std::optional<size_t> CountZipMarkupWords(const std::string& path, bool (*wanted)(const std::string&), size_t enough)
{
    zipfile::ZipReader zip(path);
    std::vector<zipfile::ZipEntryInfo> entries;
    if (!zip.IsOpen() || !zip.List(&entries)) return 0;
    size_t words = 0;
    for (const zipfile::ZipEntryInfo& entry : entries) {
        if (entry.folder || !wanted(entry.name)) continue;
        const std::optional<std::string> part = zip.Read(entry.name, kLargestPart);
        if (part) words += CountMarkupWords(*part, enough - words);
        if (words >= enough) break;
    }
    return words;
}

bool EndsWith(const std::string& name, std::string_view end)
{
    return name.size() >= end.size() &&
           std::equal(end.begin(), end.end(), name.end() - static_cast<long>(end.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// The words a reader finds in the output, up to `enough`; nothing for a target we cannot read
// ourselves (Mobi, DOC, RTF).
std::optional<size_t> OutputWords(const ConversionContext& context, const std::string& path, size_t enough)
{
    std::string bytes;
    switch (context.job.targetFormat) {
    case FormatPdf: {
        const auto& security = context.job.options.security;
        OpenOutcome outcome;
        std::unique_ptr<MuPdfBackend> pdf =
            MuPdfBackend::Open(path, FormatPdf, security ? security->userPassword : std::string(), &outcome);
        if (!pdf) return std::nullopt;
        size_t words = 0;
        for (int page = 0; page < pdf->PageCount() && words < enough; ++page)
            for (const TextLine& line : pdf->PageText(page)) words += CountWords(line.text, enough);
        return words;
    }
    case FormatTxt:
        if (!win::ReadFileContents(path, bytes)) return 0;
        return CountTextFileWords(bytes, enough);
    case FormatHtml: case FormatFb2:
        if (!win::ReadFileContents(path, bytes)) return 0;
        return CountMarkupWords(bytes, enough);
    case kTargetRichHtml:
        if (!win::ReadFileContents(path + "/index.html", bytes)) return 0;
        return CountMarkupWords(bytes, enough);
    case FormatMht: {
        std::string error;
        const std::string page = UnpackMht(path, context.workFolder + "text-check/", &error);
        if (page.empty() || !win::ReadFileContents(page, bytes)) return 0;
        return CountMarkupWords(bytes, enough);
    }
    case FormatEpub:
        return CountZipMarkupWords(path, [](const std::string& name) {
            return EndsWith(name, ".xhtml") || EndsWith(name, ".html") || EndsWith(name, ".htm");
        }, enough);
    case FormatDocx:
        return CountZipMarkupWords(path, [](const std::string& name) { return name == "word/document.xml"; }, enough);
    case FormatOdt:
        return CountZipMarkupWords(path, [](const std::string& name) { return name == "content.xml"; }, enough);
    default:
        return std::nullopt;
    }
}

// The words of the source as its engines read them, up to kEnoughWords; nothing when its pages
// are not read (yet): the document was never laid out.
std::optional<size_t> SourceWords(const ConversionContext& context)
{
    if (!context.document) return std::nullopt;
    const std::shared_ptr<DocumentBackend> backend = context.document->Backend();
    if (!backend) return std::nullopt;
    size_t words = 0;
    for (int page = 0; page < backend->PageCount() && words < kEnoughWords; ++page) {
        if (context.Cancelled()) return std::nullopt;
        for (const TextLine& line : backend->PageText(page)) words += CountWords(line.text, kEnoughWords);
    }
    return std::min(words, kEnoughWords);
}

}  // namespace

size_t CountWords(std::string_view text, size_t enough)
{
    size_t words = 0;
    bool inWord = false;
    for (char c : text) {
        const bool word = IsWordByte(static_cast<unsigned char>(c));
        if (word && !inWord && ++words >= enough) return words;
        inWord = word;
    }
    return words;
}

size_t CountMarkupWords(std::string_view markup, size_t enough)
{
    static constexpr std::string_view kHidden[] = {"script", "style", "binary", "head"};
    size_t words = 0;
    size_t textStart = 0;
    size_t at = 0;
    while (at < markup.size() && words < enough) {
        const size_t open = markup.find('<', at);
        words += CountWords(markup.substr(textStart, (open == std::string_view::npos ? markup.size() : open) - textStart),
                            enough - words);
        if (open == std::string_view::npos) break;
        // An element whose content is no text is skipped to its end.
        size_t end = std::string_view::npos;
        for (std::string_view hidden : kHidden)
            if (StartsWithTag(markup, open + 1, hidden)) {
                size_t from = open + 1;
                while ((end = markup.find("</", from)) != std::string_view::npos && !StartsWithTag(markup, end + 2, hidden))
                    from = end + 2;
                break;
            }
        const size_t close = markup.find('>', end == std::string_view::npos ? open : end);
        if (close == std::string_view::npos) break;
        at = textStart = close + 1;
    }
    return std::min(words, enough);
}

ConversionStatus CheckKeepsText(const ConversionContext& context, const std::string& path)
{
    const std::optional<size_t> source = SourceWords(context);
    if (!source || *source < kFewWords) return ConversionStatus::Ok();
    const size_t needed = (*source + 9) / 10;
    const std::optional<size_t> written = OutputWords(context, path, needed);
    qCDebug(lcConvert, "document %d: %zu words read, %zu written", context.job.id, *source, written.value_or(size_t{0}));
    if (!written || *written >= needed) return ConversionStatus::Ok();
    return Failure(kConversionEngineFailed, "the converted document holds almost none of the text of the source (" +
                                                std::to_string(*written) + " words of " + std::to_string(*source) +
                                                "); it was not kept");
}

ConversionStatus CommitWithText(const ConversionContext& context, OutputFile& output, bool mayBeEmpty)
{
    ConversionStatus status = CheckKeepsText(context, output.TempPath());
    return status.ok() ? output.Commit(mayBeEmpty) : status;
}

}  // namespace engine
