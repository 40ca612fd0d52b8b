/*
 * Checks picture helpers on bitmaps whose colours encode their own coordinates. SourceColour turns
 * a position into a colour and Origin turns it back, so the skin tests can tell which source pixel
 * a drawn one came from. The conversions run there and back, from bitmap to safe array, byte
 * array, JPEG or PNG and then to a bitmap again, and for the arrays the stored bytes are read as
 * well. Unusable input is tested beside good input: null, empty or wrongly shaped arguments give
 * null or false, while bytes that are no picture throw.
 */
#include "utils/DrawUtils.h"
#include "utils/GraphicUtils.h"

#include "platform/vcl/GraphicException.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every pixel of the picture tells where it came from.
TColor SourceColour(int x, int y) { return RGB(x * 20, y * 20, 100); }

// Sides of up to 13 keep each colour unique, since 12 * 20 = 240 still fits a channel; at 13 * 20
// = 260 it would not.
std::unique_ptr<TBitmap> Fixture(int w = 12, int h = 12)
{
    auto bmp = std::make_unique<TBitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp->Canvas()->SetPixel(x, y, SourceColour(x, y));
    return bmp;
}

// Undoes SourceColour: RGB(100, 40, 100) gives (5, 2). A pixel left white gives (12, 12), which
// lies outside the default picture and so fails the range checks below.
TPoint Origin(TColor c) { return {GetRValue(c) / 20, GetGValue(c) / 20}; }

TEST(DrawSkinRect, SameSizeTargetIsAnExactCopy)
{
    auto skin = Fixture();
    TBitmap dest(20, 20);
    // Bounds takes a width and a height, so the target is 12 x 12 like the source and nothing is
    // stretched.
    DrawSkinRect(skin.get(), &dest, Bounds(5, 6, 12, 12), Rect(0, 0, 12, 12), Point(3, 3), Point(9, 9));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(dest.Canvas()->Pixel(x + 5, y + 6), SourceColour(x, y)) << x << "," << y;
    // The column just left of the target keeps the white of a new bitmap.
    EXPECT_EQ(dest.Canvas()->Pixel(4, 6), clWhite);
}

TEST(DrawSkinRect, CornersStayAndEdgesStretch)
{
    auto skin = Fixture();
    TBitmap dest(30, 20);
    // The points cut the source at 4 and 8 in both directions, giving corners of 4 x 4. In the 30
    // x 20 target the right corners start at 30 - 4 = 26 and the lower ones at 20 - 4 = 16.
    DrawSkinRect(skin.get(), &dest, Rect(0, 0, 30, 20), Rect(0, 0, 12, 12), Point(4, 4), Point(8, 8));
    auto at = [&](int x, int y) { return dest.Canvas()->Pixel(x, y); };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(at(x, y), SourceColour(x, y));
            EXPECT_EQ(at(26 + x, y), SourceColour(8 + x, y));
            EXPECT_EQ(at(x, 16 + y), SourceColour(x, 8 + y));
            EXPECT_EQ(at(26 + x, 16 + y), SourceColour(8 + x, 8 + y));
        }
    // Top edge: rows kept, columns from the middle strip; left edge likewise.
    for (int x = 4; x < 26; ++x) {
        // The 22 columns between the corners are filled from source columns 4 to 7, so only the
        // range is checked here and not the exact column.
        const TPoint o = Origin(at(x, 2));
        EXPECT_TRUE(o.X >= 4 && o.X < 8 && o.Y == 2) << x;
    }
    for (int y = 4; y < 16; ++y) {
        const TPoint o = Origin(at(1, y));
        EXPECT_TRUE(o.Y >= 4 && o.Y < 8 && o.X == 1) << y;
    }
    // The centre is stretched both ways, so both coordinates must come from the middle strip.
    const TPoint mid = Origin(at(15, 10));
    EXPECT_TRUE(mid.X >= 4 && mid.X < 8 && mid.Y >= 4 && mid.Y < 8);
    // Stretching covers the whole strip: its first and last source columns both appear.
    EXPECT_EQ(Origin(at(4, 0)).X, 4);
    // Column 25 is the last one before the right corner.
    EXPECT_EQ(Origin(at(25, 0)).X, 7);
}

