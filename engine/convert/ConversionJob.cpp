#include "engine/convert/ConversionJob.h"

#include "Externals/ActiveXCtrls/Reason.h"

#include "platform/xml/DomDocument.h"
#include "platform/xml/ElementChildren.h"
#include "platform/xml/XmlEscape.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace engine {
namespace {

// Control characters other than tab, line feed and carriage return cannot stand in XML 1.0,
// not even as references, yet file names may hold them. The application writes them as
// references; before parsing they (and raw ones) become the noncharacters U+FDD0 + code, which
// Unicode sets aside for such internal use, and names read from the job turn them back. The
// three codes no control takes mark what else must pass the reader unchanged, so that every
// name comes back byte for byte: U+FDD9 before a noncharacter of the range that stood in the
// job itself, U+FDDA before U+FDD0 or U+FDD1 for U+FFFE or U+FFFF (which XML refuses), and
// U+FDDD before two points U+FDD0 + each half of a byte that is no UTF-8. Such a byte stands in
// the job raw or, as the application writes it, as a reference to U+DC00 + the byte (a lone
// surrogate, which stands for nothing else).
constexpr unsigned kControlBase = 0xFDD0;
constexpr unsigned kLiteralMark = kControlBase + '\t';
constexpr unsigned kSpecialMark = kControlBase + '\n';
constexpr unsigned kNotUtf8Mark = kControlBase + '\r';

bool IsBarredControl(long code) { return code >= 0 && code < 0x20 && code != '\t' && code != '\n' && code != '\r'; }

void AppendPoint(std::string& out, unsigned point)
{
    // U+FDD0..U+FFFF: three bytes of UTF-8, EF B7 90..AF for the range of the marks.
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
}

void AppendControl(std::string& out, unsigned code) { AppendPoint(out, kControlBase + code); }

void AppendByte(std::string& out, unsigned byte)
{
    AppendPoint(out, kNotUtf8Mark);
    AppendPoint(out, kControlBase + (byte >> 4));
    AppendPoint(out, kControlBase + (byte & 0xF));
}

// A character the reader would not give back as it stood, written as its marks; false for
// any other.
bool AppendMarked(std::string& out, long code)
{
    if (IsBarredControl(code)) {
        AppendControl(out, static_cast<unsigned>(code));
    } else if (code >= kControlBase && code <= kControlBase + 0x1F) {
        AppendPoint(out, kLiteralMark);
        AppendPoint(out, static_cast<unsigned>(code));
    } else if (code == 0xFFFE || code == 0xFFFF) {
        AppendPoint(out, kSpecialMark);
        AppendPoint(out, kControlBase + static_cast<unsigned>(code - 0xFFFE));
    } else if (code >= 0xDC80 && code <= 0xDCFF) {
        AppendByte(out, static_cast<unsigned>(code - 0xDC00));
    } else {
        return false;
    }
    return true;
}

// The length of the UTF-8 sequence at text[i] and its code point; 0 when it is none.
size_t Utf8At(const std::string& text, size_t i, long* code)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        *code = b0;
        return 1;
    }
    const size_t length = b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    long value = b0 & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        value = (value << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and points past Unicode are no UTF-8.
    static const long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kLeast[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return 0;
    *code = value;
    return length;
}

// The code of a character reference starting at text[at] ('&'), with *end its ';'; -1 for
// anything else.
long CharacterReferenceAt(const std::string& text, size_t at, size_t* end)
{
    size_t i = at + 1;
    if (i >= text.size() || text[i] != '#') return -1;
    ++i;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const size_t digits = i;
    long value = 0;
    while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[i]))
                                   : std::isdigit(static_cast<unsigned char>(text[i])))) {
        const int digit = std::isdigit(static_cast<unsigned char>(text[i]))
                              ? text[i] - '0'
                              : std::tolower(static_cast<unsigned char>(text[i])) - 'a' + 10;
        value = std::min(value * (hex ? 16 : 10) + digit, 0x7FFFFFFFL);  // past Unicode either way
        ++i;
    }
    if (i == digits || i >= text.size() || text[i] != ';') return -1;
    *end = i;
    return value;
}

