/*
 * Rewrites text so that it can stand inside XML or HTML. The three public escapers share one loop,
 * Escape, and differ only in how they write the apostrophe and in whether control characters and
 * bytes that are no UTF-8 become references. EscapeBareAmpersands takes text that is already
 * markup, so it looks ahead from an ampersand and changes only one that begins no entity or
 * character reference.
 */
#include "platform/xml/XmlEscape.h"

#include <cctype>

namespace vpxml {
namespace {

// The length of the UTF-8 sequence at text[i]; 0 when the byte there starts none (overlong
// forms, surrogates and points past Unicode are no UTF-8 either).
size_t Utf8Length(std::string_view text, size_t i)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) return 1;
    const size_t length = b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
    // The bounds test comes before the loop, which would otherwise read past the end when the text
    // stops in the middle of a sequence.
    if (length == 0 || i + length > text.size()) return 0;
    // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and
    // 4. For C3 A9 this gives 3, and the loop then makes 3 << 6 | 0x29 = 0xE9.
    unsigned long value = b0 & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        value = (value << 6) | (b & 0x3F);
    }
    static const unsigned long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length: E0 80 80 decodes to 0, below 0x800, and is refused; F4 90 80
    // 80 decodes to 0x110000 and is refused as too large.
    if (value < kLeast[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return 0;
    return length;
}

// Must run once per value: a second pass turns "&amp;" into "&amp;amp;". With controlsAsReferences
// false, bytes from 0x80 up are copied unchecked.
std::string Escape(std::string_view text, const char* apostrophe, bool controlsAsReferences)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (controlsAsReferences && static_cast<unsigned char>(c) >= 0x80) {
            const size_t length = Utf8Length(text, i);
            if (length == 0) {
                // A byte that is no UTF-8: the reference of its stand-in U+DC00 + byte.
                static const char kHex[] = "0123456789ABCDEF";
                const auto byte = static_cast<unsigned char>(c);
                out += "&#xDC";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
                out += ';';
            } else {
                out.append(text, i, length);
                // The loop's own ++i steps over the last byte of the sequence.
                i += length - 1;
            }
            continue;
        }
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
        // The cast matters: the ctype functions are undefined for a negative char.
        while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[i]))
                                       : std::isdigit(static_cast<unsigned char>(text[i]))))
            ++i;
        // At least one digit and the closing semicolon are required, so "&#;" and "&#12" count as
        // bare ampersands.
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
