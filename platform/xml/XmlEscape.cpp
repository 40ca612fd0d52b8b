#include "platform/xml/XmlEscape.h"

namespace xml {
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

}  // namespace xml
