/*
 * Checks that LF, lone CR and CRLF all come out as CRLF, running one table of texts through the
 * three encodings, then UTF-16 edge cases.
 */
#include "engine/convert/TextLineEnds.h"

#include <gtest/gtest.h>

using engine::TextEncoding;
using engine::WithCrLfLineEnds;

namespace {

// UTF-16 little-endian bytes of an ASCII text.
std::string Wide(const std::string& text)
{
    std::string wide;
    // Braces make a two-byte string, low byte first; parentheses would read c as a repeat count.
    for (char c : text) wide += std::string{c, '\0'};
    return wide;
}

}  // namespace

TEST(TextLineEnds, EveryLineEndBecomesCrLf)
{
    // A CR directly before LF counts as one end with it: "\n\r\n\r" is LF, CRLF, CR, so three
    // CRLFs.
    const struct {
        std::string text, expected;
    } cases[] = {
        {"one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        {"para\r\nline one\nline two\r\n", "para\r\nline one\r\nline two\r\n"},
        {"a\rb\n\nc", "a\r\nb\r\n\r\nc"},
        {"\n\r\n\r", "\r\n\r\n\r\n"},
        {"", ""},
        {"Gr\xC3\xBC\xC3\x9F\x65\n\xE2\x82\xAC", "Gr\xC3\xBC\xC3\x9F\x65\r\n\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WithCrLfLineEnds(c.text, TextEncoding::Utf8), c.expected);
        EXPECT_EQ(WithCrLfLineEnds(c.text, TextEncoding::Ansi), c.expected);
        // The byte order mark must stay in front, unchanged.
        EXPECT_EQ(WithCrLfLineEnds("\xFF\xFE" + Wide(c.text), TextEncoding::Utf16), "\xFF\xFE" + Wide(c.expected));
    }
}

TEST(TextLineEnds, Utf16LooksAtWholeUnitsOnly)
{
    // U+0A0D and U+0D0A hold the bytes of LF and CR but are letters, not line ends.
    const std::string letters("\x0D\x0A\x0A\x0D", 4);
    EXPECT_EQ(WithCrLfLineEnds(letters, TextEncoding::Utf16), letters);
    // Explicit lengths keep the embedded zero bytes; the inserted CR is a whole unit, so 5 bytes
    // become 7.
    EXPECT_EQ(WithCrLfLineEnds(std::string("a\0\n\0b", 5), TextEncoding::Utf16), std::string("a\0\r\0\n\0b", 7))
        << "an odd last byte stays";
}
