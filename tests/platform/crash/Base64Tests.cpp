// The hand-off's Base64: the line-breaking encoder and the tolerant decoder.
#include "platform/crash/Base64.h"

#include <gtest/gtest.h>

using namespace crash;

// Pins down the Base64 rules both ways: padding, line breaks and buffer checks in the encoder,
// skipped bytes and incomplete groups in the decoder. The string helpers are used for most
// comparisons, while the buffer functions are called directly to see them refuse bad arguments.
// The Text variants treat the data as a zero-terminated string, and a final round trip joins
// encoder and decoder.
TEST(Base64, EncodesGroupsPaddingAndTheTerminatingZero)
{
    struct Case {
        std::string bytes;
        int flags;
        std::string text;
    } cases[] = {
        {"", 0, ""},
        {"Man", 0, "TWFu"},
        {"Ma", 0, "TWE="},
        {"M", 0, "TQ=="},
        {"M", kBase64NoPad, "TQ"},
        {std::string(1, '\0'), 0, "AA=="},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeBase64(c.bytes, c.flags), c.text) << c.bytes;
    // The terminating zero is encoded too: the empty text is one zero byte, and "Ma" with its zero
    // makes a full group of three, which needs no padding.
    EXPECT_EQ(EncodeBase64Text(""), "AA==");
    EXPECT_EQ(EncodeBase64Text("Ma"), "TWEA");
}

TEST(Base64, BreaksLinesAfterEvery76CharactersButNeverAtTheEnd)
{
    const std::string exactLine(57, 'x');  // 19 groups: 76 characters
    EXPECT_EQ(EncodeBase64(exactLine).size(), 76u);
    EXPECT_EQ(EncodeBase64(exactLine).find('\r'), std::string::npos);

    const std::string text = EncodeBase64(std::string(58, 'x'));
    // 57 bytes fill the first line with 76 characters; the 58th follows the line break as a padded
    // group of four.
    ASSERT_EQ(text.size(), 76u + 2 + 4);
    EXPECT_EQ(text.substr(76, 2), "\r\n");
    EXPECT_EQ(EncodeBase64(std::string(200, 'x'), kBase64NoCrLf).find('\r'), std::string::npos);
}

TEST(Base64, EncoderRefusesAShortBufferOrMissingPointers)
{
    const uint8_t data[10] = {};
    char out[64];
    // length carries the buffer's capacity in and the number of characters written out; one less
    // than needed must be refused.
    int length = Base64EncodeLength(10, 0) - 1;
    EXPECT_FALSE(Base64Encode(data, 10, out, &length, 0));
    length = sizeof out;
    EXPECT_FALSE(Base64Encode(nullptr, 10, out, &length, 0));
    EXPECT_FALSE(Base64Encode(data, 10, nullptr, &length, 0));
    EXPECT_TRUE(Base64Encode(data, 10, out, &length, 0));
    // 10 bytes make four groups, the last one padded: 4 * 4 = 16.
    EXPECT_EQ(length, 16);
    // The sizes lie around the group and line boundaries. Base64EncodeLength may be larger than
    // the result but must not be smaller, as callers size their buffers by it.
    for (int n : {0, 1, 2, 3, 56, 57, 58, 114, 300})
        for (int flags : {0, kBase64NoPad, kBase64NoCrLf}) {
            const std::string bytes(static_cast<size_t>(n), 'q');
            EXPECT_LE(static_cast<int>(EncodeBase64(bytes, flags).size()), Base64EncodeLength(n, flags)) << n;
        }
}

TEST(Base64, DecoderSkipsEveryByteOutsideTheAlphabet)
{
    struct Case {
        std::string text, bytes;
    } cases[] = {
        {"TWFu", "Man"},         {"TW\r\nFu", "Man"}, {"T=W=F=u", "Man"}, {"TWE=", "Ma"},
        {"TWE", "Ma"},           {"TQ", "M"},         {"T", ""},          {" \xC3\xA9TWFu\x80", "Man"},
        {"", ""},
    };
    // Padding counts as just another skipped byte, so "TWE" and "TWE=" agree. A lone "T" carries 6
    // bits, too few for a byte, and gives nothing.
    for (const Case& c : cases) EXPECT_EQ(DecodeBase64(c.text), c.bytes) << c.text;
    EXPECT_EQ(Base64CharValue('A'), 0);
    EXPECT_EQ(Base64CharValue('/'), 63);
    EXPECT_EQ(Base64CharValue('='), -1);
    uint8_t buffer[4];
    size_t count = 0;
    EXPECT_FALSE(Base64Decode(nullptr, 0, buffer, &count));
    EXPECT_FALSE(Base64Decode("TWFu", 4, buffer, nullptr));
}

TEST(Base64, TextsEndAtTheirZeroByteAndEveryByteSurvivesTheRoundTrip)
{
    EXPECT_EQ(DecodeBase64Text("AA=="), "");
    // The explicit length 5 keeps the inner zero in the string; the decoded text then stops at it.
    EXPECT_EQ(DecodeBase64Text(EncodeBase64(std::string("ab\0cd", 5))), "ab");
    EXPECT_EQ(DecodeBase64Text("TWFu"), "Man");
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    // 512 bytes run over several lines, so the decoder also has to skip the encoder's line breaks.
    EXPECT_EQ(DecodeBase64(EncodeBase64(all + all)), all + all);
}
