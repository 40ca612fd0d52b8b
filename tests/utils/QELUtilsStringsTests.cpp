/*
 * Checks text helpers for placeholders, quoting, number texts and fitting text into a pixel width.
 * The ClipString cases measure through FixedWidthCanvas, where ten pixels make one character, so a
 * width of 80 reads as eight characters and the results do not depend on installed fonts.
 * ClipString is tested in three forms: one shortened line, lines added to a list through wrap, and
 * a plain line count.
 */
#include "utils/QELUtilsStrings.h"

#include "platform/vcl/Graphics.h"

#include <QString>

#include <gtest/gtest.h>

using namespace QELUTILS;

namespace {
// 10 pixels for every character (code point, or a stray byte drawn as a replacement sign),
// so widths read as character counts.
class FixedWidthCanvas : public TCanvas {
public:
    FixedWidthCanvas() {
        SetTextMeasurer([](const TFont&, const std::string& text) {
            // QString counts UTF-16 units, which is one per character for the texts used here, so
            // é is 10 pixels wide although it takes two bytes.
            return TSize(10 * static_cast<int>(QString::fromStdString(text).size()), 10);
        });
    }
};

// The list comes in by value and may already hold lines, which lets a case check that ClipString
// adds to it.
TStringList wrap(const std::string& text, long width, long maxLines, TStringList list = {}) {
    FixedWidthCanvas canvas;
    ClipString(&list, text, &canvas, width, maxLines);
    return list;
}
}  // namespace

TEST(FormatString, PassesRunOneAfterAnother) {
    EXPECT_EQ(FormatString("%1 of %2", "3", "7"), "3 of 7");
    // The first pass turns the text into "%2 of %2", and the second then replaces both, including
    // the one that came from an argument.
    EXPECT_EQ(FormatString("%1 of %2", "%2", "x"), "x of x");
    EXPECT_EQ(FormatString("%1%1 %3 %4", "a", "b", "c"), "aa c %4");
    EXPECT_EQ(FormatString("none", "a"), "none");
}

TEST(StringHelpers, MailLinksQuotesAndLastLines) {
    EXPECT_EQ(ConvertToInternetSafe("a b\nc"), "a%20b%0d%0ac");
    // Just the \n is expanded to %0d%0a; a \r already in the text stays in front of it.
    EXPECT_EQ(ConvertToInternetSafe("x\r\n"), "x\r%0d%0a");
    EXPECT_EQ(ConvertToInternetSafe("?&=%"), "?&=%");

    // Text that is already quoted stays as it is, so quoting twice does no harm; otherwise inner
    // quotes are doubled.
    const std::pair<std::string, std::string> quoted[] = {
        {"abc", "\"abc\""}, {"\"abc\"", "\"abc\""}, {"a\"b", "\"a\"\"b\""}, {"", "\"\""}, {"\"a\"\"b\"", "\"a\"\"b\""},
    };
    for (const auto& [in, out] : quoted)
        EXPECT_EQ(MakeQuotedString(in), out) << in;

    const std::pair<std::string, std::string> last[] = {
        {"a\nb\n", "b\n"}, {"a\nb", "b"}, {"abc", "abc"}, {"\n", "\n"}, {"", ""}, {"x\n\n", "\n"},
    };
    for (const auto& [in, out] : last)
        EXPECT_EQ(LastString(in), out) << in;
}

