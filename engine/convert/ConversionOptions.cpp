#include "engine/convert/ConversionOptions.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace engine {
namespace {

std::string Escape(QStringView text)
{
    std::string out;
    for (char c : text.toString().toStdString()) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// Writes the element the reader stands on, with what it holds, back as text. A loop with a
// depth count, not recursion: a job may nest elements as deep as it likes.
void CopyElement(QXmlStreamReader& reader, std::string* out)
{
    size_t depth = 0;
    do {
        if (reader.isStartElement()) {
            *out += "<" + reader.name().toString().toStdString();
            for (const QXmlStreamAttribute& a : reader.attributes())
                *out += " " + a.name().toString().toStdString() + "=\"" + Escape(a.value()) + "\"";
            *out += ">";
            ++depth;
        } else if (reader.isCharacters()) {
            *out += Escape(reader.text());
        } else if (reader.isEndElement()) {
            *out += "</" + reader.name().toString().toStdString() + ">";
            if (--depth == 0) return;
        }
    } while (reader.readNext() != QXmlStreamReader::Invalid);
}

// The text of the element the reader stands on, trimmed ("print" carries a leading blank).
QString TrimmedText(QXmlStreamReader& reader)
{
    return reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
}

bool Flag(const QXmlStreamAttributes& attributes, const char* name)
{
    return attributes.value(QLatin1String(name)).trimmed() != QLatin1String("0");
}

void ReadSecurity(QXmlStreamReader& reader, PdfSecurity* security)
{
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("Encryption")) continue;  // descend
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == QLatin1String("OwnerPassword")) {
            security->ownerPassword = a.value(QLatin1String("value")).toString().toStdString();
        } else if (reader.name() == QLatin1String("UserPassword")) {
            security->userPassword = a.value(QLatin1String("value")).toString().toStdString();
            security->allowPrint = Flag(a, "print");
            security->allowModify = Flag(a, "modify");
            security->allowCopy = Flag(a, "copy");
        }
        reader.skipCurrentElement();
    }
}

int ToInt(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

}  // namespace

bool ReadConversionOptions(QXmlStreamReader& reader, ConversionOptions* options, std::string* error)
{
    while (reader.readNextStartElement()) {
        const QStringView name = reader.name();
        if (name == QLatin1String("Watermarks")) {
            options->watermarksXml.clear();
            CopyElement(reader, &options->watermarksXml);
        } else if (name == QLatin1String("PDFOptions")) {
            PdfSecurity security;
            ReadSecurity(reader, &security);
            options->security = security;
        } else if (name == QLatin1String("JPGOptions") || name == QLatin1String("TIFFOptions") ||
                   name == QLatin1String("TXTOptions") || name == QLatin1String("EbookOptions") ||
                   name == QLatin1String("HtmlOptions")) {
            while (reader.readNextStartElement()) {
                const QString key = reader.name().toString();
                const QString value = TrimmedText(reader);
                if (key == QLatin1String("Quality")) options->jpegQuality = std::clamp(ToInt(value, 100), 0, 100);
                else if (key == QLatin1String("Compression")) options->tiffCompression = ToInt(value, 0);
                else if (key == QLatin1String("Encoding"))
                    options->textEncoding = static_cast<TextEncoding>(std::clamp(ToInt(value, 0), 0, 2));
                else if (key == QLatin1String("FontEmbed")) options->embedFonts = value == QLatin1String("0");
                else if (key == QLatin1String("SaveCover")) options->saveCover = value == QLatin1String("0");
                else if (key == QLatin1String("ToolbarEmbed")) options->htmlToolbar = value == QLatin1String("0");
            }
        } else if (name == QLatin1String("DocxRendererMode")) {
            options->docxRendererMode = ToInt(TrimmedText(reader), 2);
        } else {
            reader.skipCurrentElement();  // fragments of other versions
        }
    }
    if (reader.hasError()) {
        *error = "the options cannot be read: " + reader.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace engine
