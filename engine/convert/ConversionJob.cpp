#include "engine/convert/ConversionJob.h"

#include <QXmlStreamReader>

#include <cctype>

namespace engine {
namespace {

bool IsEntityAt(const std::string& text, size_t at)
{
    size_t i = at + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex) ++i;
        const size_t digits = i;
        while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[i]))
                                       : std::isdigit(static_cast<unsigned char>(text[i]))))
            ++i;
        return i > digits && i < text.size() && text[i] == ';';
    }
    const size_t letters = i;
    while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
    return i > letters && i < text.size() && text[i] == ';';
}

// The application leaves the watermark's font name unescaped: a bare '&' is taken as itself.
std::string EscapeBareAmpersands(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && !IsEntityAt(text, i)) out += "&amp;";
        else out += text[i];
    }
    return out;
}

bool ToInt(QStringView text, int* value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

bool ReadDocument(QXmlStreamReader& reader, JobDocument* document, std::string* error)
{
    bool haveSource = false, haveDestination = false;
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("Source")) {
            const QXmlStreamAttributes a = reader.attributes();
            document->source = a.value(QLatin1String("filename")).toString().toStdString();
            if (!ToInt(a.value(QLatin1String("id")), &document->id) ||
                !ToInt(a.value(QLatin1String("filetype")), &document->sourceFormat) || document->source.empty()) {
                *error = "a Source lacks its file name, id or file type";
                return false;
            }
            haveSource = true;
            reader.skipCurrentElement();
        } else if (reader.name() == QLatin1String("Destinations")) {
            while (reader.readNextStartElement()) {
                if (reader.name() != QLatin1String("Destination") || haveDestination) {
                    reader.skipCurrentElement();  // one destination per document is written
                    continue;
                }
                const QXmlStreamAttributes a = reader.attributes();
                document->destination = a.value(QLatin1String("filename")).toString().toStdString();
                if (!ToInt(a.value(QLatin1String("filetype")), &document->targetFormat) ||
                    document->destination.empty()) {
                    *error = "a Destination lacks its file name or file type";
                    return false;
                }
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
    if (!haveSource || !haveDestination) {
        *error = "a Document lacks its Source or Destination";
        return false;
    }
    return true;
}

}  // namespace

bool ParseConversionJob(const std::string& text, ConversionJob* job, std::string* error)
{
    job->documents.clear();
    QXmlStreamReader reader(QByteArray::fromStdString(EscapeBareAmpersands(text)));
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Vellumport")) {
        *error = "the job is not a Vellumport element";
        return false;
    }
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("Document")) {
            reader.skipCurrentElement();
            continue;
        }
        JobDocument document;
        if (!ReadDocument(reader, &document, error)) return false;
        job->documents.push_back(std::move(document));
    }
    if (reader.hasError()) {
        *error = "the job cannot be read: " + reader.errorString().toStdString();
        return false;
    }
    if (job->documents.empty()) {
        *error = "the job names no document";
        return false;
    }
    return true;
}

}  // namespace engine
