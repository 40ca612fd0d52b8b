#include "engine/convert/TextCheck.h"

#include "engine/MhtUnpacker.h"
#include "engine/OfficeDocument.h"
#include "engine/backends/FormatCodes.h"
#include "engine/backends/MuPdfBackend.h"
#include "engine/convert/ConversionJob.h"
#include "engine/convert/ConvertLog.h"
#include "engine/convert/OutputFile.h"
#include "engine/office/Charsets.h"
#include "platform/win/FileContents.h"
#include "platform/zip/ZipReader.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
namespace {

// The source's words are counted up to this many; the output must then hold a tenth of them.
// A document with fewer words than kFewWords is not judged (a title page, a picture book).
constexpr size_t kEnoughWords = 2000;
constexpr size_t kFewWords = 20;
constexpr uint64_t kLargestPart = uint64_t{256} << 20;

bool IsUnspacedScript(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Han: case QChar::Script_Hiragana: case QChar::Script_Katakana: case QChar::Script_Bopomofo:
    case QChar::Script_Thai: case QChar::Script_Lao: case QChar::Script_Khmer: case QChar::Script_Myanmar:
        return true;
    default:
        return false;
    }
}

// Counts the words of a text as its characters come, up to `enough`; a tag ends a word.
class WordCounter {
public:
    explicit WordCounter(size_t enough) : enough_(enough) {}

    bool Enough() const { return words_ >= enough_; }
    size_t Words() const { return std::min(words_, enough_); }
    void Break() { inWord_ = false; }

    void Add(char32_t c)
    {
        bool word = false;
        if (c < 0x80) {
            word = std::isalnum(static_cast<int>(c));
        } else if (QChar::isMark(c)) {
            return;  // an accent or a vowel sign belongs to the letter before it
        } else if (QChar::isLetterOrNumber(c)) {
            if (IsUnspacedScript(QChar::script(c))) {
                ++words_;
                inWord_ = false;
                return;
            }
            word = true;
        }
        if (word && !inWord_) ++words_;
        inWord_ = word;
    }

    // A byte that begins no UTF-8 character (a legacy code page's letter) counts as a letter.
    void AddText(std::string_view utf8)
    {
        for (size_t at = 0; at < utf8.size() && !Enough();) {
            const unsigned char lead = static_cast<unsigned char>(utf8[at]);
            const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
            char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
            bool whole = length > 0 && at + length <= utf8.size();
            for (size_t n = 1; whole && n < length; ++n) {
                const unsigned char next = static_cast<unsigned char>(utf8[at + n]);
                whole = (next & 0xC0) == 0x80;
                c = (c << 6) | (next & 0x3F);
            }
            if (whole) {
                Add(c);
                at += length;
            } else {
                Add('a');
                ++at;
            }
        }
    }

private:
    size_t enough_;
    size_t words_ = 0;
    bool inWord_ = false;
};

// The character a named reference stands for: the spaces and signs that end words; any other
// name stands for a letter (an accented one, mostly).
char32_t NamedReference(std::string_view name)
{
    static constexpr std::pair<std::string_view, char32_t> kSigns[] = {
        {"nbsp", 0xA0},    {"ensp", 0x2002},  {"emsp", 0x2003},  {"thinsp", 0x2009}, {"amp", '&'},
        {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},     {"ndash", 0x2013},
        {"mdash", 0x2014}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C},  {"rdquo", 0x201D},
        {"laquo", 0xAB},   {"raquo", 0xBB},   {"hellip", 0x2026}, {"bull", 0x2022},  {"middot", 0xB7},
        {"shy", 0xAD},     {"copy", 0xA9},    {"reg", 0xAE}};
    for (const auto& [sign, c] : kSigns)
        if (name == sign) return c;
    return 'a';
}

