/*
 * Checks the geometry of PageLayout without any widget: page sizes in points and a viewport in
 * pixels go in, and rectangles, hit tests and scales come out. LayOutPages builds one centred
 * column, LayOutThumbnails a grid of equal cells, and the queries answer for whichever was laid
 * out last. Expected values rest on 96 pixels per inch, that is 4/3 pixel for a point. The last
 * test feeds in sizes that are infinite, negative, not a number or far too large for int
 * coordinates.
 */
#include "engine/viewers/PageLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::viewers::PageLayout;

namespace {

constexpr int M = PageLayout::kMargin;

TEST(PageLayoutTest, ZoomOfEachModeAt96PixelsPerInch)
{
    // 300 x 450 points = 400 x 600 pixels at 100 %.
    const std::vector<QSizeF> pages{{300, 450}, {150, 450}};
    // Without the margins 400 x 300 pixels are left. FitWidth gives 400 / 400 = 1.0 and FitPage
    // gives 300 / 600 = 0.5; both ignore the factor 3.0 passed with them.
    const QSize viewport(400 + 2 * M, 300 + 2 * M);
    struct Case {
        int mode;
        double zoom;
        double expected;
    } cases[] = {
        {PageLayout::Zoom, 1.0, 1.0},
        {PageLayout::Zoom, 1.5, 1.5},
        {PageLayout::FitWidth, 3.0, 1.0},  // the widest page fills the width
        {PageLayout::FitPage, 3.0, 0.5},   // the tallest page fits the height
        {PageLayout::Zoom, 0.0, 1.0},      // no factor: 100 %
        {PageLayout::Zoom, 1000.0, PageLayout::kMaxZoom},
    };
    for (const Case& c : cases) {
        PageLayout layout;
        layout.LayOutPages(pages, c.mode, c.zoom, viewport);
        EXPECT_DOUBLE_EQ(layout.EffectiveZoom(), c.expected) << "mode " << c.mode << " zoom " << c.zoom;
    }

    PageLayout layout;
    layout.LayOutPages(pages, PageLayout::Zoom, 1.0, viewport);
    EXPECT_EQ(layout.PageRect(0), QRect(M, M, 400, 600));
    // The second page is 200 pixels wide in a column of 400, so it is moved right by (400 - 200) /
    // 2 = 100.
    EXPECT_EQ(layout.PageRect(1), QRect(M + 100, 2 * M + 600, 200, 600));  // centred
    // Three margins in height: above the first page, between the two, and below the last.
    EXPECT_EQ(layout.DocumentSize(), QSize(400 + 2 * M, 1200 + 3 * M));
    // The scale is in pixels per point, 96 / 72 at 100 %, and so differs from EffectiveZoom, which
    // is 1.0 here.
    EXPECT_NEAR(layout.PageScale(0), 4.0 / 3.0, 1e-9);
}

TEST(PageLayoutTest, NarrowDocumentIsCentredInTheViewport)
{
    PageLayout layout;
    layout.LayOutPages({{75, 75}}, PageLayout::Zoom, 1.0, QSize(500, 500));
    EXPECT_EQ(layout.DocumentSize(), QSize(100 + 2 * M, 100 + 2 * M));
    // DocumentSize is the pages with their margins; ContentSize grows to the viewport when that is
    // larger, and pages are centred in it: (500 - 100) / 2 = 200.
    EXPECT_EQ(layout.ContentSize(), QSize(500, 500));
    EXPECT_EQ(layout.PageRect(0).left(), 200);
}

TEST(PageLayoutTest, PageAtAndMostVisiblePage)
{
    PageLayout layout;
    layout.LayOutPages({{75, 75}, {75, 75}, {75, 75}}, PageLayout::Zoom, 1.0, QSize(120, 100));
    // Pages are 100 px high at y = 10, 120, 230.
    EXPECT_EQ(layout.PageAt(QPoint(50, 10)), 0);
    EXPECT_EQ(layout.PageAt(QPoint(50, 115)), -1);  // the gap
    // The last row of page 2, which covers 230 to 329.
    EXPECT_EQ(layout.PageAt(QPoint(50, 329)), 2);
    EXPECT_EQ(layout.PageAt(QPoint(50, 400)), -1);
    EXPECT_EQ(layout.MostVisiblePage(QRect(0, 0, 120, 100)), 0);
    EXPECT_EQ(layout.MostVisiblePage(QRect(0, 160, 120, 100)), 1);  // 60 px of page 1, 30 of page 2
    // The rectangle lies wholly below the document, which ends at 340, so no page has a visible
    // part.
    EXPECT_EQ(layout.MostVisiblePage(QRect(0, 1000, 120, 100)), -1);
}

TEST(PageLayoutTest, ExtentsInThousandsGiveThePixelsBackWhenTruncated)
{
    int wrong = 0;
    for (int pixels = 0; pixels <= 200000; ++pixels) {
        const double value = PageLayout::InThousands(pixels);
        // A plain division would not do: 1005 / 1000.0 is stored slightly below 1.005, and times
        // 1000 it gives 1004.9999999999999, which the cast cuts to 1004. InThousands must return a
        // value that survives this, yet stays within 1e-12 of the true quotient.
        if (static_cast<int>(value * 1000) != pixels) ++wrong;
        EXPECT_NEAR(value, pixels / 1000.0, 1e-12);
    }
    EXPECT_EQ(wrong, 0);
}

TEST(PageLayoutTest, ThumbnailsFillRowsAndAnswerOnlyInsideCells)
{
    constexpr int cellW = PageLayout::kThumbWidth + PageLayout::kThumbSpacing;
    constexpr int cellH = PageLayout::kThumbHeight + PageLayout::kLabelHeight + PageLayout::kThumbSpacing;
    PageLayout layout;
    const std::vector<QSizeF> pages(7, QSizeF(200, 300));
    // Exactly wide enough for three columns: one spacing at the left edge, then three cells that
    // each bring the spacing to their right. Seven pages make rows of 3, 3 and 1.
    layout.LayOutThumbnails(pages, QSize(3 * cellW + PageLayout::kThumbSpacing, 400));
    // Three to a row, three rows.
    EXPECT_EQ(layout.CellRect(3).top(), layout.CellRect(0).top() + cellH);
    EXPECT_EQ(layout.CellRect(3).left(), layout.CellRect(0).left());
    EXPECT_EQ(layout.DocumentSize().height(), 3 * cellH + PageLayout::kThumbSpacing);
    // A portrait page fills the box's height.
    EXPECT_EQ(layout.PageRect(0).height(), PageLayout::kThumbHeight);
    // The proportions 200 : 300 are kept, so the width is two thirds of the height.
    EXPECT_EQ(layout.PageRect(0).width(), 100);

    const QRect second = layout.CellRect(1);
    EXPECT_EQ(layout.PageAt(second.center()), 1);
    EXPECT_EQ(layout.PageAt(QPoint(second.left() - 2, second.center().y())), -1);  // between cells
    EXPECT_EQ(layout.PageAt(QPoint(second.center().x(), second.bottom() + 2)), -1);
    EXPECT_EQ(layout.PageAt(layout.CellRect(6).center()), 6);
    // Third column, third row: the grid has a place there, but the last page has index 6.
    EXPECT_EQ(layout.PageAt(QPoint(layout.CellRect(2).center().x(), layout.CellRect(6).center().y())), -1);  // no page 8

    // Too narrow for one cell: still one column.
    layout.LayOutThumbnails(pages, QSize(50, 400));
    EXPECT_EQ(layout.CellRect(1).top(), layout.CellRect(0).top() + cellH);
}

}  // namespace

