/*
 * Checks the drawing code from plain calculations up to painted pixels: state names, rectangle
 * arithmetic, stretched skin pieces, layouts of several cells, invalidation data and blending
 * through a mask. The painting tests build a small skin in memory, point a painter at it by
 * section and rectangle name, draw on a white bitmap through a descriptor that carries bitmap and
 * rectangle, and read single pixels back. A painter finds its piece only when skin, section and
 * rectangle name all fit. In the fixtures the skin and the bitmap are declared before the objects
 * that point at them, so they outlive them.
 */
#include "SkinFixture.h"
#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/draw/JuvInvalidateInfo.h"
#include "itemview/draw/JuvLayoutSkinPainter.h"
#include "itemview/draw/JuvRects.h"
#include "itemview/draw/JuvSkinPainter.h"
#include "itemview/draw/JuvStateFlags.h"

#include <gtest/gtest.h>

// The order in which flags are combined has no effect: jsFocused | jsSelected still gives Selected
// first. Each name brings its own dot, so no flags give an empty string. 0x1F sets all five.
TEST(StateNames, FlagsBecomeANamePrefixInFixedOrder)
{
    EXPECT_EQ(JuvStateToNamePrefix(0), "");
    EXPECT_EQ(JuvStateToNamePrefix(jsFocused | jsSelected), "Selected.Focused.");
    EXPECT_EQ(JuvStateToNamePrefix(jsPressed | jsActivated), "Activated.Pressed.");
    EXPECT_EQ(JuvStateToNamePrefix(0x1F), "Selected.Focused.Activated.Disabled.Pressed.");
}

TEST(Rects, StretchIntersectAndEdges)
{
    const TRect square(0, 0, 100, 100);
    // Fit takes the smaller scale, here 100 / 200, giving 100 x 50 centred at top 25. Fill takes
    // the larger, 100 / 100, so the picture keeps 200 x 100 and hangs over by 50 on each side; no
    // stretching gives the same here because that scale is 1.
    EXPECT_EQ(JuvStratchRect(square, {200, 100}, strFit), TRect(0, 25, 100, 75));
    EXPECT_EQ(JuvStratchRect(square, {200, 100}, strFill), TRect(-50, 0, 150, 100));
    EXPECT_EQ(JuvStratchRect(square, {200, 100}, strNone), TRect(-50, 0, 150, 100));
    EXPECT_EQ(JuvStratchRect(square, {50, 100}, strFit), TRect(25, 0, 75, 100));
    // An empty picture has no scale to work out; the result is an empty rectangle at the centre.
    EXPECT_EQ(JuvStratchRect(square, {0, 0}, strFit), TRect(50, 50, 50, 50));

    // Touching counts only when the first rectangle lies before the second.
    EXPECT_TRUE(JuvIsRectsIntersect({0, 0, 10, 10}, {10, 0, 20, 10}));
    EXPECT_FALSE(JuvIsRectsIntersect({10, 0, 20, 10}, {0, 0, 10, 10}));
    EXPECT_TRUE(JuvIsRectsIntersect({5, 5, 6, 6}, {0, 0, 10, 10}));

    // The plain test counts the right and bottom edges as inside, the strict one doesn't.
    EXPECT_TRUE(JuvPointInRect({0, 0, 10, 10}, {10, 10}));
    EXPECT_FALSE(JuvPointInRectStrict({0, 0, 10, 10}, {10, 9}));
    EXPECT_TRUE(JuvIsRectInside({0, 0, 10, 10}, {0, 0, 10, 10}));
    // Rectangles that don't meet give the larger left and top with the smaller right and bottom,
    // so the result is inverted, not zero. A caller has to check for that.
    EXPECT_EQ(JuvIntersectRects({0, 0, 5, 5}, {10, 10, 20, 20}), TRect(10, 10, 5, 5));
    EXPECT_FALSE(JuvCheckSkinRectParam({0, 0, 30, 30}, {10, 10, 31, 20}, {10, 10}, {20, 10}, {10, 20}, {20, 20}));
}

namespace {

// The 30 x 30 piece has its client at 10 to 20, which cuts it into nine tiles of 10 x 10, each
// with its own colour.
struct NineSlice : ::testing::Test {
    MemorySkin skin{30, 30, PaintNine, {{"Box", {0, 0, 30, 30}, {10, 10, 20, 20}}}};
    TBitmap target{120, 80, pf32bit};
    JuvSkinPainter painter;

