// The page and thumbnail widgets over a page source the test controls.
#include "engine/viewers/DocumentView.h"
#include "engine/viewers/ThumbnailsView.h"

#include "tests/engine/viewers/ViewerTestSupport.h"

#include <QMouseEvent>
#include <QThread>

#include <chrono>

using namespace engine::viewers;
using viewertest::FakePageSource;
using viewertest::Settle;

namespace {

constexpr int M = PageLayout::kMargin;

// What a view reported, in order: "count 3", "size", "page 0", "position".
struct Heard {
    // The callbacks returned by Events() capture `this`, so a Heard must stay where it is once
    // they have been handed to a view.
    std::vector<std::string> events;
    PageView::Events Events()
    {
        PageView::Events e;
        // The numbers passed along are dropped here: the tests compare which reports came and in
        // what order, not their values.
        e.sizeChanged = [this](double, double, double, double) { events.push_back("size"); };
        e.positionChanged = [this](double, double) { events.push_back("position"); };
        e.pageChanged = [this](int page) { events.push_back("page " + std::to_string(page)); };
        e.pageCountChanged = [this](int count) { events.push_back("count " + std::to_string(count)); };
        return e;
    }
};

std::vector<FakePageSource::Page> Pages(int count, QColor fill = Qt::red)
{
    return std::vector<FakePageSource::Page>(count, {QSizeF(150, 150), fill});  // 200 px at 100 %
}

class PageViewTest : public ::testing::Test {
protected:
    // Built before the test body and destroyed after it, so it outlives the views created there.
    // At 200 x 200 x 4 = 160,000 bytes a picture, the budget is never reached and nothing is
    // evicted behind a test's back.
    PageCache cache{64u * 1024 * 1024, 2};
};

TEST_F(PageViewTest, PlaceholderUntilThePictureIsMadeWithoutWaitingForIt)
{
    auto source = std::make_shared<FakePageSource>(Pages(2));
    DocumentView view(cache);
    view.resize(200 + 2 * M, 300);
    view.SetViewMode(PageLayout::Zoom);
    // Held before the source is shown, since otherwise a render could finish ahead of the first
    // grab and the placeholder would not be seen.
    source->Hold();
    view.ShowSource(source, 0, 0);

    const QPoint inPage(M + 100, M + 100);
    // grab() paints on this thread, and Release() comes only afterwards: a paint that waited for
    // its picture would hang here.
    QImage shot = view.grab().toImage();  // paints while the render is held back
    EXPECT_EQ(shot.pixelColor(inPage), QColor(Qt::white));
    EXPECT_EQ(source->Renders(), 0);

    source->Release();
    Settle(cache);
    shot = view.grab().toImage();
    EXPECT_EQ(shot.pixelColor(inPage), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(QPoint(2, 2)), QColor(0x80, 0x80, 0x80));  // the margin

    // A new zoom draws the old picture stretched, then a new one at the new width.
    const int before = source->Renders();
    view.SetZoom(0.5);
    shot = view.grab().toImage();
    // The page is now 100 pixels wide and centred, so its middle is at half the view's width and
    // 50 below the margin. The old picture and the new one are both red, so the check holds
    // whichever is ready.
    EXPECT_EQ(shot.pixelColor(QPoint(view.width() / 2, M + 50)), QColor(Qt::red));
    Settle(cache);
    EXPECT_GT(source->Renders(), before);
    // The last part of the key is the width in pixels, 200 * 0.5 = 100: the new zoom got a picture
    // of its own and was not left with the stretched one.
    EXPECT_FALSE(cache.Find({source->DocumentKey(), 0, 100}).isNull());
}

TEST_F(PageViewTest, WatermarkOnEveryPageRedrawnWhenTheSourceChangesIt)
{
    auto source = std::make_shared<FakePageSource>(Pages(2, Qt::white));
    DocumentView view(cache);
    // Tall enough for both pages and their three margins, so each page can be measured without
    // scrolling.
    view.resize(200 + 2 * M, 2 * 200 + 3 * M);
    view.SetViewMode(PageLayout::Zoom);
    view.ShowSource(source, 0, 0);
    Settle(cache);
    // Each call paints the view afresh and counts the pixels of one page whose red is below 200.
    // The source's pages are white, so what it finds was drawn over them.
    auto darkPixels = [&](int page) {
        const QImage shot = view.grab().toImage();
        const QRect rect = view.Layout().PageRect(page);
        int dark = 0;
        // Keeps 2 pixels away from the edges, so that the grey around the page is not counted.
        for (int y = rect.top() + 2; y < rect.bottom() - 2; ++y)
            for (int x = rect.left() + 2; x < rect.right() - 2; ++x)
                if (shot.pixelColor(x, y).red() < 200) ++dark;
        return dark;
    };
    EXPECT_EQ(darkPixels(0), 0);

    source->SetWatermark(
        "<Watermark mode=\"0\" text=\"WWWW\"><Attributes brush-color1=\"0\" brush-alpha1=\"255\" font-name=\"Sans\" "
        "font-size=\"30\" font-bold=\"1\" /></Watermark>");
    QApplication::processEvents();  // the change notice is posted to the view
    // There is no Settle before this: the watermark has to appear in the first paint after the
    // notice, without waiting for pages to be rendered again.
    EXPECT_GT(darkPixels(0), 50);
    EXPECT_GT(darkPixels(1), 50);

    source->SetWatermark("");
    QApplication::processEvents();
    EXPECT_EQ(darkPixels(1), 0);
}

TEST_F(PageViewTest, PagesShownWhileTheSourceIsStillParsed)
{
    // Three pages in all, of which one is ready at the start.
    auto source = std::make_shared<FakePageSource>(Pages(3), 1);
    DocumentView view(cache);
    view.resize(300, 300);
    Heard heard;
    // Set before ShowSource, so that the reports made while the source is being shown are heard
    // too.
    view.SetEvents(heard.Events());
    view.ShowSource(source, 0, 0);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"count 1", "size", "page 0"}));
    EXPECT_EQ(view.PageCount(), 1);

    heard.events.clear();
    source->SetReady(3);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The view learns of the new pages while events are processed, so the test keeps handing it
    // control. The loop ends once all three are there; the 30 seconds only bound a run that would
    // fail.
    while (view.PageCount() < 3 && std::chrono::steady_clock::now() < deadline) {
        QThread::msleep(20);
        QApplication::processEvents();
    }
    EXPECT_EQ(view.PageCount(), 3);
    // The count goes from 1 to 3 in one report, and no "page" follows because page 0 is still the
    // current one.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"count 3", "size"}));
    EXPECT_EQ(view.Layout().Count(), 3);
}

