/*
 * Gives a layered window a half-transparent image, then checks its place, its pixel format, the Qt
 * flags that keep it from focus and clicks, and what it shows. The program has its own main
 * because a QApplication must exist before a QWidget is made.
 */
#include "platform/vcl/LayeredWindow.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

TEST(LayeredWindow, ShowsItsImageWithoutTakingFocusOrClicks)
{
    TLayeredWindow window;
    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(qRgba(255, 0, 0, 128));
    window.UpdateLayered(TPoint(40, 50), image);
    // The size comes from the image: 40 + 30 = 70 to the right and 50 + 20 = 70 down.
    EXPECT_EQ(window.BoundsRect(), TRect(40, 50, 70, 70));
    EXPECT_EQ(window.Image().format(), QImage::Format_ARGB32_Premultiplied);
    // Premultiplying scales the stored colours only, so alpha stays 128.
    EXPECT_EQ(qAlpha(window.Image().pixel(5, 5)), 128);

    QWidget* widget = window.Widget();
    EXPECT_TRUE(widget->windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_TRUE(widget->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(widget->testAttribute(Qt::WA_TranslucentBackground));

    window.Show();
    EXPECT_TRUE(window.Visible());
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
    window.Move(TPoint(0, 0));
    EXPECT_EQ(window.BoundsRect(), TRect(0, 0, 30, 20));
    const QImage shown = widget->grab().toImage();
    EXPECT_EQ(qRed(shown.pixel(1, 1)), qRed(window.Image().pixel(1, 1)));
    window.Hide();
    EXPECT_FALSE(window.Visible());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