// The job text made ready for the XML reader. The application leaves the watermark's font name
// unescaped: a bare '&' is taken as itself. Characters the reader would not give back as they
// stood are marked (above).
std::string PrepareJobText(const std::string& job)
{
    const std::string text = vpxml::EscapeBareAmpersands(job);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t end = 0;
        long code = -1;
        if (text[i] == '&' && AppendMarked(out, code = CharacterReferenceAt(text, i, &end))) {
            i = end + 1;
            continue;
        }
        const size_t length = Utf8At(text, i, &code);
        if (length == 0) {
            AppendByte(out, static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        if (!AppendMarked(out, code)) out.append(text, i, length);
        i += length;
    }
    return out;
}

// The mark at text[i] (a point of U+FDD0..U+FDEF), as an offset from U+FDD0; -1 for none.
int MarkAt(const std::string& text, size_t i)
{
    if (i + 2 >= text.size() || static_cast<unsigned char>(text[i]) != 0xEF ||
        static_cast<unsigned char>(text[i + 1]) != 0xB7)
        return -1;
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    return b2 >= 0x90 && b2 <= 0xAF ? b2 - 0x90 : -1;
}

// A file name from the job, with every marked character and byte back as it stood; nothing
// when its marks are broken.
std::optional<std::string> FileName(const std::string& text)
{
    std::string name;
    name.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const int mark = MarkAt(text, i);
        if (mark < 0) {
            name += text[i];
            continue;
        }
        i += 2;
        if (IsBarredControl(mark)) {
            name += static_cast<char>(mark);
        } else if (mark == static_cast<int>(kNotUtf8Mark - kControlBase)) {
            const int high = MarkAt(text, i + 1), low = MarkAt(text, i + 4);
            if (high < 0 || high > 0xF || low < 0 || low > 0xF) return std::nullopt;
            name += static_cast<char>((high << 4) | low);
            i += 6;
        } else if (const int next = MarkAt(text, i + 1); next >= 0) {
            if (mark == static_cast<int>(kLiteralMark - kControlBase))
                AppendPoint(name, kControlBase + static_cast<unsigned>(next));
            else
                AppendPoint(name, 0xFFFE + static_cast<unsigned>(next & 1));
            i += 3;
        } else {
            AppendPoint(name, kControlBase + static_cast<unsigned>(mark));  // a lone mark stays itself
        }
    }
    return name;
}

// Identifiers and format codes are plain decimal numbers.
bool ReadDecimal(const std::string& text, int* value)
{
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return failure == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Reads one Document element. A document whose parts are missing or unusable keeps `problem`,
// so that it alone fails; *haveId tells whether anybody can be told.
void ReadDocument(const vpxml::DomNode& element, JobDocument* document, bool* haveId)
{
    bool haveSource = false, haveDestination = false;
    auto fault = [&](const std::string& problem) {
        if (document->problem.empty()) document->problem = problem;
    };
    for (const vpxml::DomNode& child : vpxml::ElementChildren(element)) {
        if (child.baseName() == "Source") {
            const std::optional<std::string> source = FileName(child.getAttribute("filename"));
            document->source = source.value_or(std::string());
            if (!source) fault(Reason("the Source file name cannot be read"));
            *haveId = ReadDecimal(child.getAttribute("id"), &document->id);
            if (!*haveId || !ReadDecimal(child.getAttribute("filetype"), &document->sourceFormat) || document->source.empty())
                fault(Reason("the Source lacks its file name, id or file type"));
            haveSource = true;
        } else if (child.baseName() == "Destinations") {
            for (const vpxml::DomNode& destination : vpxml::ElementChildren(child)) {
                // One destination per document is written.
                if (destination.baseName() != "Destination" || haveDestination) continue;
                const std::optional<std::string> name = FileName(destination.getAttribute("filename"));
                document->destination = name.value_or(std::string());
                if (!name) fault(Reason("the Destination file name cannot be read"));
                if (!ReadDecimal(destination.getAttribute("filetype"), &document->targetFormat) || document->destination.empty())
                    fault(Reason("the Destination lacks its file name or file type"));
                for (const vpxml::DomNode& options : vpxml::ElementChildren(destination))
                    if (options.baseName() == "Options") ReadConversionOptions(options, &document->options);
                haveDestination = true;
            }
        }
    }
    if (!haveSource || !haveDestination) fault(Reason("the Document lacks its Source or Destination"));
    if (document->source.find('\0') != std::string::npos || document->destination.find('\0') != std::string::npos)
        fault(Reason("a file name holds a NUL character"));
}

}  // namespace

bool ParseConversionJob(const std::string& text, ConversionJob* job, std::string* error)
{
    job->documents.clear();
    vpxml::DomDocument doc;
    if (!doc.loadXML(PrepareJobText(text))) {
        *error = "the job cannot be read: " + doc.parseError().reason;
        return false;
    }
    const vpxml::DomNode root = doc.documentElement();
    if (root.baseName() != "Vellumport") {
        *error = "the job is not a Vellumport element";
        return false;
    }
    std::string firstProblem;
    bool usable = false;
    for (const vpxml::DomNode& element : vpxml::ElementChildren(root)) {
        if (element.baseName() != "Document") continue;
        JobDocument document;
        bool haveId = false;
        ReadDocument(element, &document, &haveId);
        if (!document.problem.empty() && firstProblem.empty()) firstProblem = document.problem;
        if (!haveId) continue;  // nobody to tell: left out
        usable |= document.problem.empty();
        job->documents.push_back(std::move(document));
    }
    if (!usable) {
        *error = firstProblem.empty() ? "the job names no document" : firstProblem;
        job->documents.clear();
        return false;
    }
    return true;
}

}  // namespace engine
