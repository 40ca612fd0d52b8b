/*
 * Draws on small bitmaps through the Gdiplus classes and reads the pixels of the underlying QImage
 * to see what arrived. Shapes and stretched pictures are checked at exact pixels, text only by its
 * measured size and by how many pixels it inked, since glyphs differ between fonts. Painting has
 * to be finished before pixels are read, either by letting the Graphics go out of scope or by
 * ending its painter. The program has its own main because fonts need a QGuiApplication.
 */
#include "platform/gdiplus/GdiplusGraphics.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Gdiplus;

TEST(Gdiplus, FillsAndStretchesOnPremultipliedBitmaps)
{
    Bitmap target(20, 10);
    EXPECT_EQ(target.Image().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(qAlpha(target.Image().pixel(0, 0)), 0);  // a new bitmap is transparent
    {
        Graphics g(&target);
        // Without smoothing the edges fall on whole pixels, so the exact colours below can be
        // expected.
        EXPECT_EQ(g.SetSmoothingMode(SmoothingModeNone), Ok);
        g.FillRectangle(SolidBrush(Color(0xFFFF0000)), RectF(0, 0, 10, 10));
        // Alpha 0x80 is 128; over a transparent bitmap it is kept as it is.
        g.FillRectangle(SolidBrush(Color(0x800000FF)), RectF(10, 0, 10, 10));
        Bitmap source(2, 1);
        source.Image().setPixel(0, 0, qRgba(0, 255, 0, 255));
        // The black neighbour lies outside the part drawn below; any blending with it would darken
        // the green.
        source.Image().setPixel(1, 0, qRgba(0, 0, 0, 255));
        // The left source pixel stretched over four target pixels.
        g.DrawImage(&source, RectF(0, 8, 8, 2), 0, 0, 1, 1);
    }
    const QImage& image = target.Image();
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(image.pixel(15, 5)), 128);
    // The picture covers x 0 to 7 and y 8 to 9, so this is its last pixel; (9, 9) lies just
    // outside and is still red.
    EXPECT_EQ(image.pixel(7, 9), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(9, 9), qRgb(255, 0, 0));

    // The cast gives the null pointer the type Bitmap*. Drawing without a target must return a
    // status and not fail.
    Graphics none(static_cast<Bitmap*>(nullptr));
    EXPECT_EQ(none.FillRectangle(SolidBrush(Color()), RectF(0, 0, 1, 1)), InvalidParameter);
}

TEST(Gdiplus, BitmapsFromEncodedBytes)
{
    QImage png(3, 2, QImage::Format_ARGB32);
    png.fill(qRgba(10, 20, 30, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    auto bitmap = Bitmap::FromBytes(bytes.toStdString());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 3);
    EXPECT_EQ(qAlpha(bitmap->Image().pixel(1, 1)), 40);  // alpha kept
    // Bytes that are no picture, and no bytes at all, both give a null pointer.
    EXPECT_EQ(Bitmap::FromBytes("not a picture"), nullptr);
    EXPECT_EQ(Bitmap::FromBytes(""), nullptr);
}

TEST(Gdiplus, TextIsMeasuredAndDrawnInsideItsRectangle)
{
    Bitmap target(120, 60);
    Graphics g(&target);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    EXPECT_EQ(g.GetTextRenderingHint(), TextRenderingHintAntiAlias);
    const Font font("Sans", 14, FontStyleBold);
    EXPECT_TRUE(font.ToQt().bold());
    // The size 14 is taken in pixels, so it does not depend on the screen's resolution.
    EXPECT_EQ(font.ToQt().pixelSize(), 14);
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentCenter);
    RectF one, two;
    int lines = 0;
    g.MeasureString("word", font, RectF(0, 0, 120, 60), format, &one, &lines);
    EXPECT_EQ(lines, 1);
    // Half the width and five words force a wrap, which has to show in the line count and in the
    // height.
    g.MeasureString("word word word word word", font, RectF(0, 0, 60, 60), format, &two, &lines);
    EXPECT_GT(lines, 1);
    EXPECT_GT(two.Height, one.Height);
    EXPECT_GT(one.X, 0);  // centred
    g.DrawString("word", font, RectF(0, 0, 120, 60), format, SolidBrush(Color(0xFF000000)));
    // Ends the painting while g is still alive, so that the image can be read.
    g.Painter()->end();
    int inked = 0;
    // The bitmap started transparent, so any pixel with some alpha was inked by the text.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) inked += qAlpha(target.Image().pixel(x, y)) > 0;
    EXPECT_GT(inked, 10);
    EXPECT_TRUE(RectF(0, 0, 10, 10).IntersectsWith(RectF(9, 9, 5, 5)));
    EXPECT_FALSE(RectF(0, 0, 10, 10).IntersectsWith(RectF(10, 0, 5, 5)));  // touching only
}

int main(int argc, char** argv)
{
    // Made before the test library reads the arguments: Qt takes out the ones it knows and leaves
    // the rest.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