TEST(PageLayoutTest, ImpossiblePageSizesStayInsideTheCoordinateRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<QSizeF> crafted{{1e30, 1e30}, {inf, -5}, {nan, nan}, {2e9, 3e9}, {300, 450}};
    // At 100 % one such page is about 1.3e9 pixels high, so two already pass the int maximum of
    // 2,147,483,647, and here there are 5000 at the largest zoom.
    std::vector<QSizeF> many(5000, QSizeF(1e9, 1e9));
    for (const auto& pages : {crafted, many}) {
        for (int mode : {PageLayout::Zoom, PageLayout::FitWidth, PageLayout::FitPage}) {
            PageLayout layout;
            layout.LayOutPages(pages, mode, PageLayout::kMaxZoom, QSize(800, 600));
            // A page of impossible size still keeps its place, so indexes go on matching the
            // source's page numbers.
            ASSERT_EQ(layout.Count(), static_cast<int>(pages.size()));
            EXPECT_GT(layout.DocumentSize().height(), 0) << mode;
            EXPECT_GT(layout.DocumentSize().width(), 0) << mode;
            int previousBottom = 0;
            for (int i = 0; i < layout.Count(); ++i) {
                const QRect r = layout.PageRect(i);
                EXPECT_GE(r.width(), 1);
                EXPECT_GE(r.left(), 0);
                // An overflowing sum would wrap to a negative or smaller top and fail here.
                // Starting from 0, the check also demands space above the first page.
                EXPECT_GT(r.top(), previousBottom);  // the column keeps going down
                previousBottom = r.bottom();
                EXPECT_TRUE(std::isfinite(layout.PageScale(i)));
            }
            EXPECT_LE(previousBottom, layout.DocumentSize().height());
        }
        PageLayout thumbs;
        thumbs.LayOutThumbnails(pages, QSize(800, 600));
        // The grid has to hold for the same sizes: a thumbnail may not spill out of its cell.
        for (int i = 0; i < thumbs.Count(); ++i) EXPECT_TRUE(thumbs.CellRect(i).contains(thumbs.PageRect(i)));
    }
}
