/*
 * Turns the child elements of an Options element into fields of ConversionOptions.
 * ReadConversionOptions picks the group by element name, then passes PDF groups to ReadSecurity
 * and the simple key and value groups to ReadSetting. Unknown names are skipped, and a setting
 * that is absent keeps the value the caller's structure already had.
 */
#include "engine/convert/ConversionOptions.h"

#include "platform/xml/ElementChildren.h"

#include <algorithm>
#include <charconv>

namespace engine {
namespace {

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

int ToInt(const std::string& text, int fallback)
{
    int value = 0;
    // The whole text must be a number in int range: "12" gives 12, while "12px", "+5", an empty
    // text or an overflow gives the fallback.
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size() && !text.empty() ? value : fallback;
}

// "1" allows, "0" restricts ("print" carries a leading blank).
bool Flag(const vpxml::DomNode& element, const char* name) { return Trimmed(element.getAttribute(name)) != "0"; }

void ReadSecurity(const vpxml::DomNode& options, PdfSecurity* security)
{
    for (const vpxml::DomNode& child : vpxml::ElementChildren(options)) {
        const std::string name = child.baseName();
        if (name == "Encryption") {
            // The password elements may stand directly under PDFOptions or inside Encryption; the
            // recursion fills the same structure either way.
            ReadSecurity(child, security);
        } else if (name == "OwnerPassword") {
            // Passwords are taken untrimmed, unlike the flags, since a blank can be part of one.
            security->ownerPassword = child.getAttribute("value");
        } else if (name == "UserPassword") {
            security->userPassword = child.getAttribute("value");
            security->allowPrint = Flag(child, "print");
            security->allowModify = Flag(child, "modify");
            security->allowCopy = Flag(child, "copy");
        }
    }
}

void ReadSetting(const std::string& key, const std::string& value, ConversionOptions* options)
{
    // Numbers are forced into range, so Quality "250" gives 100, and Encoding is clamped before
    // the cast to stay within 0 to 2. The last three settings are on at "0" and off at anything
    // else, the reverse of Flag.
    if (key == "Quality") options->jpegQuality = std::clamp(ToInt(value, 100), 0, 100);
    else if (key == "Compression") options->tiffCompression = ToInt(value, 1);
    else if (key == "Encoding") options->textEncoding = static_cast<TextEncoding>(std::clamp(ToInt(value, 0), 0, 2));
    else if (key == "FontEmbed") options->embedFonts = value == "0";
    else if (key == "SaveCover") options->saveCover = value == "0";
    else if (key == "ToolbarEmbed") options->htmlToolbar = value == "0";
}

}  // namespace

void ReadConversionOptions(const vpxml::DomNode& element, ConversionOptions* options)
{
    for (const vpxml::DomNode& child : vpxml::ElementChildren(element)) {
        const std::string name = child.baseName();
        if (name == "Watermarks") {
            options->watermarksXml = vpxml::ElementChildren(child).empty() ? std::string() : child.xml();
        } else if (name == "PDFOptions") {
            // Starts from defaults, so a repeated PDFOptions replaces the earlier one whole
            // instead of merging with it.
            PdfSecurity security;
            ReadSecurity(child, &security);
            options->security = security;
        } else if (name == "JPGOptions" || name == "TIFFOptions" || name == "TXTOptions" || name == "EbookOptions" ||
                   name == "HtmlOptions") {
            for (const vpxml::DomNode& setting : vpxml::ElementChildren(child))
                ReadSetting(setting.baseName(), Trimmed(setting.text()), options);
        } else if (name == "DocxRendererMode") {
            options->docxRendererMode = ToInt(Trimmed(child.text()), 2);
        }
        // Fragments of other versions are passed over.
    }
}

}  // namespace engine
