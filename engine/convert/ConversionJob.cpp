#include "engine/convert/ConversionJob.h"

#include "platform/xml/DomDocument.h"
#include "platform/xml/ElementChildren.h"
#include "platform/xml/XmlEscape.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {
namespace {

// Control characters other than tab, line feed and carriage return cannot stand in XML 1.0,
// not even as references, yet file names may hold them. The application writes them as
// references; before parsing they (and raw ones) become the noncharacters U+FDD0 + code, which
// Unicode sets aside for such internal use, and names read from the job turn them back.
constexpr unsigned kControlBase = 0xFDD0;

bool IsBarredControl(long code) { return code >= 0 && code < 0x20 && code != '\t' && code != '\n' && code != '\r'; }

void AppendControl(std::string& out, unsigned code)
{
    const unsigned point = kControlBase + code;  // three bytes of UTF-8: EF B7 90..AF
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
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
// unescaped: a bare '&' is taken as itself. Control characters become noncharacters (above).
std::string PrepareJobText(const std::string& job)
{
    const std::string text = vpxml::EscapeBareAmpersands(job);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        size_t end = 0;
        long code = -1;
        if (byte == '&' && IsBarredControl(code = CharacterReferenceAt(text, i, &end))) {
            AppendControl(out, static_cast<unsigned>(code));
            i = end;
        } else if (IsBarredControl(byte)) {
            AppendControl(out, byte);
        } else {
            out += text[i];
        }
    }
    return out;
}

// A file name from the job, with its control characters back in place.
std::string FileName(const std::string& text)
{
    std::string name;
    name.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xB7) {
            const auto b2 = static_cast<unsigned char>(text[i + 2]);
            if (b2 >= 0x90 && b2 <= 0xAF && IsBarredControl(b2 - 0x90)) {
                name += static_cast<char>(b2 - 0x90);
                i += 2;
                continue;
            }
        }
        name += text[i];
    }
    return name;
}

// Identifiers and format codes are plain decimal numbers.
bool ToInt(const std::string& text, int* value)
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
            document->source = FileName(child.getAttribute("filename"));
            *haveId = ToInt(child.getAttribute("id"), &document->id);
            if (!*haveId || !ToInt(child.getAttribute("filetype"), &document->sourceFormat) || document->source.empty())
                fault("the Source lacks its file name, id or file type");
            haveSource = true;
        } else if (child.baseName() == "Destinations") {
            for (const vpxml::DomNode& destination : vpxml::ElementChildren(child)) {
                // One destination per document is written.
                if (destination.baseName() != "Destination" || haveDestination) continue;
                document->destination = FileName(destination.getAttribute("filename"));
                if (!ToInt(destination.getAttribute("filetype"), &document->targetFormat) || document->destination.empty())
                    fault("the Destination lacks its file name or file type");
                for (const vpxml::DomNode& options : vpxml::ElementChildren(destination))
                    if (options.baseName() == "Options") ReadConversionOptions(options, &document->options);
                haveDestination = true;
            }
        }
    }
    if (!haveSource || !haveDestination) fault("the Document lacks its Source or Destination");
    if (document->source.find('\0') != std::string::npos || document->destination.find('\0') != std::string::npos)
        fault("a file name holds a NUL character");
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
