#include "engine/convert/ConversionJob.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>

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

// Whether an entity or character reference starts at text[at] ('&'); *end is its ';' and
// *code the character's code for a character reference (-1 for a named one).
bool ReferenceAt(const std::string& text, size_t at, size_t* end, long* code)
{
    size_t i = at + 1;
    *code = -1;
    if (i < text.size() && text[i] == '#') {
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
        if (i == digits || i >= text.size() || text[i] != ';') return false;
        *code = value;
        *end = i;
        return true;
    }
    const size_t letters = i;
    while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
    if (i == letters || i >= text.size() || text[i] != ';') return false;
    *end = i;
    return true;
}

// The job text made ready for the XML reader. The application leaves the watermark's font name
// unescaped: a bare '&' is taken as itself. Control characters become noncharacters (above).
std::string PrepareJobText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        size_t end = 0;
        long code = -1;
        if (byte == '&' && !ReferenceAt(text, i, &end, &code)) {
            out += "&amp;";
        } else if (byte == '&') {
            if (IsBarredControl(code)) AppendControl(out, static_cast<unsigned>(code));
            else out.append(text, i, end + 1 - i);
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
std::string FileName(QStringView value)
{
    const std::string text = value.toString().toStdString();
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

bool ToInt(QStringView text, int* value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

// Reads one Document element to its end. A document whose parts are missing or unusable keeps
// `problem`, so that it alone fails. False only when the XML itself is broken.
bool ReadDocument(QXmlStreamReader& reader, JobDocument* document, bool* haveId, std::string* error)
{
    bool haveSource = false, haveDestination = false;
    auto fault = [&](const std::string& problem) {
        if (document->problem.empty()) document->problem = problem;
    };
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("Source")) {
            const QXmlStreamAttributes a = reader.attributes();
            document->source = FileName(a.value(QLatin1String("filename")));
            *haveId = ToInt(a.value(QLatin1String("id")), &document->id);
            if (!*haveId || !ToInt(a.value(QLatin1String("filetype")), &document->sourceFormat) || document->source.empty())
                fault("the Source lacks its file name, id or file type");
            haveSource = true;
            reader.skipCurrentElement();
        } else if (reader.name() == QLatin1String("Destinations")) {
            while (reader.readNextStartElement()) {
                if (reader.name() != QLatin1String("Destination") || haveDestination) {
                    reader.skipCurrentElement();  // one destination per document is written
                    continue;
                }
                const QXmlStreamAttributes a = reader.attributes();
                document->destination = FileName(a.value(QLatin1String("filename")));
                if (!ToInt(a.value(QLatin1String("filetype")), &document->targetFormat) ||
                    document->destination.empty())
                    fault("the Destination lacks its file name or file type");
                haveDestination = true;
                while (reader.readNextStartElement()) {
                    if (reader.name() == QLatin1String("Options")) {
                        if (!ReadConversionOptions(reader, &document->options, error)) return false;
                    } else {
                        reader.skipCurrentElement();
                    }
                }
            }
        } else {
            reader.skipCurrentElement();
        }
    }
    if (!haveSource || !haveDestination) fault("the Document lacks its Source or Destination");
    if (document->source.find('\0') != std::string::npos || document->destination.find('\0') != std::string::npos)
        fault("a file name holds a NUL character");
    return !reader.hasError();
}

}  // namespace

bool ParseConversionJob(const std::string& text, ConversionJob* job, std::string* error)
{
    job->documents.clear();
    QXmlStreamReader reader(QByteArray::fromStdString(PrepareJobText(text)));
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Vellumport")) {
        *error = "the job is not a Vellumport element";
        return false;
    }
    std::string firstProblem;
    bool usable = false;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("Document")) {
            reader.skipCurrentElement();
            continue;
        }
        JobDocument document;
        bool haveId = false;
        if (!ReadDocument(reader, &document, &haveId, error)) break;
        if (!document.problem.empty() && firstProblem.empty()) firstProblem = document.problem;
        if (!haveId) continue;  // nobody to tell: left out
        usable |= document.problem.empty();
        job->documents.push_back(std::move(document));
    }
    if (reader.hasError()) {
        *error = "the job cannot be read: " + reader.errorString().toStdString();
        return false;
    }
    if (!usable) {
        *error = firstProblem.empty() ? "the job names no document" : firstProblem;
        job->documents.clear();
        return false;
    }
    return true;
}

}  // namespace engine