// The text between tags, its references read as the characters they stand for.
void AddMarkupText(WordCounter& counter, std::string_view text)
{
    size_t done = 0;
    for (size_t amp = text.find('&'); amp != std::string_view::npos && !counter.Enough(); amp = text.find('&', amp + 1)) {
        size_t end = amp + 1;
        const bool numeric = end < text.size() && text[end] == '#';
        const bool hex = numeric && end + 1 < text.size() && (text[end + 1] == 'x' || text[end + 1] == 'X');
        end += numeric + hex;
        const auto isNameChar = [&](unsigned char c) {
            return hex ? std::isxdigit(c) : numeric ? std::isdigit(c) : std::isalnum(c);
        };
        const size_t first = end;
        while (end < text.size() && end - first < 32 && isNameChar(static_cast<unsigned char>(text[end]))) ++end;
        if (end == first || end >= text.size() || text[end] != ';') continue;  // a plain '&'
        counter.AddText(text.substr(done, amp - done));
        const std::string_view name = text.substr(first, end - first);
        if (numeric) {
            unsigned long code = 0;
            std::from_chars(name.data(), name.data() + name.size(), code, hex ? 16 : 10);
            counter.Add(static_cast<char32_t>(std::min<unsigned long>(code, 0x10FFFF)));
        } else {
            counter.Add(NamedReference(name));
        }
        done = end + 1;
    }
    counter.AddText(text.substr(std::min(done, text.size())));
}

// The name of the tag whose name begins at `at`: up to a space, '/' or '>'.
std::string_view TagName(std::string_view markup, size_t at)
{
    size_t end = at;
    while (end < markup.size() && !std::isspace(static_cast<unsigned char>(markup[end])) && markup[end] != '/' &&
           markup[end] != '>')
        ++end;
    return markup.substr(std::min(at, markup.size()), end - std::min(at, markup.size()));
}

bool SameName(std::string_view name, std::string_view lower)
{
    return name.size() == lower.size() && std::equal(name.begin(), name.end(), lower.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// The names of the elements whose content is no text.
const std::vector<std::string_view>& HiddenElements(Markup kind)
{
    static const std::vector<std::string_view> html = {"script", "style", "head"}, book = {"binary"}, none;
    return kind == Markup::Html ? html : kind == Markup::FictionBook ? book : none;
}

// Where the end tags of the hidden elements are, each found once: every search starts past the
// one before, so that finding them all reads the markup once per name.
class EndTags {
public:
    explicit EndTags(std::string_view markup) : markup_(markup) {}

    // The first "</name" at or after `from`; npos when there is none.
    size_t Next(std::string_view name, size_t from)
    {
        Found& found = found_[std::string(name)];
        if (found.searched && found.from <= from && (found.at == std::string_view::npos || found.at >= from))
            return found.at;
        size_t at = from;
        while ((at = markup_.find("</", at)) != std::string_view::npos &&
               !SameName(TagName(markup_, at + 2), name))
            at += 2;
        found = {true, from, at};
        return at;
    }

private:
    struct Found {
        bool searched = false;
        size_t from = 0;
        size_t at = std::string_view::npos;
    };
    std::string_view markup_;
    std::map<std::string, Found> found_;
};

// The words of a plain text decoded from a file the target wrote.
size_t CountTextFileWords(const std::string& bytes, TextEncoding encoding, size_t enough)
{
    if (encoding == TextEncoding::Ansi) {
        const std::optional<std::string> text = DecodeToUtf8(bytes, AnsiCharset());
        return text ? CountWords(*text, enough) : 0;
    }
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2),
                                                static_cast<qsizetype>((bytes.size() - 2) / 2));
        return CountWords(text.toUtf8().toStdString(), enough);
    }
    return CountWords(bytes, enough);
}

