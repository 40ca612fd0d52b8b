/*
 * Draws text into small bitmaps and checks, from the rows that carry ink, where alignments 9 and 1
 * place it. The QGuiApplication in main comes first because Qt needs it for fonts.
 */
#include "utils/DrawUtils.h"
#include "tests/platform/vcl/CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace {

TEST(CanvasText, DrawAlignTextPlacesTheRows)
{
    TFont font;
    font.SetHeight(-12);
    font.SetColor(clBlack);
    TBitmap bottom(100, 40);
    DrawAlignText(bottom.Canvas(), "Text", Rect(0, 0, 100, 40), &font, 9);
    // Ink may start no higher than row 26.
    EXPECT_GE(InkRows(bottom).first, 40 - 12 - 2);
    TBitmap top(100, 40);
    DrawAlignText(top.Canvas(), "Text", Rect(0, 0, 100, 40), &font, 1);
    const auto [first, last] = InkRows(top);
    EXPECT_GE(first, 0);
    EXPECT_LT(last, 20);
    EXPECT_EQ(top.Canvas()->Pixel(99, 39), clWhite);  // clear background
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
