// Text, attribute, Base64, name, size and option helpers.
#include "Fb2TestSupport.h"

#include "modules/fb2/Base64.h"
#include "modules/fb2/Document.h"
#include "modules/fb2/ImageSize.h"
#include "modules/fb2/MediaName.h"
#include "modules/fb2/XmlUtils.h"

#include <gtest/gtest.h>

using namespace FB2Converter;
using namespace fb2test;

TEST(Helpers, EscapeXmlTextEscapesFiveCharactersOnce)
{
    EXPECT_EQ(EscapeXmlText("A & B"), "A &amp; B");
    // The ampersands that the escaping itself adds must not be escaped again, which could happen
    // if the characters were replaced one after the other with & last.
    EXPECT_EQ(EscapeXmlText("&'<>\""), "&amp;&apos;&lt;&gt;&quot;");
    // Input counts as plain text even when it looks escaped already, so a second call on the same
    // text changes it again.
    EXPECT_EQ(EscapeXmlText("&amp;"), "&amp;amp;");
    EXPECT_EQ(EscapeXmlText(""), "");
}

TEST(Helpers, AttributeByLocalNameTakesTheFirstMatchWhateverThePrefix)
{
    vpxml::DomDocument doc;
    // The elements are written without white space between them, so that childAt(0) to childAt(2)
    // are a, b and c and not text nodes.
    ASSERT_TRUE(doc.loadXML("<r xmlns:l='urn:l' xmlns:x='urn:x'>"
                            "<a l:href='#one' x:href='#two'/><b xlink='no' x:href='#x'/><c/></r>"));
    vpxml::DomNode r = doc.documentElement();
    EXPECT_EQ(GetAttributeByLocalName(r.childAt(0), "href"), "#one");
    EXPECT_EQ(GetAttributeByLocalName(r.childAt(1), "href"), "#x");
    // A missing attribute gives an empty string, the same as an attribute with an empty value.
    EXPECT_EQ(GetAttributeByLocalName(r.childAt(2), "href"), "");
}

TEST(Helpers, Base64SkipsStrayCharactersAndDecodesShortGroups)
{
    EXPECT_EQ(DecodeBase64("TWFu"), "Man");
    // Skipped characters may fall inside a group of four. The support code's Base64 breaks its
    // lines, so the picture tests rely on this too.
    EXPECT_EQ(DecodeBase64("TW\n F u"), "Man");
    EXPECT_EQ(DecodeBase64("TWE="), "Ma");
    EXPECT_EQ(DecodeBase64("TQ=="), "M");
    EXPECT_EQ(DecodeBase64("TWE"), "Ma") << "no padding needed";
    // One character carries six bits, too few for a byte.
    EXPECT_EQ(DecodeBase64("T"), "") << "a lone character gives nothing";
    EXPECT_EQ(DecodeBase64("*!TWFu%"), "Man");
}

TEST(Helpers, MediaNamesStayInTheMediaFolder)
{
    // Just the exact names "." and ".." are refused; "..x" and ".hidden" show that leading dots
    // are allowed.
    for (const char* good : {"cover.jpg", "a", "..x", "img 1.png", ".hidden"})
        EXPECT_TRUE(IsSafeMediaName(good)) << good;
    // The backslash is refused along with the slash, and so is a control character such as a
    // newline.
    for (const char* bad : {"", ".", "..", "../x.jpg", "a/b.jpg", "/etc/passwd", "a\\b", "x\ny"})
        EXPECT_FALSE(IsSafeMediaName(bad)) << bad;
    // 300 characters exceed the 255 bytes that common file systems allow for a name.
    EXPECT_FALSE(IsSafeMediaName(std::string(300, 'a')));
}

// Sizes go in as pixels and come out in EMU, 9525 to the pixel: 640 x 480 becomes 6096000 x
// 4572000. A side of 1000 would be 9525000, wider than the page's 7560000, so the square shrinks
// to that. For 791 x 1123 the height 10696575 exceeds 10692000, and the width shrinks by the same
// factor from 7534275 to 7531052.
TEST(Helpers, FitImageToPageKeepsSmallPicturesAndShrinksLargeOnes)
{
    struct Case {
        double w, h;
        int64_t cx, cy;
    } cases[] = {
        {640, 480, 6096000, 4572000},
        {1000, 1000, 7560000, 7560000},
        {791, 1123, 7531052, 10692000},  // the cover: the full page height
        {1, 1, 9525, 9525},
    };
    for (const Case& c : cases) {
        auto [cx, cy] = Document::FitImageToPage(c.w, c.h);
        // The tolerance of 1 leaves open whether the fraction is rounded or cut off.
        EXPECT_NEAR(cx, c.cx, 1) << c.w << "x" << c.h;
        EXPECT_NEAR(cy, c.cy, 1) << c.w << "x" << c.h;
    }
}

