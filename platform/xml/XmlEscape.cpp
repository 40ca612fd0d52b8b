#include "platform/xml/XmlEscape.h"

#include <cctype>

namespace vpxml {
namespace {

std::string Escape(std::string_view text, const char* apostrophe, bool controlsAsReferences)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += apostrophe; break;
        default:
            if (controlsAsReferences && static_cast<unsigned char>(c) < 0x20)
                out += "&#" + std::to_string(static_cast<unsigned char>(c)) + ";";
            else
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string EscapeText(std::string_view text) { return Escape(text, "&apos;", false); }

std::string EscapeAttribute(std::string_view text) { return Escape(text, "&apos;", true); }

std::string EscapeHtmlText(std::string_view text) { return Escape(text, "&#39;", false); }

namespace {

bool IsEntityAt(std::string_view text, size_t at)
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
    // Without a document type, only the five predefined names are entities.
    for (std::string_view name : {"amp;", "lt;", "gt;", "quot;", "apos;"})
        if (text.substr(i, name.size()) == name) return true;
    return false;
}

}  // namespace

std::string EscapeBareAmpersands(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && !IsEntityAt(text, i)) out += "&amp;";
        else out += text[i];
    }
    return out;
}

}  // namespace vpxml
