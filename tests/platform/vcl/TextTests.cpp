#include "platform/vcl/Bitmap.h"
#include "tests/platform/vcl/CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace {

TEST(CanvasText, FontMetricsMeasure)
{
    TCanvas canvas;
    canvas.Font()->SetHeight(-12);
    const int abc = canvas.TextWidth("abc");
    EXPECT_GT(abc, 0);
    EXPECT_GT(canvas.TextWidth("abcabc"), abc);
    EXPECT_GT(canvas.TextHeight("L"), 10);
    canvas.Font()->SetHeight(-24);
    EXPECT_GT(canvas.TextWidth("abc"), abc);
    TRect r(0, 0, 0, 0);
    canvas.DrawText("abc", r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Width(), canvas.TextWidth("abc"));
}

TEST(CanvasText, TextOutDrawsInTheFontColourOnTheBrush)
{
    TBitmap bmp(60, 20);
    TCanvas* c = bmp.Canvas();
    c->Font()->SetColor(clBlack);
    c->Font()->SetHeight(-14);
    c->Brush()->Color = clYellow;
    c->TextOut(2, 2, "Hg");
    EXPECT_EQ(c->Pixel(2, 2), clYellow);  // the cell is filled with the brush
    EXPECT_EQ(c->PenPos(), Point(2 + c->TextWidth("Hg"), 2));
    const auto [first, last] = InkRows(bmp);
    EXPECT_GE(first, 2);
    EXPECT_GT(last, first);
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
