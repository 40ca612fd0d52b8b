/*
 * Tests a gradient panel and a gradient selector by rendering them to images and comparing single
 * pixels, and by passing mouse events straight to the selector's handlers. The panel test takes
 * one panel through direction, transparency and skin changes, so each step starts from the state
 * left by the one before. The selector tests each build a new 100 x 100 control, and their click
 * points and rectangles hold only for that size.
 */
#include "ControlsTestSupport.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXGradientPanel.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXGradientSelector.h"

#include <QPalette>

#include <gtest/gtest.h>

TEST(GradientPanel, DirectionTransparencyAndSkinColours)
{
    QWidget parent;
    parent.resize(200, 100);
    QPalette palette;
    // Red is neither of the panel's own colours, so it can show up only when the parent comes
    // through.
    palette.setColor(QPalette::Window, Qt::red);
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    TYOXGradientPanel panel(nullptr, &parent);
    panel.SetBounds(0, 0, 100, 50);
    panel.SetStartColor(clBlue);
    panel.SetEndColor(clLime);

    QImage image = Picture(panel);
    EXPECT_TRUE(Near(image.pixel(0, 25), clBlue, 8));
    EXPECT_TRUE(Near(image.pixel(99, 25), clLime, 8));

    panel.SetVerticalGradient(true);  // start colour at the bottom
    image = Picture(panel);
    // Over 50 rows a channel changes by about 5 per row, against about 2.5 per column across 100,
    // so the tolerance is wider here.
    EXPECT_TRUE(Near(image.pixel(50, 49), clBlue, 12));
    EXPECT_TRUE(Near(image.pixel(50, 0), clLime, 12));

    panel.SetVerticalGradient(false);
    panel.SetTransporent(true);  // fades into what the parent shows
    image = Picture(panel);
    EXPECT_TRUE(Near(image.pixel(0, 25), clBlue, 8));
    // With transparency on, the parent's red takes the place of the lime end colour.
    EXPECT_TRUE(Near(image.pixel(99, 25), clRed, 8));

    DefaultSkin s;
    panel.SetTransporent(false);
    panel.SetSkinData(&s.skin);
    image = Picture(panel);
    // Attaching a skin replaces the blue and lime set by hand, and the getters report the new
    // colours.
    EXPECT_EQ(panel.StartColor(), s.skin.GetColor("cHighLight"));
    EXPECT_EQ(panel.EndColor(), s.skin.GetColor("cWindow"));
    EXPECT_TRUE(Near(image.pixel(0, 25), panel.StartColor(), 8));
}

TEST(GradientSelector, ANewSelectorShowsTheTopArrowAndItsGradient)
{
    QWidget form;
    TYOXGradientSelector selector(nullptr, &form);
    selector.SetBounds(0, 0, 100, 100);
    EXPECT_EQ(selector.PreviewRect(), Bounds(10, 10, 80, 80));
    EXPECT_EQ(selector.BorderColor(), clBtnShadow);
    const QImage image = Picture(selector);
    // The gradient spans the whole control; the preview shows its middle part.
    EXPECT_TRUE(Near(image.pixel(50, 11), clWhite, 12));
    // This pixel lies just inside the preview, 11 rows short of the control's bottom, so it is
    // close to the end colour without reaching it.
    EXPECT_TRUE(Near(image.pixel(50, 88), 0xF0CAA6, 12));
    EXPECT_TRUE(Near(image.pixel(50, 3), RGB(254, 154, 23), 0));  // the chosen arrow
    EXPECT_TRUE(Near(image.pixel(50, 96), clWhite, 0));
    EXPECT_TRUE(Near(image.pixel(10, 50), clBtnShadow, 0));  // the preview's outline
}

TEST(GradientSelector, ArrowsChooseTheDirection)
{
    QWidget form;
    TYOXGradientSelector selector(nullptr, &form);
    selector.SetBounds(0, 0, 100, 100);
    // The start point lies on the side of the clicked arrow and the end point opposite. Edges are
    // given as 100, the control's size, not 99 as the last pixel.
    const struct {
        TPoint click;
        TYOXGradientType type;
        TPoint start, end;
    } cases[] = {
        {{6, 96}, fromDownLeft, {0, 100}, {100, 0}},
        {{96, 50}, fromRight, {100, 50}, {0, 50}},
        {{50, 97}, fromDown, {50, 100}, {50, 0}},
        {{8, 8}, fromTopLeft, {0, 0}, {100, 100}},
    };
    for (const auto& c : cases) {
        selector.MouseDown(mbLeft, TShiftState(), c.click.X, c.click.Y);
        EXPECT_EQ(selector.GradientType(), c.type) << c.click.X << "," << c.click.Y;
        EXPECT_EQ(selector.GradientStart(), c.start);
        EXPECT_EQ(selector.GradientEnd(), c.end);
    }
    // This point is on the top arrow, so a handled click would change the type that the last row
    // left behind.
    selector.MouseDown(mbRight, TShiftState(), 50, 3);  // only the left button
    EXPECT_EQ(selector.GradientType(), fromTopLeft);
}

TEST(GradientSelector, SwatchesOpenTheColourDialog)
{
    QWidget form;
    TYOXGradientSelector selector(nullptr, &form);
    selector.SetBounds(0, 0, 100, 100);
    selector.SetGradientType(fromLeft);
    // Swatches sit 2 pixels inside the preview and are centred vertically: 10 + 2 = 12 on the
    // left, 90 - 2 - 20 = 68 on the right.
    EXPECT_EQ(selector.StartSwatch(), Bounds(12, 40, 20, 20));
    EXPECT_EQ(selector.EndSwatch(), Bounds(68, 40, 20, 20));

    std::vector<TColor> offered;
    bool confirm = false;
    // Stands in for the dialog: it records the colour it was opened with and returns red only when
    // told to confirm.
    selector.ColorDialog = [&](TColor& colour) {
        offered.push_back(colour);
        if (confirm) colour = clRed;
        return confirm;
    };
    selector.MouseDown(mbLeft, TShiftState(), 20, 50);  // no hover yet: nothing
    EXPECT_TRUE(offered.empty());
    // Moving over the preview turns Hover on, and only then does a click on a swatch open the
    // dialog.
    selector.MouseMove(TShiftState(), 50, 50);
    ASSERT_TRUE(selector.Hover());
    selector.MouseDown(mbLeft, TShiftState(), 20, 50);  // cancelled
    EXPECT_EQ(selector.StartColor(), clWhite);
    confirm = true;
    selector.MouseDown(mbLeft, TShiftState(), 78, 50);
    EXPECT_EQ(selector.EndColor(), clRed);
    selector.MouseDown(mbLeft, TShiftState(), 20, 50);
    // Three dialogs open. The cancelled one and the first confirmed one start from black, and the
    // third starts from the red just confirmed, not from the swatch's own white.
    const std::vector<TColor> expected = {clBlack, clBlack, clRed};  // the colour it last returned
    EXPECT_EQ(offered, expected);

    const QImage image = Picture(selector);  // swatches outlined in their inverse colour
    // The start colour is red by now, so its outline is aqua. The pixel is on the swatch's left
    // edge.
    EXPECT_TRUE(Near(image.pixel(12, 50), clAqua, 0));
}