// The cover fills the page as far as its proportions allow, whether it is smaller or larger.
TEST(Helpers, FitCoverToPageKeepsThePicturesProportions)
{
    // The side that reaches the page's edge first decides. For 20 x 30 the full height 10692000
    // gives a width of 7128000, which still fits into 7560000. For 1200 x 600 the full width gives
    // half of it as height. A small picture is thus enlarged, which FitImageToPage does not do.
    struct Case {
        double w, h;
        int64_t cx, cy;
    } cases[] = {
        {20, 30, 7128000, 10692000},      // small and tall: the full page height
        {791, 1123, 7531052, 10692000},   // the page's own shape
        {1200, 600, 7560000, 3780000},    // wide: the full page width
        {3000, 3000, 7560000, 7560000},   // large and square
    };
    for (const Case& c : cases) {
        auto [cx, cy] = Document::FitCoverToPage(c.w, c.h);
        EXPECT_NEAR(cx, c.cx, 1) << c.w << "x" << c.h;
        EXPECT_NEAR(cy, c.cy, 1) << c.w << "x" << c.h;
    }
}

TEST(Helpers, ImageSizeReadsJpegAndGifHeadersAndRejectsOthers)
{
    fs::path dir = ScratchDir("imagesize");
    WriteFile(dir / "p.jpg", DecodeBase64(JpegBase64(64, 48)));
    WriteFile(dir / "p.gif", DecodeBase64(GifBase64(300, 20)));
    WriteFile(dir / "zero.gif", DecodeBase64(GifBase64(0, 20)));
    // The name ends in .jpg but the bytes are text: the extension alone does not make a picture.
    WriteFile(dir / "text.jpg", "not a picture");
    // Eight bytes end before the JPEG frame header, which is where the size is stored.
    WriteFile(dir / "cut.jpg", DecodeBase64(JpegBase64(64, 48)).substr(0, 8));
    auto jpeg = ReadImageSize((dir / "p.jpg").string());
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 64);
    EXPECT_EQ(jpeg->height, 48);
    auto gif = ReadImageSize((dir / "p.gif").string());
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->width, 300);
    EXPECT_FALSE(ReadImageSize((dir / "zero.gif").string()));
    EXPECT_FALSE(ReadImageSize((dir / "text.jpg").string()));
    EXPECT_FALSE(ReadImageSize((dir / "cut.jpg").string()));
    EXPECT_FALSE(ReadImageSize((dir / "missing.png").string()));

    // A BMP header: width at 18, height at 22 (negative for a top-down picture).
    auto bmp = [](uint32_t height) {
        // 26 bytes in all, so the four bytes of the height at 22 to 25 are the last ones. The
        // width needs just its low byte set, since the others are zero already.
        std::string head = "BM" + std::string(24, '\0');
        head[18] = 7;
        // Writes the low byte first, so -5, or 0xFFFFFFFB, becomes FB FF FF FF.
        for (int i = 0; i < 4; ++i)
            head[22 + i] = static_cast<char>((height >> (8 * i)) & 0xFF);
        return head;
    };
    WriteFile(dir / "down.bmp", bmp(static_cast<uint32_t>(-5)));
    // 0x80000000 is the one negative 32-bit value that has no positive counterpart in 32 bits, so
    // it cannot be turned into a height by changing its sign.
    WriteFile(dir / "min.bmp", bmp(0x80000000u));
    auto down = ReadImageSize((dir / "down.bmp").string());
    ASSERT_TRUE(down);
    EXPECT_EQ(down->width, 7);
    EXPECT_EQ(down->height, 5);
    EXPECT_FALSE(ReadImageSize((dir / "min.bmp").string())) << "the most negative height is refused";
}

TEST(Helpers, GenerateContentOption)
{
    auto options = [](const std::string& val) {
        return "<Options><FB2Options><GenerateContent val=\"" + val + "\"/></FB2Options></Options>";
    };
    // An empty value or an unknown word switches the contents on; "0" and "false", in whatever
    // case, switch them off.
    for (const char* on : {"1", "yes", "", "TRUE"})
        EXPECT_TRUE(FB2Converter::ParseGenerateContent(options(on))) << on;
    for (const char* off : {"0", "false", "FALSE", "False"})
        EXPECT_FALSE(FB2Converter::ParseGenerateContent(options(off))) << off;
    EXPECT_FALSE(FB2Converter::ParseGenerateContent("<Options><FB2Options/></Options>"));
    // Options that are not well-formed count as off, and so does the empty string that Convert
    // passes when no contents are wanted.
    EXPECT_FALSE(FB2Converter::ParseGenerateContent("<Options><FB2Options><GenerateContent val='1'>"));
    EXPECT_FALSE(FB2Converter::ParseGenerateContent(""));
}
