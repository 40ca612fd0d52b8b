/*
 * Tests a form shadow from its pixel buffer up to the layered window that follows a form. The
 * first tests hand over a colour picture and a mask, then compare the premultiplied buffer and the
 * stretched rendering pixel by pixel. Another takes the pictures from a named skin object. The
 * last one moves, resizes, maximises and hides a real form, calling the update timer's handler by
 * hand, and checks the shadow count and the watcher that the shadows share.
 */
#include "Externals/Subprojects/YOXComponents/YOXFormShadow.h"
#include "Externals/Subprojects/YOXComponents/YOXSkinDataTypes.h"
#include "platform/skin/DefaultSkin.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/StoredSkin.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/LayeredWindow.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <random>

namespace {
std::unique_ptr<TBitmap> Filled(int w, int h, QRgb rgb)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(rgb);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetImage(image);
    return bitmap;
}

// A colour picture of random pixels (so every source pixel can be told apart) and a mask of
// one opacity.
struct Pictures {
    std::unique_ptr<TBitmap> colour, mask;
};
Pictures RandomPictures(int w, int h, int opacity)
{
    // The fixed seed gives the same picture on every run, so a failing pixel can be reproduced.
    std::mt19937 random(7);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(random() & 255, random() & 255, random() & 255));
    // The mask carries its opacity in the blue channel, with red and green left at zero.
    Pictures p{std::make_unique<TBitmap>(), Filled(w, h, qRgb(0, 0, opacity))};
    p.colour->SetImage(image);
    return p;
}
}  // namespace

TEST(FormShadow, PixelBufferPremultipliesTheMaskOpacity)
{
    TYOXFormShadow shadow(nullptr);
    auto colour = Filled(2, 2, qRgb(200, 100, 50));
    struct Case {
        int mask, alpha;
        bool hideOpaque;
        int expectedAlpha;
    } cases[] = {
        {255, 255, true, 0},    // a fully opaque mask pixel is cut out
        {254, 255, true, 254},
        {255, 255, false, 255},
        {200, 128, true, 100},  // Alpha 128 halves
    };
    // Mask opacity is scaled by Alpha: 200 at Alpha 128 gives 100, while at Alpha 255 the mask
    // value passes unchanged, so 254 stays 254. Only a mask of exactly 255 is cut out, and only
    // with the hide flag on.
    for (const Case& c : cases) {
        shadow.SetHideOpaquePixels(c.hideOpaque);
        shadow.SetAlpha(c.alpha);
        auto mask = Filled(2, 2, qRgb(0, 0, c.mask));
        shadow.SetShadowParam(colour.get(), mask.get(), TPoint(0, 0), TPoint(1, 1), 0, 0, 0, 0);
        const QImage& pixels = shadow.ShadowPixels();
        ASSERT_FALSE(pixels.isNull());
        const QRgb p = pixels.pixel(1, 1);
        EXPECT_EQ(qAlpha(p), c.expectedAlpha) << c.mask << " " << c.alpha;
        const int a = c.expectedAlpha;
        // Premultiplying shifts by 8 instead of dividing by 255, so red 200 at alpha 255 becomes
        // 199, and at alpha 100 it becomes 78.
        EXPECT_EQ(qRed(p), (200 * a) >> 8);
        EXPECT_EQ(qBlue(p), (50 * a) >> 8);
    }
    // Pictures of different sizes: no shadow (and the skin, absent here, gives none either).
    auto small = Filled(1, 2, qRgb(0, 0, 10));
    // The 2 x 2 colour picture and the 1 x 2 mask cannot be paired, so the earlier buffer must be
    // dropped rather than kept.
    shadow.SetShadowParam(colour.get(), small.get(), TPoint(0, 0), TPoint(1, 1), 0, 0, 0, 0);
    EXPECT_TRUE(shadow.ShadowPixels().isNull());
    EXPECT_TRUE(shadow.RenderShadow(10, 10).isNull());
}

