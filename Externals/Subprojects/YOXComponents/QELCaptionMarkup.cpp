/*
 * Strips font tags from a caption in place and records what each pair covered. Every round of the
 * loop removes the first opening tag and the next closing tag, then measures the range in the
 * shortened text. Positions therefore need no later correction for pairs that follow one another.
 */
#include "Externals/Subprojects/YOXComponents/QELCaptionMarkup.h"

#include <algorithm>
#include <cctype>

namespace {
size_t FindNoCase(const std::string& text, const std::string& what, size_t from = 0)
{
    // A start beyond the end is clamped and finds nothing. The casts are needed because tolower is
    // undefined for negative char values.
    const auto it = std::search(text.begin() + std::min(from, text.size()), text.end(), what.begin(), what.end(),
                                [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
    return it == text.end() ? std::string::npos : size_t(it - text.begin());
}

std::string TrimBlanks(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// Hexadecimal digits; -1 when they do not read.
int64_t ReadHex(const std::string& digits)
{
    // Eight digits fill 32 bits, so in 64 bits no valid value equals -1.
    if (digits.empty() || digits.size() > 8) return -1;
    int64_t v = 0;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return -1;
        v = v * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return v;
}
}  // namespace

std::vector<TStringColor> ParseCaptionMarkup(std::string& caption)
{
    std::vector<TStringColor> ranges;
    for (;;) {
        const size_t open = FindNoCase(caption, "<font ");
        if (open == std::string::npos) break;
        const size_t close = caption.find('>', open);
        if (close == std::string::npos) break;
        std::string tag = caption.substr(open, close - open + 1);
        // Without blanks, forms such as color = "#ff0000" match the fixed search texts.
        tag.erase(std::remove(tag.begin(), tag.end(), ' '), tag.end());
        const bool underline = FindNoCase(tag, "style=\"text-decoration:underline\"") != std::string::npos;
        int64_t color = -1;
        if (FindNoCase(tag, "color=\"#") != std::string::npos) {
            const size_t hash = tag.find('#');
            const size_t quote = tag.find('"', hash + 1);
            if (quote == std::string::npos) break;  // an unterminated colour: the tag stays as it is
            color = ReadHex(TrimBlanks(tag.substr(hash + 1, quote - hash - 1)));
        }
        caption.erase(open, close - open + 1);
        const size_t end = FindNoCase(caption, "</font>", open);
        if (end == std::string::npos) break;
        caption.erase(end, 7);
        // For a<font color="#ff0000">bc</font>d, open is 1 and end is 3, giving start 2, length 2
        // and colour 0xFFFF0000. A colour of -1 becomes 0xFFFFFFFF, the font's colour.
        ranges.push_back({int(open) + 1, int(end - open), uint32_t(color) | 0xFF000000u, underline});
    }
    return ranges;
}
