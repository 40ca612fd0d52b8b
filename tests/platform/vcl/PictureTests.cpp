/*
 * Sends bitmaps through the JPEG and PNG classes and back: Assign takes the bitmap, SaveToBytes
 * encodes, LoadFromBytes decodes and AssignTo fills a new bitmap whose pixels are compared. JPEG
 * loses detail, so its colours are compared with a tolerance; PNG has to return the same values,
 * alpha included. Broken, cut-off and empty input must raise the image exceptions. The CMYK
 * picture comes from the shared helper, since the bitmaps here hold no four-colour data.
 */
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/GraphicException.h"
#include "platform/vcl/JpegImage.h"
#include "platform/vcl/PngImage.h"
#include "tests/platform/vcl/JpegTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <jpeglib.h>

#include <cstdlib>
#include <cstring>

namespace {

// Four flat colour quarters: JPEG keeps such areas close to their colour.
void PaintQuarters(TBitmap& bmp)
{
    const int w = bmp.Width(), h = bmp.Height();
    const TColor colours[4] = {clRed, clLime, clBlue, clWhite};
    for (int i = 0; i < 4; ++i) {
        bmp.Canvas()->Brush()->Color = colours[i];
        // Column is i % 2 and row is i / 2. Multiplying before halving matters for odd sizes: with
        // a width of 33 the quarters meet at 16 and the right one ends at 2 * 33 / 2 = 33, while 2
        // * (33 / 2) would leave the last column unpainted.
        bmp.Canvas()->FillRect(Rect((i % 2) * w / 2, (i / 2) * h / 2, (i % 2 + 1) * w / 2, (i / 2 + 1) * h / 2));
    }
}

bool Near(TColor a, TColor b, int tolerance)
{
    // Each channel is held to the tolerance by itself, so a large error in one cannot hide behind
    // two good ones.
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

TEST(Jpeg, RoundTripKeepsSizeAndColoursWithinTolerance)
{
    TBitmap bmp(33, 17);  // odd sizes: partial blocks
    PaintQuarters(bmp);
    TJPEGImage jpeg;
    jpeg.Assign(&bmp);
    jpeg.SetCompressionQuality(85);
    jpeg.Compress();
    const std::vector<uint8_t> bytes = jpeg.SaveToBytes();
    ASSERT_GT(bytes.size(), 4u);
    // 0xFF 0xD8 is the marker that starts a JPEG stream.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);

    TJPEGImage back;
    back.LoadFromBytes(bytes.data(), bytes.size());
    TBitmap out;
    back.AssignTo(&out);
    ASSERT_EQ(out.Width(), 33);
    ASSERT_EQ(out.Height(), 17);
    // The quarters meet at column 16 and row 8. The samples lie well away from there, because JPEG
    // smears colours across sharp edges.
    EXPECT_TRUE(Near(out.Canvas()->Pixel(3, 3), clRed, 12));
    EXPECT_TRUE(Near(out.Canvas()->Pixel(30, 3), clLime, 12));
    EXPECT_TRUE(Near(out.Canvas()->Pixel(3, 14), clBlue, 12));
    EXPECT_TRUE(Near(out.Canvas()->Pixel(30, 14), clWhite, 12));
}

TEST(Jpeg, QualityChangesTheSizeAndIsLimited)
{
    // The picture needs detail: a flat one would take nearly the same space at both qualities.
    TBitmap bmp(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            bmp.Canvas()->SetPixel(x, y, RGB(x * 4, (x * y) & 0xFF, y * 4));
    // Each quality gets a fresh image, so no encoded data from an earlier call can be returned.
    // SaveToBytes encodes by itself when Compress was not called.
    auto size = [&](int quality) {
        TJPEGImage jpeg;
        jpeg.Assign(&bmp);
        jpeg.SetCompressionQuality(quality);
        return jpeg.SaveToBytes().size();
    };
    EXPECT_LT(size(10), size(95));
    TJPEGImage jpeg;
    // Quality is held to 1 through 100 instead of raising an error.
    jpeg.SetCompressionQuality(500);
    EXPECT_EQ(jpeg.CompressionQuality(), 100);
    jpeg.SetCompressionQuality(-3);
    EXPECT_EQ(jpeg.CompressionQuality(), 1);
}

TEST(Jpeg, BrokenDataRaisesTheImageError)
{
    TJPEGImage jpeg;
    const uint8_t garbage[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_THROW(jpeg.LoadFromBytes(garbage, sizeof garbage), EJPEG);
    EXPECT_THROW(jpeg.LoadFromBytes(nullptr, 0), EInvalidGraphic);
    // Failed loads leave the image empty, which the next line relies on.
    EXPECT_TRUE(jpeg.Empty());
    EXPECT_THROW(jpeg.Compress(), EJPEG);  // nothing to compress

    // A truncated stream: the header survives, the picture does not.
    TBitmap bmp(16, 16);
    PaintQuarters(bmp);
    TJPEGImage good;
    good.Assign(&bmp);
    std::vector<uint8_t> bytes = good.SaveToBytes();
    bytes.resize(20);
    EXPECT_THROW(jpeg.LoadFromBytes(bytes.data(), bytes.size()), EJPEG);
}

TEST(Jpeg, FourColourPicturesBecomeRgb)
{
    // Inverted inks (the Adobe convention libjpeg marks): no cyan, full magenta and yellow.
    const uint8_t red[4] = {255, 0, 0, 255};
    // With inverted inks a channel is ink * black / 255: red is 255 * 255 / 255 = 255, green and
    // blue are 0. One colour throughout means that any pixel can be sampled.
    const std::vector<uint8_t> bytes = CmykJpeg(4, red);
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(bytes.data(), bytes.size());
    TBitmap out;
    jpeg.AssignTo(&out);
    EXPECT_TRUE(Near(out.Canvas()->Pixel(1, 1), clRed, 8));
}

TEST(Png, RoundTripIsPixelExactWithAlpha)
{
    TBitmap bmp(3, 2, pf32bit);
    bmp.SetAlphaFormat(afDefined);
    // Read as AARRGGBB. The third value is blue with alpha 0 and the fourth has a low alpha; both
    // would lose colour if the pixels were premultiplied on the way.
    uint32_t values[6] = {0x80FF0000u, 0xFF00FF00u, 0x000000FFu, 0x12345678u, 0xFFFFFFFFu, 0x7F010203u};
    for (int y = 0; y < 2; ++y)
        std::memcpy(bmp.ScanLine(y), values + y * 3, 12);
    TPngImage png;
    png.Assign(&bmp);
    const std::vector<uint8_t> bytes = png.SaveToBytes();

    TPngImage back;
    back.LoadFromBytes(bytes.data(), bytes.size());
    EXPECT_TRUE(back.HasAlpha());
    TBitmap out;
    back.AssignTo(&out);
    ASSERT_EQ(out.Width(), 3);
    ASSERT_EQ(out.Height(), 2);
    EXPECT_EQ(out.PixelFormat(), pf32bit);
    // Rows are compared one at a time, 3 pixels * 4 bytes = 12, since each row has its own
    // address.
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(std::memcmp(out.ScanLine(y), values + y * 3, 12), 0) << "row " << y;
}

TEST(Png, OpaqueBitmapsStayOpaqueAndBrokenDataRaises)
{
    TBitmap bmp(5, 4);
    PaintQuarters(bmp);
    // Small, unequal channel values show both a lossy step and swapped channels.
    bmp.Canvas()->SetPixel(1, 1, RGB(1, 2, 3));
    TPngImage png;
    png.Assign(&bmp);
    const std::vector<uint8_t> bytes = png.SaveToBytes();
    TPngImage back;
    back.LoadFromBytes(bytes.data(), bytes.size());
    EXPECT_FALSE(back.HasAlpha());
    TBitmap out;
    back.AssignTo(&out);
    EXPECT_EQ(out.Canvas()->Pixel(1, 1), RGB(1, 2, 3));
    EXPECT_EQ(out.Canvas()->Pixel(4, 3), clWhite);

    // The data begins like a PNG signature but breaks off before its end.
    const uint8_t garbage[] = {0x89, 'P', 'N', 'G', 0, 0};
    EXPECT_THROW(back.LoadFromBytes(garbage, sizeof garbage), EInvalidGraphic);
    TPngImage empty;
    EXPECT_THROW(empty.SaveToBytes(), EInvalidGraphic);
}

}  // namespace