TEST(StringHelpers, NumberTexts) {
    struct Case {
        long number;
        int width;
        std::string suffix, result;
    };
    // The width counts digits without the sign, so -5 at width 2 gives -05. Zero with width -1
    // gives nothing at all, not even the suffix.
    const Case cases[] = {
        {7, 3, ".png", "007.png"}, {0, -1, ".png", ""},  {123, 3, "", "123"}, {45, 3, "", "045"},
        {7, 2, "x", "07x"},        {12, 2, "", "12"},    {5, -1, "", "5"},    {0, 2, "", "00"},
        {-5, 2, "", "-05"},        {-5, 3, "", "-005"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LongToString(c.number, c.width, c.suffix), c.result) << c.number << " " << c.width;

    EXPECT_EQ(LongToStr(5, 3), "005");
    // Here the sign takes up one of the three places, unlike in LongToString, where -5 at width 3
    // gives -005.
    EXPECT_EQ(LongToStr(-5, 3), "-05");
    EXPECT_EQ(LongToStr(1234, 2), "1234");
    EXPECT_EQ(LongToStr(0, 0), "0");
}

TEST(StringHelpers, StringToDouble) {
    // Comma and point both work as the decimal sign. Text that is not entirely a plain number
    // gives 0, with no partial result: 1.2.3 is not read as 1.2.
    const std::pair<std::string, double> cases[] = {
        {"12,5", 12.5}, {"12.5", 12.5}, {"7", 7},   {"-1.5", -1.5}, {"+2,25", 2.25}, {".5", 0.5},
        {"3.", 3},      {"", 0},        {"abc", 0}, {"1.2.3", 0},   {"1e3", 0},      {"-", 0},
        {".", 0},       {" 1", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(StringToDouble(text), value) << text;
}

TEST(ClipString, SingleLineFallbacks) {
    FixedWidthCanvas canvas;
    // Letters go first, down to one, and then the dots: at 40 "a..." just fits, at 30 one dot is
    // lost, at 10 all are. The first character stays even when the width is negative.
    const std::tuple<std::string, long, std::string> cases[] = {
        {"abcdef", 60, "abcdef"},  // exactly as wide: kept
        {"abcdef", 59, "ab..."},   {"abcdef", 50, "ab..."}, {"abcdef", 40, "a..."},
        {"abcdef", 30, "a.."},     {"abcdef", 20, "a."},    {"abcdef", 10, "a"},
        {"abcdef", -5, "a"},       {"", 0, ""},             {"éèêë", 35, "é.."},
        // stray continuation bytes are characters of their own
        {"\x80\x80\x80", -5, "\x80"}, {"\xA9" "abc", 30, "\xA9.."}, {"é\xA9\xA9" "xyz", 50, "é\xA9..."},
    };
    for (const auto& [text, width, result] : cases)
        EXPECT_EQ(ClipString(text, &canvas, width), result) << text << " " << width;
    EXPECT_EQ(ClipString("abc", nullptr, 100), "");

    // An error while measuring must end in an empty text and not reach the caller.
    TCanvas failing;
    failing.SetTextMeasurer([](const TFont&, const std::string&) -> TSize { throw std::runtime_error("no font"); });
    EXPECT_EQ(ClipString("abc", &failing, 100), "");
}

TEST(ClipString, WrapsAtTheLastBlankThatFits) {
    // The blank has to fit as well: "aaa bbb" is exactly 70 wide, but with its blank it needs 80,
    // so at 70 the line breaks after aaa.
    EXPECT_EQ(wrap("aaa bbb ccc", 70, 0), (TStringList{"aaa", "bbb ccc"}));
    EXPECT_EQ(wrap("aaa bbb ccc", 80, 0), (TStringList{"aaa bbb", "ccc"}));
    EXPECT_EQ(wrap("short", 100, 0), (TStringList{"short"}));
    EXPECT_EQ(wrap("abcdefgh", 30, 0), (TStringList{"abc", "def", "gh"}));
    // No character fits into 5 pixels, so an empty line comes first and then each character gets a
    // line of its own, which keeps the loop moving forward.
    EXPECT_EQ(wrap("abc", 5, 0), (TStringList{"", "a", "b", "c"}));
    EXPECT_EQ(wrap("", 50, 0), TStringList{});
    EXPECT_EQ(wrap("ab cd", 50, 0, {"kept"}), (TStringList{"kept", "ab cd"}));
    EXPECT_EQ(wrap("\x80\x81\x82", 10, 0), (TStringList{"\x80", "\x81", "\x82"}));
}

TEST(ClipString, WrappingStopsAtTheMaximumWithAShortenedLastLine) {
    const std::string text = "one two three four five six";
    EXPECT_EQ(wrap(text, 80, 2), (TStringList{"one two", "three..."}));
    EXPECT_EQ(wrap(text, 80, 1), (TStringList{"one t..."}));
    // The maximum counts new lines, not the one already in the list. The last line is filled from
    // the remaining text and cut to the width: "four ..." is eight characters, 80 pixels.
    EXPECT_EQ(wrap(text, 80, 3, {"earlier"}), (TStringList{"earlier", "one two", "three", "four ..."}));
    EXPECT_EQ(wrap(text, 80, 0).Count(), 4);

    FixedWidthCanvas canvas;
    ClipString(nullptr, text, &canvas, 80, 2);  // nothing without a list
}

TEST(ClipString, CountsLinesCutAtAnyCharacter) {
    FixedWidthCanvas canvas;
    EXPECT_EQ(ClipString("abcdefgh", &canvas, 30, 0), 3);
    EXPECT_EQ(ClipString("abcdefgh", &canvas, 30, 2), 2);
    EXPECT_EQ(ClipString("abc", &canvas, 30, 0), 1);
    EXPECT_EQ(ClipString("abcdefgh", &canvas, 9, 0), 1);  // narrower than "W"
    // Blanks are no break points here: two characters a line give "ab", " c" and "d".
    EXPECT_EQ(ClipString("ab cd", &canvas, 20, 0), 3);
    // Cuts fall between characters, not bytes: five characters at two a line make 3 lines, where
    // ten bytes would make 5.
    EXPECT_EQ(ClipString("ééééé", &canvas, 20, 0), 3);
}
