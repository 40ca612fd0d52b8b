/*
 * Decodes Base64 in one pass: a table built at compile time turns each character into its 6-bit
 * value, and DecodeBase64 gathers four of them into three bytes.
 */
#include "modules/fb2/Base64.h"

#include <array>

namespace FB2Converter {

namespace {
constexpr std::array<signed char, 256> MakeTable()
{
    std::array<signed char, 256> table{};
    // Zero is the value of 'A', so characters outside the alphabet need a negative mark.
    for (auto& v : table)
        v = -1;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return table;
}
constexpr auto kTable = MakeTable();
}  // namespace

std::string DecodeBase64(std::string_view text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    unsigned int group = 0;
    int count = 0;
    // Unsigned, so that bytes from 0x80 up do not become negative indexes.
    for (unsigned char c : text) {
        int v = kTable[c];
        if (v < 0)
            continue;
        group = (group << 6) | static_cast<unsigned int>(v);
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // Two characters hold 12 bits, the low 4 being filler: "TQ" gives 1232, and 1232 >> 4 is 77,
    // 'M'. A single leftover character holds too few bits for a byte and is dropped.
    if (count == 2) {
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (count == 3) {
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}

}  // namespace FB2Converter
