#include "utils/RFTParser.h"

#include "platform/vcl/Bitmap.h"
#include "tests/platform/win/ReaderDescriptor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

std::string WriteFile(const std::string& name, const std::string& content)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp ? tmp : "/tmp") + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// A canvas 200 pixels wide whose text is 10 pixels per character and 10 high; it records the
// texts it measures other than "L" (each drawn word is measured once, twice when it wraps).
struct Recorder {
    TBitmap bitmap{200, 60};
    std::vector<std::string> words;
    Recorder()
    {
        bitmap.Canvas()->SetTextMeasurer([this](const TFont&, const std::string& text) {
            if (text != "L" && (words.empty() || words.back() != text))
                words.push_back(text);
            size_t points = 0;
            for (unsigned char c : text)
                points += (c & 0xC0) != 0x80;
            return TSize(static_cast<int>(points) * 10, 10);
        });
        // Text output fills its cell with the brush, which shows where words went.
        bitmap.Canvas()->Brush()->Color = clBlack;
    }
    TCanvas* canvas() { return bitmap.Canvas(); }
    bool Inked(int x, int y) { return bitmap.Canvas()->Pixel(x, y) == clBlack; }
};

int Parse(const std::string& rtf, Recorder& r, BYTE* charsetOut = nullptr)
{
    RFTParser parser;
    BYTE charset = 0xEE;
    const int result = parser.ParseFile(WriteFile("doc.rtf", rtf), r.canvas(), charset);
    if (charsetOut)
        *charsetOut = charset;
    return result;
}

TEST(RtfReader, ResultCodes)
{
    const struct {
        const char* rtf;
        int result;
    } cases[] = {
        {"", -1},
        {"{\\rtf1 Hello world\\par}", 10},
        {"}", 1},
        {"{\\rtf1 a}}", 1},
        {"{\\rtf1 text", 3},
        {"{\\rtf1 \\'g0}", 4},
        {"{\\rtf1 \\", 7},
        {"{\\rtf1 \\b-", 7},
    };
    for (const auto& c : cases) {
        Recorder r;
        EXPECT_EQ(Parse(c.rtf, r), c.result) << c.rtf;
    }
    RFTParser parser;
    BYTE charset = 0;
    EXPECT_EQ(parser.ParseFile("/nonexistent/doc.rtf", nullptr, charset), 8);
}

TEST(RtfReader, TheFileIsNotInheritedByChildProcesses)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string fifo = std::string(tmp ? tmp : "/tmp") + "/doc-fifo.rtf";
    int result = 0;
    EXPECT_TRUE(readerfd::ReadsCloseOnExec(fifo, "{\\rtf1 Hello\\par}", [&] {
        RFTParser parser;
        BYTE charset = 0;
        result = parser.ParseFile(fifo, nullptr, charset);
    }));
    EXPECT_GT(result, 0);
}

TEST(RtfReader, DrawsWordsWithTheirSpaceAndWraps)
{
    Recorder r;
    EXPECT_EQ(Parse("{\\rtf1 Hello world\\par}", r), 10);
    EXPECT_EQ(r.words, (std::vector<std::string>{"Hello ", "world"}));
    EXPECT_TRUE(r.Inked(4, 0));
    EXPECT_TRUE(r.Inked(63, 9));   // "Hello " covers 4..63
    EXPECT_TRUE(r.Inked(113, 0));  // "world" covers 64..113
    EXPECT_FALSE(r.Inked(114, 0));
    EXPECT_FALSE(r.Inked(4, 10));

    Recorder narrow;
    narrow.canvas()->SetClipRect(Rect(0, 0, 100, 60));
    // "aaaa " fits (4 + 50 + 4 < 100); "bbbb " does not (54 + 50 + 4) and wraps; "cccc" fits
    // after it on the second line (54 + 40 + 4 < 100).
    EXPECT_EQ(Parse("{\\rtf1 aaaa bbbb cccc\\par}", narrow), 20);
    EXPECT_TRUE(narrow.Inked(4, 10));   // bbbb at the start of line 2
    EXPECT_TRUE(narrow.Inked(60, 10));  // cccc after it
    EXPECT_FALSE(narrow.Inked(60, 0));
}

TEST(RtfReader, ParagraphMarksAndDoubleSpacesStartLines)
{
    Recorder r;
    EXPECT_EQ(Parse("{\\rtf1 a\\par\\par b\\par}", r), 30);  // an empty line between a and b
    EXPECT_TRUE(r.Inked(4, 20));
    Recorder spaces;
    EXPECT_EQ(Parse("{\\rtf1 a  b\\par}", spaces), 20);
    EXPECT_TRUE(spaces.Inked(4, 10));
}