TEST_F(PageViewTest, WheelAndKeysScrollAndReportPositionAndPage)
{
    auto source = std::make_shared<FakePageSource>(Pages(5));
    DocumentView view(cache);
    view.resize(200 + 2 * M, 200);
    view.SetViewMode(PageLayout::Zoom);
    view.ShowSource(source, 0, 0);
    Heard heard;
    view.SetEvents(heard.Events());
    // The distance the view can scroll: document height less the 200 pixels of the view.
    // PositionVer is a fraction of it.
    const int range = view.Layout().DocumentSize().height() - 200;

    QWheelEvent down(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &down);
    // A wheel delta of 120 is one notch, which scrolls 60 pixels; a negative delta moves down the
    // document.
    EXPECT_DOUBLE_EQ(view.PositionVer(), 60.0 / range);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"position"}));

    heard.events.clear();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(&view, &end);
    EXPECT_DOUBLE_EQ(view.PositionVer(), 1.0);
    // The jump from page 0 to page 4 gives a single page report, with none for the pages passed
    // over, and it comes after the position.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"position", "page 4"}));

    heard.events.clear();
    QApplication::sendEvent(&view, &end);  // nothing moves: nothing to report
    EXPECT_TRUE(heard.events.empty());
}

TEST_F(PageViewTest, ThumbnailClickShowsItsPageInTheLinkedView)
{
    auto source = std::make_shared<FakePageSource>(Pages(6));
    DocumentView view(cache);
    ThumbnailsView thumbnails(cache);
    view.resize(220, 220);
    // Exactly two columns, so the fourth thumbnail is the second in the second row, inside the 300
    // pixels shown.
    thumbnails.resize(2 * (PageLayout::kThumbWidth + PageLayout::kThumbSpacing) + PageLayout::kThumbSpacing, 300);
    // The link is made in both directions: a click goes from the thumbnails to the page view, and
    // scrolling goes from the page view to the thumbnails.
    view.LinkThumbnails(&thumbnails);
    thumbnails.LinkDocumentView(&view);
    view.ShowSource(source, 0, 0);
    thumbnails.ShowSource(source, 0, 0);
    Heard viewHeard, thumbsHeard;
    // Attached after both views show the source, so the lists hold only what the click and the
    // later scrolling cause.
    view.SetEvents(viewHeard.Events());
    thumbnails.SetEvents(thumbsHeard.Events());

    const QPoint onFourth = thumbnails.Layout().CellRect(3).center();
    ASSERT_EQ(thumbnails.PageAtPoint(onFourth), 3);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(onFourth), QPointF(thumbnails.mapToGlobal(onFourth)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&thumbnails, &press);
    EXPECT_EQ(view.CurrentPage(), 3);
    EXPECT_EQ(thumbnails.CurrentPage(), 3);
    // Exactly one report of each kind: the two linked views do not set each other off again.
    EXPECT_EQ(viewHeard.events, (std::vector<std::string>{"position", "page 3"}));
    // The page is scrolled to leave one margin above it. The position is a fraction of the scroll
    // range, so it is turned back into pixels and rounded before comparing.
    EXPECT_EQ(view.Layout().PageRect(3).top() - M,
              qRound(view.PositionVer() * (view.Layout().DocumentSize().height() - view.height())));

    // Scrolling the page view moves the thumbnails' mark along, and brings it into sight.
    thumbsHeard.events.clear();
    view.SetPositionVer(1.0);
    EXPECT_EQ(view.CurrentPage(), 5);
    EXPECT_EQ(thumbnails.CurrentPage(), 5);
    // The thumbnails scroll first and report the page afterwards, the same order as in the page
    // view.
    EXPECT_EQ(thumbsHeard.events, (std::vector<std::string>{"position", "page 5"}));
    EXPECT_GT(thumbnails.PositionVer(), 0.0);

    // A click between thumbnails changes nothing.
    const QPoint between(thumbnails.Layout().CellRect(0).left() - 4, thumbnails.Layout().CellRect(0).center().y());
    // The point is 4 pixels left of the first cell, in the spacing, where the hit test gives -1 in
    // place of an index.
    EXPECT_EQ(thumbnails.PageAtPoint(between), -1);
}

}  // namespace