TEST(FormShadow, RenderKeepsTheBandsAndRepeatsTheMiddle)
{
    TYOXFormShadow shadow(nullptr);
    Pictures p = RandomPictures(195, 213, 100);
    shadow.SetShadowParam(p.colour.get(), p.mask.get(), TPoint(60, 60), TPoint(130, 150), 33, 33, 33, 33);
    const QImage& buffer = shadow.ShadowPixels();
    // A 400 x 300 form plus the spacings.
    const QImage out = shadow.RenderShadow(466, 366);
    ASSERT_EQ(out.size(), QSize(466, 366));
    // Columns 0 to 60 are copied, column 61 is repeated up to 401, and the last 64 source columns
    // stick to the right edge: 402 - 466 + 195 = 131.
    auto sourceColumn = [](int x) { return x <= 60 ? x : x <= 401 ? 61 : x - 466 + 195; };
    // The same scheme for rows, counted from the bottom: the far band is 62 rows high and starts
    // at 304, where 304 - 366 + 213 = 151.
    auto sourceRowFromBottom = [](int y) { return y <= 60 ? y : y <= 303 ? 61 : y - 366 + 213; };
    EXPECT_EQ(sourceColumn(402), 131);
    EXPECT_EQ(sourceColumn(465), 194);
    EXPECT_EQ(sourceRowFromBottom(304), 151);
    // The samples sit on both sides of each seam and at the outer edges, where an error of one
    // pixel would show.
    for (int y : {0, 60, 61, 200, 303, 304, 365}) {
        for (int x : {0, 60, 61, 300, 401, 402, 465}) {
            // QImage counts rows from the top, so bottom-based rows are flipped with height minus
            // one: 212 in the source and 365 in the output.
            const int sy = 212 - sourceRowFromBottom(y);
            EXPECT_EQ(out.pixel(x, 365 - y), buffer.pixel(sourceColumn(x), sy)) << x << "," << y;
        }
    }

    // Narrower than the picture: the right band wins, the left band still starts at column 0.
    const QImage narrow = shadow.RenderShadow(100, 366);
    EXPECT_EQ(narrow.pixel(0, 365), buffer.pixel(0, 212));
    EXPECT_EQ(narrow.pixel(99, 365), buffer.pixel(194, 212));
    // Column 60 belongs to both bands here. It shows 60 - 100 + 195 = 155, a column of the right
    // band.
    EXPECT_EQ(narrow.pixel(60, 365), buffer.pixel(155, 212));  // 60 > 100 - 65
}

TEST(FormShadow, PointsOutsideThePictureNeverReadOutsideIt)
{
    TYOXFormShadow shadow(nullptr);
    Pictures p = RandomPictures(20, 10, 100);
    // Both pairs put the cut points beyond the 20 x 10 picture, once with the corners crossed over
    // and once with them too far apart.
    for (auto [leftTop, rightBottom] : {std::pair{TPoint(50, 40), TPoint(-30, -30)},
                                       std::pair{TPoint(-5, -5), TPoint(90, 90)}}) {
        shadow.SetShadowParam(p.colour.get(), p.mask.get(), leftTop, rightBottom, 3, 3, 3, 3);
        const QImage out = shadow.RenderShadow(64, 48);
        ASSERT_EQ(out.size(), QSize(64, 48));
        // The mask is 100 throughout, so this alpha in the middle shows that the pixel was taken
        // from the picture.
        EXPECT_EQ(qAlpha(out.pixel(32, 24)), 100);
    }
}