TEST(DrawSkinRect, SourceRectangleOffsetInThePicture)
{
    auto skin = Fixture();
    TBitmap dest(8, 8);
    // The points count from the corner of the source rectangle, not of the picture: (1, 1) means
    // picture pixel (3, 4). The rectangle ends before (8, 9), so its last pixel is (7, 8).
    DrawSkinRect(skin.get(), &dest, Rect(0, 0, 8, 8), Rect(2, 3, 8, 9), Point(1, 1), Point(5, 5));
    EXPECT_EQ(dest.Canvas()->Pixel(0, 0), SourceColour(2, 3));
    EXPECT_EQ(dest.Canvas()->Pixel(7, 7), SourceColour(7, 8));
}

TEST(DrawSkinRect, InvalidGeometryDrawsNothing)
{
    auto skin = Fixture();
    struct Case {
        const char* name;
        TRect T, R, C;
        TPoint LT, RT, LB, RB;
    } cases[] = {
        {"client beyond R", Rect(0, 0, 20, 20), Rect(0, 0, 12, 12), Rect(4, 4, 13, 8), {4, 4}, {8, 4}, {4, 8}, {8, 8}},
        {"empty target", Rect(0, 0, 0, 20), Rect(0, 0, 12, 12), Rect(4, 4, 8, 8), {4, 4}, {8, 4}, {4, 8}, {8, 8}},
        {"empty client", Rect(0, 0, 20, 20), Rect(0, 0, 12, 12), Rect(4, 4, 4, 8), {4, 4}, {8, 4}, {4, 8}, {8, 8}},
        {"empty source", Rect(0, 0, 20, 20), Rect(3, 3, 3, 12), Rect(0, 0, 1, 1), {0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {"negative point", Rect(0, 0, 20, 20), Rect(0, 0, 12, 12), Rect(4, 4, 8, 8), {-1, 4}, {8, 4}, {4, 8}, {8, 8}},
        // Degenerate pieces: nothing is composed, and the target must not be blanked either.
        {"RB.X == LT.X", Rect(0, 0, 20, 20), Rect(0, 0, 12, 12), Rect(4, 4, 8, 8), {4, 4}, {8, 4}, {4, 8}, {4, 8}},
    };
    // Each case draws on a fuchsia target, because on a new white bitmap a target wrongly cleared
    // to white would go unnoticed.
    for (const Case& c : cases) {
        TBitmap dest(20, 20);
        dest.Canvas()->Brush()->Color = clFuchsia;
        dest.Canvas()->FillRect(Rect(0, 0, 20, 20));
        DrawSkinRect(skin.get(), &dest, c.T, c.R, c.C, c.LT, c.RT, c.LB, c.RB);
        // Every third pixel is sampled in both directions, 7 x 7 in all.
        for (int y = 0; y < 20; y += 3)
            for (int x = 0; x < 20; x += 3)
                ASSERT_EQ(dest.Canvas()->Pixel(x, y), clFuchsia) << c.name;
    }
    TBitmap dest(4, 4);
    DrawSkinRect(nullptr, &dest, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Point(1, 1), Point(3, 3));  // no crash
}

TEST(DrawSkinRect, CheckCorrectSkinRectParamBounds)
{
    // The rectangle lies away from zero to show that the other arguments are relative to its
    // corner. The limits are inclusive: 12 across and 8 down pass, while 13, 9 and -1 do not.
    const TRect R(10, 10, 22, 18);  // 12 x 8
    EXPECT_TRUE(CheckCorrectSkinRectParam(R, Rect(0, 0, 12, 8), {0, 0}, {12, 0}, {0, 8}, {12, 8}));
    EXPECT_FALSE(CheckCorrectSkinRectParam(R, Rect(0, 0, 12, 9), {0, 0}, {12, 0}, {0, 8}, {12, 8}));
    EXPECT_FALSE(CheckCorrectSkinRectParam(R, Rect(0, 0, 12, 8), {0, 0}, {13, 0}, {0, 8}, {12, 8}));
    EXPECT_FALSE(CheckCorrectSkinRectParam(R, Rect(0, 0, 12, 8), {0, 0}, {12, 0}, {0, -1}, {12, 8}));
}

TEST(Colours, ChannelArithmeticClampsAndResolvesSystemColours)
{
    const TColor c = RGB(250, 10, 128);
    // 250 + 10 stops at 255 instead of wrapping into the next channel.
    EXPECT_EQ(ColorChannelsChange(c, 10), RGB(255, 20, 138));
    EXPECT_EQ(QELUTILS::ColorChannelsChange(c, -20), RGB(230, 0, 108));
    // One change per channel: 260 becomes 255, -10 becomes 0 and 328 becomes 255.
    EXPECT_EQ(QELUTILS::ColorChannelsChange(c, 10, -20, 200), RGB(255, 0, 255));
    EXPECT_EQ(QELUTILS::ColorChannelsChange(c, 0), c);
    // The channels are averaged and rounded down: 3 / 2 = 1, 7 / 2 = 3 and 255 / 2 = 127.
    EXPECT_EQ(QELUTILS::ColorChannelsCombine(RGB(1, 2, 255), RGB(2, 5, 0)), RGB(1, 3, 127));
    // A system colour is an index and has no channels of its own, so it is resolved to RGB even
    // when the change is zero.
    EXPECT_EQ(QELUTILS::ColorChannelsChange(clBtnShadow, 0), ColorToRGB(clBtnShadow));
    EXPECT_TRUE(CompareRect(Rect(1, 2, 3, 4), Rect(1, 2, 3, 4)));
    EXPECT_FALSE(CompareRect(Rect(1, 2, 3, 4), Rect(1, 2, 3, 5)));
}

TEST(DottedLines, DashesInTheBackgroundColour)
{
    TBitmap bmp(12, 12);
    TCanvas* c = bmp.Canvas();
    c->Brush()->Color = clBlack;
    c->Brush()->Style = bsClear;  // still opaque: the background colour is used
    DrawDotVertLineRect(c, 1, 0, 10, 2);
    for (int y = 0; y < 12; ++y) {
        // Dashes and gaps are two rows each, and the end row 10 is excluded.
        const bool dash = y < 2 || (y >= 4 && y < 6) || (y >= 8 && y < 10);
        EXPECT_EQ(c->Pixel(1, y), dash ? clBlack : clWhite) << y;
        EXPECT_EQ(c->Pixel(2, y), clWhite);  // one pixel wide
    }
    DrawDotHorizontLineRect(c, 5, 3, 9, 3);  // 3..6 only; the next dash starts at 9
    EXPECT_EQ(c->Pixel(3, 6), clBlack);      // two pixels high
    EXPECT_EQ(c->Pixel(5, 5), clBlack);
    EXPECT_EQ(c->Pixel(7, 5), clWhite);
    EXPECT_EQ(c->Pixel(3, 7), clWhite);
    // Drawing must leave the caller's brush style as it was.
    EXPECT_EQ(c->Brush()->Style, bsClear);

    TBitmap whole(4, 12);
    whole.Canvas()->Brush()->Color = clRed;
    DrawDotVertLineRect(whole.Canvas(), 0, 2, 11, 0);  // a step below 1: one solid run
    EXPECT_EQ(whole.Canvas()->Pixel(0, 2), clRed);
    EXPECT_EQ(whole.Canvas()->Pixel(0, 10), clRed);
    // The end row is excluded for a solid run too.
    EXPECT_EQ(whole.Canvas()->Pixel(0, 11), clWhite);
}

TEST(AlignText, RowsPlaceTheTextTop)
{
    const TRect r(0, 10, 100, 50);  // height 40
    // Alignments 7 and 9 put the text at the bottom, less its height and a margin of 2. The sign
    // of the height does not matter: -12 and 12 both give 36.
    EXPECT_EQ(AlignTextRect(r, -12, 9).Top, 50 - 12 - 2);
    EXPECT_EQ(AlignTextRect(r, 12, 7).Top, 36);
    // The middle row takes half the height rounded down, 13 / 2 = 6, so the top is 22.
    EXPECT_EQ(AlignTextRect(r, -13, 5).Top, 10 + 20 - 6 - 2);
    EXPECT_EQ(AlignTextRect(r, -13, 2).Top, 10);
    EXPECT_EQ(AlignTextRect(r, -13, 42), r);  // outside 1..9 counts as 1

    TBitmap bmp(10, 10);
    TFont font;
    font.SetHeight(-20);
    DrawAlignText(bmp.Canvas(), "x", Rect(0, 0, 10, 10), &font, 5);
    // The font and the clear brush stay set on the canvas after the call.
    EXPECT_EQ(bmp.Canvas()->Font()->Height(), -20);
    EXPECT_EQ(bmp.Canvas()->Brush()->Style, bsClear);
    DrawAlignText(nullptr, "x", Rect(0, 0, 10, 10), &font, 5);  // no crash
}

// Bottom-up B,G,R,X bytes of pixel (x, y) in a picture of height h.
const uint8_t* PixelAt(const uint8_t* data, int w, int h, int x, int y)
{
    // Rows are counted from the bottom: in a 3 x 2 picture, pixel (2, 0) is in the second stored
    // row, at (1 * 3 + 2) * 4 = 20.
    return data + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
}

TEST(ImageArrays, LayoutIsBottomUpBgrx)
{
    auto bmp = Fixture(3, 2);
    SAFEARRAY* sa = QELUTILS::BitmapToSafeArray(bmp.get());
    ASSERT_NE(sa, nullptr);
    VARTYPE vt = 0;
    SafeArrayGetVartype(sa, &vt);
    EXPECT_EQ(vt, VT_UI1);
    LONG ub = 0;
    SafeArrayGetUBound(sa, 1, &ub);
    // An upper bound is inclusive, so 3 means the four bytes of a pixel, numbered from 0.
    EXPECT_EQ(ub, 3);
    int w = 0, h = 0;
    ASSERT_TRUE(QELUTILS::GetImageSize(sa, w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(sa, &data), S_OK);
    const uint8_t* p = PixelAt(static_cast<uint8_t*>(data), 3, 2, 2, 0);
    EXPECT_EQ(p[0], 100);  // blue
    EXPECT_EQ(p[1], 0);    // green: y 0
    EXPECT_EQ(p[2], 40);   // red: x 2
    EXPECT_EQ(p[3], 0);    // fourth byte of a bitmap without alpha
    // Access locks the array, and a locked array cannot be destroyed, so this has to come before
    // SafeArrayDestroy.
    SafeArrayUnaccessData(sa);

    auto back = QELUTILS::SafeArrayToBitmap(sa);
    ASSERT_TRUE(back);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(back->Canvas()->Pixel(x, y), SourceColour(x, y));
    SafeArrayDestroy(sa);

    auto bytes = QELUTILS::BitmapToByteArray(bmp.get());
    ASSERT_TRUE(bytes);
    // Index 1 is green, which is 20 for y = 1.
    EXPECT_EQ(PixelAt(bytes.get(), 3, 2, 1, 1)[1], 20);
    // Plain bytes carry no size, so the caller has to pass width and height.
    auto fromBytes = QELUTILS::ByteArrayToBitmap(bytes.get(), 3, 2);
    EXPECT_EQ(fromBytes->Canvas()->Pixel(1, 1), SourceColour(1, 1));
}

TEST(ImageArrays, OnePixelPicturesAndFourthByteSurvive)
{
    // A 1 x 1 picture: the size must come out as 1 x 1, not as whatever the caller held.
    TBitmap one(1, 1, pf32bit);
    const uint8_t pixel[4] = {1, 2, 3, 4};
    std::memcpy(one.ScanLine(0), pixel, 4);
    SAFEARRAY* sa = QELUTILS::BitmapToSafeArray(&one);
    // Starting values that no correct answer matches, so a size left unwritten shows up.
    int w = 77, h = 77;
    ASSERT_TRUE(QELUTILS::GetImageSize(sa, w, h));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    auto back = QELUTILS::SafeArrayToBitmap(sa);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 1);
    // Compares all four bytes, the fourth included.
    EXPECT_EQ(std::memcmp(back->ScanLine(0), pixel, 4), 0);
    SafeArrayDestroy(sa);

    // One wide and five high, so exchanged sides would be noticed.
    TBitmap column(1, 5);
    sa = QELUTILS::BitmapToSafeArray(&column);
    back = QELUTILS::SafeArrayToBitmap(sa);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 1);
    EXPECT_EQ(back->Height(), 5);
    SafeArrayDestroy(sa);
}

TEST(ImageArrays, ForeignLayoutsAreRefused)
{
    int w = 0, h = 0;
    EXPECT_FALSE(QELUTILS::GetImageSize(nullptr, w, h));
    EXPECT_EQ(QELUTILS::SafeArrayToBitmap(nullptr), nullptr);
    EXPECT_EQ(QELUTILS::CreateImageSafeArray(0, 5), nullptr);
    EXPECT_EQ(QELUTILS::BitmapToSafeArray(nullptr), nullptr);
    TBitmap empty;
    EXPECT_EQ(QELUTILS::BitmapToByteArray(&empty), nullptr);

    SAFEARRAYBOUND three[3] = {{3, 0}, {4, 0}, {4, 0}};  // 3 bytes per pixel
    SAFEARRAY* sa = SafeArrayCreate(VT_UI1, 3, three);
    EXPECT_EQ(QELUTILS::SafeArrayToBitmap(sa), nullptr);
    SafeArrayDestroy(sa);
    // The shape is right for a 4 x 4 picture, which leaves the element type as the only reason to
    // refuse it.
    SAFEARRAYBOUND ints[3] = {{4, 0}, {4, 0}, {4, 0}};
    sa = SafeArrayCreate(VT_I4, 3, ints);  // wrong element type
    EXPECT_EQ(QELUTILS::SafeArrayToBitmap(sa), nullptr);
    SafeArrayDestroy(sa);
    // 64 bytes would be enough for 4 x 4 pixels, but one dimension does not tell the sides.
    sa = SafeArrayCreateVector(VT_UI1, 0, 64);  // one dimension
    EXPECT_FALSE(QELUTILS::GetImageSize(sa, w, h));
    EXPECT_EQ(QELUTILS::SafeArrayToBitmap(sa), nullptr);
    SafeArrayDestroy(sa);
}

TEST(PictureBytes, JpegAndPngRoundTrips)
{
    auto bmp = Fixture(12, 7);
    size_t size = 0;
    // The call also writes the byte count to size, which the decoder needs.
    auto jpeg = QELUTILS::BitmapToJpeg(bmp.get(), size);
    ASSERT_TRUE(jpeg);
    ASSERT_GT(size, 0u);
    // JPEG is lossy, so only the size is compared; PNG is lossless and is compared pixel by pixel.
    auto fromJpeg = QELUTILS::JpegToBitmap(jpeg.get(), size);
    EXPECT_EQ(fromJpeg->Width(), 12);
    EXPECT_EQ(fromJpeg->Height(), 7);

    auto png = QELUTILS::BitmapToPNG(bmp.get(), size);
    auto fromPng = QELUTILS::PNGToBitmap(png.get(), size);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(fromPng->Canvas()->Pixel(x, y), SourceColour(x, y));

    const uint8_t garbage[] = "not a picture";
    // The two decoders report bad data with different exception types.
    EXPECT_THROW(QELUTILS::JpegToBitmap(garbage, sizeof garbage), EJPEG);
    EXPECT_THROW(QELUTILS::PNGToBitmap(garbage, sizeof garbage), EInvalidGraphic);
}

}  // namespace
