/*
 * Draws into small bitmaps and a QImage and reads single pixels back, so each drawing rule is
 * checked by the colour it leaves behind. The canvas gets its target either from the bitmap that
 * owns it or from a QPainter lent between BeginPaint and EndPaint; without one its clip is empty
 * and drawing has no effect. Pens, brushes and clips keep their settings between calls, so later
 * steps of a test build on earlier ones. The system colour table and the default text measurer are
 * shared by the whole process, and the tests that change them put them back.
 */
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Graphics.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QImage>
#include <QPainter>

namespace {

// Every character is 7 pixels wide and the line 13 high.
TSize FixedMeasure(const TFont&, const std::string& text) { return {static_cast<int>(text.size()) * 7, 13}; }

TEST(Colors, SystemColoursResolveThroughTheTable)
{
    // Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB notation.
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
    EXPECT_EQ(ColorToRGB(clBtnShadow), GetSysColor(16));
    // A top byte of 0xFF makes the rest an index into the system colours. Index 255 has no entry
    // and gives black, while the 0x7F below is not such a mark and is merely cut off.
    EXPECT_EQ(ColorToRGB(static_cast<TColor>(0xFF0000FF)), clBlack);  // outside the table
    EXPECT_EQ(ColorToRGB(0x7F123456), 0x123456);
    // The old entry is kept because the table outlives the test. EXPECT does not leave the test on
    // failure, so the restoring call is still reached.
    const TColor old = GetSysColor(15);
    SetSysColor(15, clYellow);
    EXPECT_EQ(ColorToRGB(clBtnFace), clYellow);
    SetSysColor(15, old);
    EXPECT_EQ(ToQColor(RGB(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), RGB(1, 2, 3));
}

TEST(Font, SizeAndHeightFollowEachOtherAndNotifyChanges)
{
    TFont font;
    int changes = 0;
    font.OnChange = [&](TFont*) { ++changes; };
    // The numbers fit 96 dots per inch: 12 points are 12 * 96 / 72 = 16 pixels, stored as
    // negative. Backwards, 11 * 72 / 96 = 8.25 gives size 8.
    font.SetSize(12);
    EXPECT_EQ(font.Height(), -16);
    font.SetHeight(-11);
    EXPECT_EQ(font.Size(), 8);
    font.SetHeight(-11);  // unchanged: no notification
    // One change came from SetSize and one from the first SetHeight.
    EXPECT_EQ(changes, 2);

    TFont copy;
    font.SetStyle({fsBold, fsUnderline});
    font.SetCharset(RUSSIAN_CHARSET);
    copy.Assign(font);
    EXPECT_EQ(copy.Style(), (TFontStyles{fsBold, fsUnderline}));
    EXPECT_FALSE(copy.Style().Contains(fsItalic));
    EXPECT_EQ(copy.Charset(), RUSSIAN_CHARSET);
    EXPECT_STREQ(CharsetEncoding(copy.Charset()), "CP1251");
}

TEST(Canvas, MeasuresThroughTheInjectedMeasurer)
{
    TCanvas canvas;
    canvas.SetTextMeasurer(FixedMeasure);
    // Three characters of 7 pixels give 21. Measuring works although this canvas has nothing to
    // draw on, which the empty clip below shows.
    EXPECT_EQ(canvas.TextWidth("abc"), 21);
    EXPECT_EQ(canvas.TextHeight("abc"), 13);
    EXPECT_TRUE(canvas.ClipRect().IsEmpty());

    // The default measurer serves canvases without their own.
    TCanvas other;
    // The canvas above already exists when the default is set, so the default has to be looked up
    // at the time of measuring. Two characters times |-3| give the 6 expected below.
    TCanvas::SetDefaultTextMeasurer([](const TFont& f, const std::string& t) {
        return TSize(static_cast<int>(t.size()) * std::abs(f.Height()), 1);
    });
    other.Font()->SetHeight(-3);
    EXPECT_EQ(other.TextWidth("ab"), 6);
    // An empty function takes the default away again; left in place, it would serve the canvases
    // of later tests too.
    TCanvas::SetDefaultTextMeasurer({});
    // Without a GUI application there is still an estimate, never a crash.
    EXPECT_GT(other.TextWidth("ab"), 0);
}

TEST(Canvas, FillsAndFramesRectanglesWithoutTheirRightAndBottomEdges)
{
    TBitmap bmp(6, 6);
    TCanvas* c = bmp.Canvas();
    EXPECT_EQ(c->ClipRect(), Rect(0, 0, 6, 6));
    EXPECT_EQ(c->Pixel(0, 0), clWhite);  // new bitmaps are white
    c->Brush()->Color = clRed;
    // The fill covers columns and rows 1 and 2; 3 is the excluded edge.
    c->FillRect(Rect(1, 1, 3, 3));
    EXPECT_EQ(c->Pixel(1, 1), clRed);
    EXPECT_EQ(c->Pixel(2, 2), clRed);
    EXPECT_EQ(c->Pixel(3, 3), clWhite);

    c->Brush()->Color = clBlue;
    c->Pen()->Color = clLime;
    // The outline runs through 2 and 5, because 6 is excluded, and the brush fills what lies
    // between, 3 to 4.
    c->Rectangle(2, 2, 6, 6);
    EXPECT_EQ(c->Pixel(2, 2), clLime);
    EXPECT_EQ(c->Pixel(5, 5), clLime);
    EXPECT_EQ(c->Pixel(3, 3), clBlue);

    c->Brush()->Style = bsClear;  // a clear brush fills nothing
    c->FillRect(Rect(0, 0, 6, 6));
    EXPECT_EQ(c->Pixel(0, 0), clWhite);

    // The brush is still blue from above, so the one pixel inside the clip turns blue and its
    // neighbour stays white.
    c->SetClipRect(Rect(0, 0, 1, 1));
    c->Brush()->Style = bsSolid;
    c->FillRect(Rect(0, 0, 6, 6));
    EXPECT_EQ(c->Pixel(0, 0), clBlue);
    EXPECT_EQ(c->Pixel(1, 0), clWhite);
}

TEST(Canvas, LinesLeaveOutTheirEndPoint)
{
    TBitmap bmp(5, 1);
    TCanvas* c = bmp.Canvas();
    c->Pen()->Color = clBlack;
    c->MoveTo(0, 0);
    // Pixels 0 to 3 are drawn and 4 is left alone, yet the pen moves to 4. A following LineTo
    // would start there, so joined lines do not paint the shared point twice.
    c->LineTo(4, 0);
    EXPECT_EQ(c->Pixel(0, 0), clBlack);
    EXPECT_EQ(c->Pixel(3, 0), clBlack);
    EXPECT_EQ(c->Pixel(4, 0), clWhite);
    EXPECT_EQ(c->PenPos(), Point(4, 0));
}

TEST(Canvas, StretchAndCopyAreNearestNeighbour)
{
    TBitmap src(2, 1);
    src.Canvas()->SetPixel(0, 0, clRed);
    src.Canvas()->SetPixel(1, 0, clBlue);
    TBitmap dst(4, 2);
    // Each source pixel becomes a block of 2 x 2: target columns 0 and 1 read source column 0,
    // columns 2 and 3 read column 1. Colours are not mixed at the border, so exact comparison
    // works.
    dst.Canvas()->StretchDraw(Rect(0, 0, 4, 2), &src);
    EXPECT_EQ(dst.Canvas()->Pixel(1, 1), clRed);
    EXPECT_EQ(dst.Canvas()->Pixel(2, 0), clBlue);
    // The target rectangle comes first and the source rectangle last. The blue source pixel at
    // column 1 replaces the red one at the target's origin.
    dst.Canvas()->CopyRect(Rect(0, 0, 1, 1), src.Canvas(), Rect(1, 0, 2, 1));
    EXPECT_EQ(dst.Canvas()->Pixel(0, 0), clBlue);
}

TEST(Bitmap, FormatsScanLinesAndResizing)
{
    TBitmap bmp(3, 2, pf24bit);
    // Three pixels of 3 bytes need 9; a row may be longer because of padding, so only the lower
    // limit is checked.
    EXPECT_EQ(bmp.BytesPerLine() >= 9, true);
    bmp.Canvas()->SetPixel(0, 0, RGB(10, 20, 30));
    const uint8_t* line = bmp.ScanLine(0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line[0], 30);  // B, G, R
    EXPECT_EQ(line[1], 20);
    EXPECT_EQ(line[2], 10);
    // Rows run from 0 to 1 here. A row outside the bitmap gives null, so callers must check before
    // they read.
    EXPECT_EQ(bmp.ScanLine(2), nullptr);
    EXPECT_EQ(bmp.ScanLine(-1), nullptr);

    bmp.SetSize(4, 4);  // keeps the common part, new pixels white
    EXPECT_EQ(bmp.Canvas()->Pixel(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(bmp.Canvas()->Pixel(3, 3), clWhite);

    bmp.SetPixelFormat(pf32bit);
    // The row is fetched anew after the conversion, since a pixel now takes 4 bytes: B, G, R and
    // the fourth one.
    const uint8_t* px = bmp.ScanLine(0);
    EXPECT_EQ(px[0], 30);
    EXPECT_EQ(px[3], 0);  // fourth byte of a converted 24-bit bitmap

    TBitmap empty;
    EXPECT_TRUE(empty.Empty());
    empty.Canvas()->FillRect(Rect(0, 0, 5, 5));  // draws nothing, no crash
    TBitmap copy;
    copy.Assign(&bmp);
    EXPECT_EQ(copy.Width(), 4);
    EXPECT_EQ(copy.PixelFormat(), pf32bit);
}

TEST(Bitmap, TransparentColourIsCutOutWhenDrawn)
{
    TBitmap sprite(2, 1);
    sprite.Canvas()->SetPixel(0, 0, clFuchsia);
    sprite.Canvas()->SetPixel(1, 0, clGreen);
    sprite.SetTransparent(true);
    sprite.SetTransparentColor(clFuchsia);
    TBitmap target(2, 1);
    target.Canvas()->Brush()->Color = clBlue;
    target.Canvas()->FillRect(Rect(0, 0, 2, 1));
    // The fuchsia pixel is skipped, so the blue laid down before shows through, and the green one
    // is copied.
    target.Canvas()->Draw(0, 0, &sprite);
    EXPECT_EQ(target.Canvas()->Pixel(0, 0), clBlue);
    EXPECT_EQ(target.Canvas()->Pixel(1, 0), clGreen);
}

TEST(Canvas, DrawsThroughALentPainterWithinItsClip)
{
    QImage target(8, 8, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    // QPainter takes x, y, width and height, while Rect takes left, top, right and bottom: 2 + 4
    // gives the 6 expected below.
    painter.setClipRect(2, 2, 4, 4);
    TCanvas canvas;
    canvas.BeginPaint(&painter);
    EXPECT_EQ(canvas.ClipRect(), Rect(2, 2, 6, 6));
    canvas.Brush()->Color = clRed;
    canvas.FillRect(Rect(0, 0, 8, 8));
    // The canvas lets go of the painter before the painter ends, as it only borrows it.
    canvas.EndPaint();
    painter.end();
    EXPECT_EQ(FromQColor(target.pixelColor(1, 1)), clWhite);
    EXPECT_EQ(FromQColor(target.pixelColor(3, 3)), clRed);
    EXPECT_TRUE(canvas.ClipRect().IsEmpty());  // no target left
    // With no target, Paint reports false, so a caller can tell that nothing was drawn.
    EXPECT_FALSE(canvas.Paint([](QPainter&) {}));

    TBitmap bmp(4, 4);
    bmp.Canvas()->SetClipRect(Rect(0, 0, 2, 4));
    // The painter handed to the callback already carries the canvas clip: the fill asks for 4
    // columns but stops before column 2.
    EXPECT_TRUE(bmp.Canvas()->Paint([](QPainter& p) { p.fillRect(0, 0, 4, 4, Qt::black); }));
    EXPECT_EQ(bmp.Canvas()->Pixel(1, 1), clBlack);
    EXPECT_EQ(bmp.Canvas()->Pixel(3, 1), clWhite);
}

TEST(Bitmap, AlphaIsBlendedOnlyWhenDefined)
{
    TBitmap overlay(1, 1, pf32bit);
    // The bytes are B, G, R and alpha: full red at about half opacity, with the colour not
    // multiplied by alpha.
    const uint8_t halfRed[4] = {0, 0, 255, 128};
    std::memcpy(overlay.ScanLine(0), halfRed, 4);
    TBitmap target(1, 1);
    target.Canvas()->Draw(0, 0, &overlay);  // alpha ignored: a plain copy
    EXPECT_EQ(target.Canvas()->Pixel(0, 0), clRed);
    target.Canvas()->Brush()->Color = clWhite;
    target.Canvas()->FillRect(Rect(0, 0, 1, 1));
    overlay.SetAlphaFormat(afDefined);
    target.Canvas()->Draw(0, 0, &overlay);
    // Over white, red is 255 in both layers and stays 255. Green is 0 * 128 / 255 + 255 * 127 /
    // 255 = 127, with a tolerance of 2 for rounding.
    const TColor blended = target.Canvas()->Pixel(0, 0);
    EXPECT_EQ(GetRValue(blended), 255);
    EXPECT_NEAR(GetGValue(blended), 127, 2);
}

}  // namespace
