#include "platform/xml/XmlEscape.h"

namespace xml {
namespace {

std::string Escape(std::string_view text, const char* apostrophe)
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
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string EscapeText(std::string_view text) { return Escape(text, "&apos;"); }

std::string EscapeHtmlText(std::string_view text) { return Escape(text, "&#39;"); }

}  // namespace xml