TEST(FormShadow, SkinObjectsGiveTheShadowOrNone)
{
    RegisterYOXSkinDataTypes();
    TStoredSkin stored(nullptr);
    ASSERT_TRUE(LoadDefaultSkin(&stored));
    TspSkinData skin(nullptr);
    skin.SetStoredSkin(&stored);
    // Declared after the skin objects, so it is destroyed before the skin it points to.
    TYOXFormShadow shadow(nullptr);
    shadow.SetSkinDataName("FormNoShadow");
    shadow.SetSkinData(&skin);
    EXPECT_EQ(shadow.ShadowPixels().size(), QSize(195, 213));
    // Changing the name alone looks the object up again. A miss empties the buffer instead of
    // leaving the previous picture in place.
    shadow.SetSkinDataName("NoSuchObject");
    EXPECT_TRUE(shadow.ShadowPixels().isNull());
    shadow.SetSkinDataName("label");  // an object of another class
    EXPECT_TRUE(shadow.ShadowPixels().isNull());
}

TEST(FormShadow, FollowsHidesAndShowsWithItsForm)
{
    TForm form(nullptr);
    // The count is shared by the whole process, so shadows from earlier tests must be gone by now.
    EXPECT_EQ(TYOXFormShadow::ShadowCount(), 0);
    auto* shadow = new TYOXFormShadow(&form);
    auto* second = new TYOXFormShadow(&form);
    EXPECT_EQ(TYOXFormShadow::ShadowCount(), 2);
    EXPECT_TRUE(TYOXFormShadow::WatcherInstalled());
    Pictures p = RandomPictures(30, 30, 120);
    // Four different spacings make swapped sides visible: left 5, top 6, right 7, bottom 8.
    shadow->SetShadowParam(p.colour.get(), p.mask.get(), TPoint(10, 10), TPoint(20, 20), 5, 6, 7, 8);
    QWidget* window = form.Widget();
    window->setGeometry(100, 100, 200, 150);
    form.Show();
    QApplication::processEvents();
    // Calls the timer's handler directly, so the shadow window can be checked without waiting.
    shadow->OnUpdateTimer();
    TLayeredWindow* layered = shadow->ShadowWindow();
    ASSERT_NE(layered, nullptr);
    EXPECT_TRUE(layered->Visible());
    const QRect frame = window->frameGeometry();
    // QRect::right() and bottom() name the last pixel inside, so 1 is added to get the exclusive
    // edge that TRect uses, and then the spacing.
    EXPECT_EQ(layered->BoundsRect(), TRect(frame.left() - 5, frame.top() - 6, frame.right() + 1 + 7, frame.bottom() + 1 + 8));
    EXPECT_EQ(layered->Image().size(), QSize(frame.width() + 12, frame.height() + 14));

    window->move(frame.left() + 40, frame.top() + 10);
    QApplication::processEvents();
    EXPECT_EQ(layered->BoundsRect().Left, window->frameGeometry().left() - 5);
    EXPECT_EQ(layered->Image().size(), QSize(frame.width() + 12, frame.height() + 14));  // a move does not render

    window->resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(layered->Image().width(), window->frameGeometry().width() + 12);

    // Maximising hides the shadow through events alone, but after showNormal a timer tick comes
    // before the shadow is expected back.
    window->showMaximized();
    QApplication::processEvents();
    EXPECT_FALSE(layered->Visible());
    window->showNormal();
    QApplication::processEvents();
    shadow->OnUpdateTimer();
    EXPECT_TRUE(layered->Visible());

    form.Hide();
    QApplication::processEvents();
    shadow->OnUpdateTimer();
    EXPECT_FALSE(layered->Visible());

    // The watcher serves all the shadows together: it must survive the first deletion and go with
    // the last.
    delete shadow;
    EXPECT_EQ(TYOXFormShadow::ShadowCount(), 1);
    EXPECT_TRUE(TYOXFormShadow::WatcherInstalled());
    delete second;
    EXPECT_EQ(TYOXFormShadow::ShadowCount(), 0);
    EXPECT_FALSE(TYOXFormShadow::WatcherInstalled());
}

// Forms and layered windows need the application object, so it is created before the tests and
// outlives them.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
