/*
 * Checks how a skin picture is cut into nine pieces and composed at another size: the tests paint
 * a small source, call CreateSkinImage and read the target back pixel by pixel. Corners must be
 * copied unscaled, edges tiled or stretched by their flag, and unusable input answered with false.
 */
#include "platform/skin/SkinImage.h"

#include <gtest/gtest.h>

namespace {

// Gives each pixel of the 6x3 picture its own colour, so a pixel taken from the wrong place shows;
// (5, 2) is RGB(100, 40, 100).
TColor SourceColour(int x, int y) { return RGB(x * 20, y * 20, 100); }

TEST(CreateSkinImage, TilesEdgesWhoseStretchFlagIsClear)
{
    TBitmap picture(6, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            picture.Canvas()->SetPixel(x, y, SourceColour(x, y));
    const TPoint LT(2, 1), RT(4, 1), LB(2, 2), RB(4, 2);
    const TRect C(2, 1, 4, 2);
    // Corners keep their size, so only the right-hand points move, and the middle grows from 2
    // columns to 6.
    const int dw = 4;  // 6 -> 10 wide, same height
    TBitmap out;
    ASSERT_TRUE(CreateSkinImage(LT, RT, LB, RB, C, LT, {RT.X + dw, RT.Y}, LB, {RB.X + dw, RB.Y},
                                {C.Left, C.Top, C.Right + dw, C.Bottom}, &out, &picture, Rect(0, 0, 6, 3), 10, 3,
                                true, true, /*top*/ false, true, true, /*client*/ true));
    ASSERT_EQ(out.Width(), 10);
    // The top edge repeats source columns 2, 3; the client part is stretched from the same two.
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(out.Canvas()->Pixel(x, 0), SourceColour(2 + (x - 2) % 2, 0)) << x;
    EXPECT_EQ(out.Canvas()->Pixel(2, 1), SourceColour(2, 1));
    // Each source column covers three target columns here, so x = 4 still shows column 2.
    EXPECT_EQ(out.Canvas()->Pixel(4, 1), SourceColour(2, 1));
    EXPECT_EQ(out.Canvas()->Pixel(7, 1), SourceColour(3, 1));
    // Corners one to one.
    EXPECT_EQ(out.Canvas()->Pixel(0, 0), SourceColour(0, 0));
    EXPECT_EQ(out.Canvas()->Pixel(9, 2), SourceColour(5, 2));
}

TEST(CreateSkinImage, DegeneratePiecesOrAnEmptyPictureComposeNothing)
{
    TBitmap picture(4, 4);
    TBitmap out;
    // The last two corner points coincide, leaving no width between the bottom corners.
    EXPECT_FALSE(CreateSkinImage({1, 1}, {3, 1}, {1, 3}, {1, 3}, Rect(1, 1, 3, 3), {1, 1}, {3, 1}, {1, 3}, {1, 3},
                                 Rect(1, 1, 3, 3), &out, &picture, Rect(0, 0, 4, 4), 4, 4));
    EXPECT_EQ(out.Width(), 4);  // sized, left unpainted
    TBitmap empty;
    EXPECT_FALSE(CreateSkinImage({1, 1}, {3, 1}, {1, 3}, {3, 3}, Rect(1, 1, 3, 3), {1, 1}, {3, 1}, {1, 3}, {3, 3},
                                 Rect(1, 1, 3, 3), &out, &empty, Rect(0, 0, 4, 4), 4, 4));
    EXPECT_FALSE(CreateSkinImage({1, 1}, {3, 1}, {1, 3}, {3, 3}, Rect(1, 1, 3, 3), {1, 1}, {3, 1}, {1, 3}, {3, 3},
                                 Rect(1, 1, 3, 3), nullptr, &picture, Rect(0, 0, 4, 4), 4, 4));
}

}  // namespace