TEST(RtfReader, DestinationsAndUnknownSymbolsAreSkipped)
{
    Recorder r;
    BYTE charset = 0;
    EXPECT_EQ(Parse("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1\\fcharset0 Times;}}"
                    "{\\colortbl;\\red255\\green0\\blue0;}{\\*\\unknownword hidden}{\\info{\\title T}}"
                    "{\\pict 0102}\\~visible\\tab x\\par}",
                    r, &charset),
              10);
    EXPECT_EQ(r.words, (std::vector<std::string>{"visible\tx"}));
    EXPECT_EQ(charset, 204);  // the last charset other than the canvas font's, skipped table or not

    Recorder plain;
    EXPECT_EQ(Parse("{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}ok\\par}", plain, &charset), 10);
    EXPECT_EQ(charset, 0);
}

TEST(RtfReader, CodePagesAndUnicodeEscapes)
{
    Recorder latin;
    latin.canvas()->Font()->SetCharset(ANSI_CHARSET);
    Parse("{\\rtf1 \\'e9t\\'e9 \\ldblquote q\\rdblquote\\par}", latin);
    EXPECT_EQ(latin.words, (std::vector<std::string>{"\xC3\xA9t\xC3\xA9 ", "\"q\""}));

    Recorder cyrillic;
    cyrillic.canvas()->Font()->SetCharset(RUSSIAN_CHARSET);
    Parse("{\\rtf1 \\'e9\\'f6\\par}", cyrillic);
    EXPECT_EQ(cyrillic.words, (std::vector<std::string>{"\xD0\xB9\xD1\x86"}));  // "йц"

    Recorder unicode;
    // The fallback character after each escape is dropped; \uc2 drops two; negative values
    // and surrogate pairs are read as the format writes them.
    Parse("{\\rtf1 \\u1046?\\u8364?{\\uc2\\u1046**}\\u-10179?\\u-8704?x\\par}", unicode);
    EXPECT_EQ(unicode.words, (std::vector<std::string>{"\xD0\x96\xE2\x82\xAC\xD0\x96\xF0\x9F\x98\x80x"}));

    // Values outside Unicode, either way, give the replacement character, never bad UTF-8.
    Recorder outside;
    Parse("{\\rtf1 a\\u2000000?\\u-2000000?\\u1114112?b\\par}", outside);
    EXPECT_EQ(outside.words, (std::vector<std::string>{"a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b"}));
}

TEST(RtfReader, BinaryRunsPassTheirBytes)
{
    Recorder r;
    Parse("{\\rtf1 \\bin4 ab{} ok\\par}", r);
    EXPECT_EQ(r.words, (std::vector<std::string>{"ab{} ", "ok"}));
    Recorder skipped;
    Parse("{\\rtf1{\\*\\blob \\bin2 zz}ok\\par}", skipped);
    EXPECT_EQ(skipped.words, (std::vector<std::string>{"ok"}));
    Recorder empty;
    Parse("{\\rtf1 \\bin0 ok\\par}", empty);  // an empty run takes nothing
    EXPECT_EQ(empty.words, (std::vector<std::string>{"ok"}));
    Recorder bare;
    Parse("{\\rtf1 \\bin4 abcd\\bin ok\\par}", bare);  // no parameter: no run, whatever came before
    EXPECT_EQ(bare.words, (std::vector<std::string>{"abcdok"}));
}

TEST(RtfReader, LastWordIsDrawnAndOverlongWordsAreCut)
{
    Recorder r;
    EXPECT_EQ(Parse("{\\rtf1 first tail}", r), -1);
    EXPECT_EQ(r.words, (std::vector<std::string>{"first ", "tail"}));
    EXPECT_TRUE(r.Inked(64, 0));

    Recorder longWords;
    Parse("{\\rtf1 \\" + std::string(200, 'a') + " x \\b" + std::string(60, '9') + " y\\par}", longWords);
    EXPECT_EQ(longWords.words, (std::vector<std::string>{"x ", "y"}));
}

TEST(RtfReader, AFailedRunDoesNotSpoilTheNext)
{
    RFTParser parser;
    Recorder r;
    BYTE charset = 0;
    EXPECT_EQ(parser.ParseFile(WriteFile("broken.rtf", "{\\rtf1 {{{\\fonttbl a"), r.canvas(), charset), 3);
    EXPECT_EQ(parser.ParseFile(WriteFile("good.rtf", "{\\rtf1 Hello world\\par}"), r.canvas(), charset), 10);
    EXPECT_GT(parser.ParseFile(WriteFile("good.rtf", "{\\rtf1 Hello world\\par}"), nullptr, charset), 0);  // measured only
}

}  // namespace
