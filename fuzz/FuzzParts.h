// Inputs that stand for several files: the input is cut at every line "--part--" into pieces,
// the first piece being the first file's text, and so on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline std::vector<std::string> SplitParts(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view mark = "\n--part--\n";
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, start)) {
        parts.emplace_back(text.substr(start, at - start));
        start = at + mark.size();
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

// A part's pieces between every given character ("a|b|" gives "a", "b" and "").
inline std::vector<std::string> Split(const std::string& text, char at)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t cut = text.find(at); cut != std::string::npos; cut = text.find(at, start)) {
        pieces.push_back(text.substr(start, cut - start));
        start = cut + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// Whether the bytes are valid UTF-8 (no overlong forms, surrogates or points past Unicode).
inline bool IsValidUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        const size_t length = b0 < 0x80 ? 1 : b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3
                            : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        uint32_t cp = length == 1 ? b0 : b0 & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += length;
    }
    return true;
}

}  // namespace fuzz