std::optional<size_t> CountZipMarkupWords(const std::string& path, bool (*wanted)(const std::string&), Markup kind,
                                          size_t enough)
{
    zipfile::ZipReader zip(path);
    std::vector<zipfile::ZipEntryInfo> entries;
    if (!zip.IsOpen() || !zip.List(&entries)) return 0;
    size_t words = 0;
    for (const zipfile::ZipEntryInfo& entry : entries) {
        if (entry.folder || !wanted(entry.name)) continue;
        const std::optional<std::string> part = zip.Read(entry.name, kLargestPart);
        if (part) words += CountMarkupWords(*part, enough - words, kind);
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
        if (!pdf) return 0;
        size_t words = 0;
        for (int page = 0; page < pdf->PageCount() && words < enough; ++page)
            for (const TextLine& line : pdf->PageText(page)) words += CountWords(line.text, enough);
        return words;
    }
    case FormatTxt:
        if (!win::ReadFileContents(path, bytes)) return 0;
        return CountTextFileWords(bytes, context.job.options.textEncoding, enough);
    case FormatHtml:
        if (!win::ReadFileContents(path, bytes)) return 0;
        return CountMarkupWords(bytes, enough);
    case FormatFb2:
        if (!win::ReadFileContents(path, bytes)) return 0;
        return CountMarkupWords(bytes, enough, Markup::FictionBook);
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
        }, Markup::Html, enough);
    case FormatDocx:
        return CountZipMarkupWords(path, [](const std::string& name) { return name == "word/document.xml"; },
                                   Markup::WordprocessingML, enough);
    case FormatOdt:
        return CountZipMarkupWords(path, [](const std::string& name) { return name == "content.xml"; }, Markup::OpenDocument,
                                   enough);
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
    WordCounter counter(enough);
    counter.AddText(text);
    return counter.Words();
}

size_t CountMarkupWords(std::string_view markup, size_t enough, Markup kind)
{
    constexpr size_t npos = std::string_view::npos;
    const std::vector<std::string_view>& hidden = HiddenElements(kind);
    WordCounter counter(enough);
    EndTags ends(markup);
    // Word-processing markup holds its text in its text runs only.
    bool inText = kind != Markup::WordprocessingML;
    size_t at = 0;
    while (at < markup.size() && !counter.Enough()) {
        const size_t open = markup.find('<', at);
        if (inText) AddMarkupText(counter, markup.substr(at, (open == npos ? markup.size() : open) - at));
        counter.Break();
        if (open == npos) break;
        if (markup.compare(open, 9, "<![CDATA[") == 0) {
            const size_t end = markup.find("]]>", open + 9);
            if (inText) counter.AddText(markup.substr(open + 9, (end == npos ? markup.size() : end) - open - 9));
            counter.Break();
            if (end == npos) break;
            at = end + 3;
            continue;
        }
        const size_t close = markup.find(markup.compare(open, 4, "<!--") == 0 ? "-->" : ">", open + 1);
        if (close == npos) break;
        at = markup.find('>', close) + 1;
        const bool endTag = markup[open + 1] == '/';
        const bool closesItself = markup[close - 1] == '/';
        const std::string_view name = TagName(markup, open + 1 + endTag);
        if (kind == Markup::WordprocessingML) {
            if (name == "w:t") inText = !endTag && !closesItself;
            continue;
        }
        if (endTag || closesItself) continue;
        // An element whose content is no text is skipped to its end tag, when it has one.
        for (std::string_view skipped : hidden)
            if (SameName(name, skipped)) {
                const size_t end = ends.Next(skipped, at);
                if (end == npos) break;
                const size_t endClose = markup.find('>', end);
                at = endClose == npos ? markup.size() : endClose + 1;
                break;
            }
    }
    return counter.Words();
}

ConversionStatus CheckKeepsText(const ConversionContext& context, const std::string& path)
{
    const std::optional<size_t> source = SourceWords(context);
    if (!source || *source < kFewWords) return ConversionStatus::Ok();
    const size_t needed = (*source + 9) / 10;
    const std::optional<size_t> written = OutputWords(context, path, needed);
    qCDebug(lcConvert, "document %d: %zu words read, %zu written", context.job.id, *source, written.value_or(size_t{0}));
    if (!written || *written >= needed) return ConversionStatus::Ok();
    return Failure(kConversionEngineFailed,
                   Reason("the converted document holds almost none of the text of the source (%1 words of %2); "
                          "it was not kept",
                          {*written, *source}));
}

ConversionStatus CommitWithText(const ConversionContext& context, OutputFile& output, bool mayBeEmpty)
{
    // The text is looked at once the output reads back whole, so that a cut-off output fails for
    // what cut it (a full disk) rather than for the words it lost.
    return output.Commit(mayBeEmpty, [&context](const std::string& path) { return CheckKeepsText(context, path); });
}

}  // namespace engine