    void SetUp() override
    {
        target.Image().fill(Qt::white);
        painter.SetSkinData(&skin.Skin);
        painter.SetSkinDataName("juvtest");
        painter.SetRectName("Box");
    }
    // Each call makes a new descriptor but keeps the painter, so whatever the painter caches lasts
    // from one call to the next.
    bool Draw(const TRect& r, TRect* client = nullptr)
    {
        JuvDrawDescriptor desc(&target, r);
        return painter.DrawSkinRect(&desc, client);
    }
};

}  // namespace

TEST_F(NineSlice, CornersKeepTheirSizeInALargerRectangle)
{
    TRect client;
    ASSERT_TRUE(Draw({5, 5, 105, 65}, &client));
    // The 10 pixel borders aren't scaled, so the client is the drawn rectangle less 10 on every
    // side.
    EXPECT_EQ(client, TRect(15, 15, 95, 55));
    const std::vector<QRgb> c = NineColours();
    struct Probe {
        int x, y;
        QRgb colour;
    };
    // The probes sit at the first and last pixels of the tiles, where an error of one pixel would
    // show. Right and bottom are exclusive: 104 and 64 are still painted, (105, 65) stays white.
    const Probe probes[] = {
        {5, 5, c[0]},    {14, 14, c[0]},  {15, 5, c[1]},   {94, 14, c[1]},  {95, 5, c[2]},   {104, 14, c[2]},
        {5, 15, c[3]},   {14, 54, c[3]},  {15, 15, c[4]},  {94, 54, c[4]},  {95, 15, c[5]},  {104, 54, c[5]},
        {5, 55, c[6]},   {14, 64, c[6]},  {15, 64, c[7]},  {95, 55, c[8]},  {104, 64, c[8]},
        {4, 4, qRgb(255, 255, 255)}, {105, 65, qRgb(255, 255, 255)},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(Pixel(target, p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(NineSlice, CacheRendersOncePerSizeAndSettersDropIt)
{
    Draw({0, 0, 50, 40});
    Draw({60, 0, 110, 40});
    // Both rectangles are 50 x 40; only the place differs, so the second draw reuses the first
    // picture. The 60 x 40 draw needs a new one.
    EXPECT_EQ(painter.GetRenderCount(), 1);
    Draw({0, 0, 60, 40});
    EXPECT_EQ(painter.GetRenderCount(), 2);
    painter.SetBlendConstantAlpha(100);  // only matters in RGBA mode
    Draw({0, 0, 60, 40});
    EXPECT_EQ(painter.GetRenderCount(), 2);
    painter.SetDrawClientEnabled(false);
    Draw({0, 0, 60, 40});
    EXPECT_EQ(painter.GetRenderCount(), 3);
}

TEST_F(NineSlice, WithoutTheClientTheTargetKeepsItsPixelsThere)
{
    // Leaving out the client has to work both through the cached picture and when drawing
    // directly. For 60 x 40 the client is 10 to 50 by 10 to 30, so (30, 20) is inside it and (30,
    // 35) is in the bottom border.
    for (bool caching : {true, false}) {
        target.Image().fill(Qt::white);
        painter.SetCachingEnabled(caching);
        painter.SetDrawClientEnabled(false);
        ASSERT_TRUE(Draw({0, 0, 60, 40}));
        EXPECT_EQ(Pixel(target, 30, 20), qRgb(255, 255, 255)) << caching;
        EXPECT_EQ(Pixel(target, 0, 0), NineColours()[0]) << caching;
        EXPECT_EQ(Pixel(target, 30, 35), NineColours()[7]) << caching;
    }
}

TEST_F(NineSlice, MissingSectionOrRectangleDrawsNothing)
{
    painter.SetRectName("Nothing");
    EXPECT_FALSE(Draw({0, 0, 50, 40}));
    painter.SetRectName("Box");
    painter.SetSkinDataName("othersection");
    EXPECT_FALSE(Draw({0, 0, 50, 40}));
    EXPECT_EQ(Pixel(target, 0, 0), qRgb(255, 255, 255));
    // The unknown section is still set, so there are no borders to calculate with and the answer
    // is an empty rectangle.
    EXPECT_EQ(painter.ClientToDrawRect({10, 10, 20, 20}), TRect());
}

TEST(LayoutPainter, CellsAreNamedByTheirPlaceInTheArea)
{
    struct Case {
        TRect cell;
        const char* suffix;
    };
    // The suffix names the edges a cell touches, column letter first. A direction in which the
    // cell spans the whole area is left out: {0, 0, 30, 90} has full height and is just L. C and M
    // stand for touching neither edge, and a cell that spans both ways is Solid.
    const TRect area(0, 0, 90, 90);
    const Case cases[] = {
        {{0, 0, 90, 90}, "Solid"}, {{0, 0, 30, 90}, "L"},  {{60, 0, 90, 90}, "R"},  {{30, 0, 60, 90}, "C"},
        {{0, 0, 90, 30}, "T"},     {{0, 0, 30, 30}, "LT"}, {{60, 0, 90, 30}, "RT"}, {{30, 0, 60, 30}, "CT"},
        {{0, 60, 90, 90}, "B"},    {{0, 60, 30, 90}, "LB"}, {{60, 60, 90, 90}, "RB"}, {{30, 60, 60, 90}, "CB"},
        {{0, 30, 90, 60}, "M"},    {{0, 30, 30, 60}, "LM"}, {{60, 30, 90, 60}, "RM"}, {{30, 30, 60, 60}, "CM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JuvLayoutSkinPainter::CellSuffix(c.cell, area), c.suffix);
}

namespace {

// Three 10 x 10 solid pieces: Hdr.B blue, Hdr.Solid green, Hdr.T red.
struct Layout : ::testing::Test {
    // Only these three pieces exist, so only cells that come out as B, Solid or T leave a colour
    // to look for. Their borders are 2 pixels wide.
    MemorySkin skin{30, 10,
                    [](QPainter& p) {
                        p.fillRect(0, 0, 10, 10, Qt::blue);
                        p.fillRect(10, 0, 10, 10, Qt::green);
                        p.fillRect(20, 0, 10, 10, Qt::red);
                    },
                    {{"Hdr.B", {0, 0, 10, 10}, {2, 2, 8, 8}},
                     {"Hdr.Solid", {10, 0, 20, 10}, {2, 2, 8, 8}},
                     {"Hdr.T", {20, 0, 30, 10}, {2, 2, 8, 8}}}};
    TBitmap target{100, 60, pf32bit};
    JuvDrawDescriptor desc{&target, {0, 0, 100, 60}};
    JuvLayoutSkinPainter layout;

    void SetUp() override
    {
        target.Image().fill(Qt::white);
        layout.SetSkinData(&skin.Skin);
        layout.SetSkinDataName("juvtest");
    }
};

}  // namespace

TEST_F(Layout, ARowSplitsTheAreaIntoTopAndBottomCells)
{
    ASSERT_TRUE(layout.BeginLayout("Hdr", &desc));
    // The row takes the top 20 pixels and is painted when it ends. EndLayout then paints what is
    // left, 20 to 60, which touches the bottom and so uses Hdr.B.
    ASSERT_TRUE(layout.BeginRowAbs(20));
    ASSERT_TRUE(layout.EndRow());
    EXPECT_EQ(layout.LastCellRect, TRect(0, 0, 100, 20));
    EXPECT_EQ(layout.LastClientRect, TRect(2, 2, 98, 18));
    ASSERT_TRUE(layout.EndLayout());
    EXPECT_EQ(layout.LastCellRect, TRect(0, 20, 100, 60));
    EXPECT_EQ(Pixel(target, 50, 19), qRgb(255, 0, 0));
    EXPECT_EQ(Pixel(target, 50, 20), qRgb(0, 0, 255));
    // One pooled painter for each of the two pieces used. The descriptor's rectangle, checked
    // next, is back to the full area after the cells were drawn.
    EXPECT_EQ(layout.GetPoolSize(), 2);
    EXPECT_EQ(desc.GetDrawRect(), TRect(0, 0, 100, 60));
}

TEST_F(Layout, AWholeAreaCellIsSolidWithOrWithoutTheDot)
{
    for (const char* name : {"Hdr", "Hdr.", "  Hdr  "}) {
        target.Image().fill(Qt::white);
        ASSERT_TRUE(layout.BeginLayout(name, &desc));
        ASSERT_TRUE(layout.EndLayout());
        EXPECT_EQ(Pixel(target, 50, 30), qRgb(0, 255, 0)) << name;
    }
    // Three layouts used the same piece, so the pool still holds one painter.
    EXPECT_EQ(layout.GetPoolSize(), 1);
}

// A refused call returns false and leaves the layout as it was, so the valid calls in between go
// on working.
TEST_F(Layout, UnbalancedCallsAreRefused)
{
    EXPECT_FALSE(layout.EndLayout());
    EXPECT_FALSE(layout.BeginRowAbs(10));
    ASSERT_TRUE(layout.BeginLayout("Hdr", &desc));
    EXPECT_FALSE(layout.BeginLayout("Hdr", &desc));
    EXPECT_FALSE(layout.SplitAbs(10));  // nothing to split inside yet
    ASSERT_TRUE(layout.BeginColumnAbs(30));
    EXPECT_FALSE(layout.EndRow());
    EXPECT_EQ(Pixel(target, 10, 10), qRgb(255, 255, 255));
    // A negative size counts from the far end: 60 - 20 = 40. The skin has no piece for a lower
    // left cell, yet the call succeeds, so true doesn't mean that something was painted.
    ASSERT_TRUE(layout.SplitAbs(-20));  // inside a column: a piece off the bottom
    EXPECT_EQ(layout.LastCellRect, TRect(0, 40, 30, 60));
    EXPECT_TRUE(layout.EndColumn());
    EXPECT_TRUE(layout.EndLayout());
}

TEST(InvalidateInfo, GroupedItemNeedsAnOccurrenceAndAPixel)
{
    EXPECT_EQ(JuvInvalidateInfoItemGrouped::Create({5, -1}, {0, 0, 10, 10}), nullptr);
    EXPECT_EQ(JuvInvalidateInfoItemGrouped::Create({0, 0}, {0, 0, 10, 0}), nullptr);
    auto info = JuvInvalidateInfoItemGrouped::Create({2, 1}, {0, 5, 10, 25});
    ASSERT_NE(info, nullptr);
    auto copy = info->Clone();
    // The original is destroyed before the copy is read, so the copy can't depend on it. The cast
    // shows that Clone keeps the real type behind the base pointer.
    info.reset();
    auto* grouped = dynamic_cast<JuvInvalidateInfoItemGrouped*>(copy.get());
    ASSERT_NE(grouped, nullptr);
    EXPECT_EQ(grouped->Info, JuvGroupedItemInfo(2, 1));
    EXPECT_EQ(grouped->GetRegion().boundingRect(), QRect(0, 5, 10, 20));
}

TEST(RgbaPainter, BlendsThePremultipliedSkinOverTheTarget)
{
    // A red picture with a half-transparent mask, over white: about (255, 127, 127).
    MemorySkin skin{1, 1, [](QPainter&) {}, {}};
    auto* section = skin.Skin.FindCtrl<JuvSkinData>("juvtest");
    auto* picture = new TBitmap(10, 10, pf32bit);
    auto* mask = new TBitmap(10, 10, pf32bit);
    // The mask's grey serves as opacity, 128 / 255 or about a half. Red stays 255 because picture
    // and target both have it in full; green and blue keep only the target's share, 255 - 128 =
    // 127. Both bitmaps are of one colour, so stretching 10 x 10 to 30 x 20 doesn't alter the
    // result.
    picture->Image().fill(Qt::red);
    mask->Image().fill(QColor(128, 128, 128));
    section->PictureIndex = skin.Skin.AddPicture("p.png", picture);
    section->MaskPictureIndex = skin.Skin.AddPicture("m.png", mask);
    section->RgbaSupport = true;
    section->AddRect("Glass", {0, 0, 10, 10}, {2, 2, 8, 8});

    for (bool caching : {true, false}) {
        TBitmap target(30, 20, pf32bit);
        target.Image().fill(Qt::white);
        // A new painter for each pass, so the uncached pass can't draw on a picture left by the
        // cached one.
        JuvSkinPainter painter;
        painter.SetSkinData(&skin.Skin);
        painter.SetSkinDataName("juvtest");
        painter.SetRectName("Glass");
        painter.SetRgbaModeEnabled(true);
        painter.SetCachingEnabled(caching);
        JuvDrawDescriptor desc(&target, {0, 0, 30, 20});
        ASSERT_TRUE(painter.DrawSkinRect(&desc, nullptr));
        const QColor c = QColor::fromRgb(Pixel(target, 15, 10));
        EXPECT_NEAR(c.red(), 255, 2) << caching;
        EXPECT_NEAR(c.green(), 127, 3) << caching;
        EXPECT_NEAR(c.blue(), 127, 3) << caching;
    }
}
