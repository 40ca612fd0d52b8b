/*
 * Checks the scrolling document view: wheel steps, wrap-around, dragging, documents without text,
 * and the loss of the parent window. The tests write small RTF files, start the view with Execute
 * and then call TimerEvent and the mouse handlers directly, so no test waits for a real timer.
 * ScrollPos is the offset of the text: minus the view height puts the text just below the bottom
 * edge. The main function at the end creates the QApplication the widgets need.
 */
#include "Externals/Subprojects/YOXComponents/YOXDocumentView.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {
// Writes the body as a minimal RTF document and returns its path, under TMPDIR or else /tmp. A
// file of the same name is overwritten. The temporary stream closes at the end of its statement,
// so the file is complete on return.
std::string WriteRtf(const std::string& name, const std::string& body)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp ? tmp : "/tmp") + "/" + name;
    std::ofstream(path) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Sans;}}\\f0 " << body << "}";
    return path;
}

// Thirty paragraphs make the text taller than the 100 pixel view, which the scrolling test
// asserts.
std::string Credits()
{
    std::string body;
    for (int i = 0; i < 30; ++i) body += "Line number " + std::to_string(i) + " of the credits\\par ";
    return WriteRtf("credits.rtf", body);
}
}  // namespace

TEST(DocumentView, WheelStepsStopAtZeroSwallowANotchAndClamp)
{
    // A step that reaches zero stops there and the next one is swallowed: from 1, three steps down
    // give 0, 0, -1. A speed set to 0 directly swallows nothing, as the last two rows show.
    struct Case {
        int speed, maxStep;
        std::vector<double> steps;
        std::vector<int> speeds;
    } cases[] = {
        {1, 30, {-1, -1, -1}, {0, 0, -1}},
        {-1, 30, {1, 1, 1}, {0, 0, 1}},
        {29, 30, {1, 1, -1}, {30, 30, 29}},
        {-29, 30, {-1, -1}, {-30, -30}},
        {5, 30, {1, 1}, {6, 7}},
        {0, 1, {1}, {1}},    // from a standstill upwards the clamp goes upwards
        {0, 1, {-1}, {-1}},
    };
    for (const Case& c : cases) {
        // A new view for each case, because the swallowed notch depends on the steps before it.
        TYOXDocumentView view(nullptr);
        view.SetMaxStep(c.maxStep);
        view.SetScrollSpeed(c.speed);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            view.UpdateScrollSpeed(c.steps[i]);
            EXPECT_EQ(view.ScrollSpeed(), c.speeds[i]) << "from " << c.speed << " step " << i;
        }
    }
    TYOXDocumentView view(nullptr);
    view.SetMaxStep(0);
    view.SetHideDelay(-1);
    EXPECT_EQ(view.MaxStep(), 30);
    EXPECT_EQ(view.HideDelay(), 0);
    view.UpdateScrollSpeedOnMouseWheel(120);  // not running: no change
    EXPECT_EQ(view.ScrollSpeed(), 5);
}

TEST(DocumentView, ScrollsTheDocumentAndWrapsAround)
{
    TYOXDocumentView view(nullptr);
    view.Widget()->resize(200, 100);
    view.FileName = Credits();
    view.SetScrollSpeed(16);
    view.Execute();
    ASSERT_TRUE(view.Running());
    const int textHeight = view.TextHeight();
    ASSERT_GT(textHeight, 100);
    EXPECT_DOUBLE_EQ(view.ScrollPos(), -100);  // enters from the bottom edge

    // 0.4 px per tick: a new frame only when the whole pixel changes.
    view.SetScrollPos(0);
    int frames = 0;
    for (int i = 0; i < 10; ++i) {
        // The cache key of a QImage changes when the image is replaced or modified, so it reveals
        // a new frame without comparing pixels.
        const qint64 key = view.Frame().cacheKey();
        view.TimerEvent();
        if (view.Frame().cacheKey() != key) ++frames;
    }
    EXPECT_NEAR(view.ScrollPos(), 4, 1e-9);
    // Ten ticks cover 4 pixels. The range leaves room for rounding, as ten additions of 0.4 may
    // end just below 4.
    EXPECT_GE(frames, 3);  // every 2 or 3 ticks
    EXPECT_LE(frames, 5);

    // Text is visible over the background once it is in view.
    view.SetScrollPos(0);
    view.TimerEvent();
    const QImage frame = view.Frame();
    bool dark = false;
    for (int y = 0; y < frame.height() && !dark; ++y)
        for (int x = 0; x < frame.width() && !dark; ++x) dark = qGray(frame.pixel(x, y)) < 128;
    EXPECT_TRUE(dark);

    view.SetScrollPos(textHeight);
    view.TimerEvent();
    EXPECT_DOUBLE_EQ(view.ScrollPos(), -100);  // past the end: from the bottom again
    view.SetScrollSpeed(-16);
    // One tick back is 0.4, giving -100.2, which lies beyond the start at -100.
    view.SetScrollPos(-99.8);
    view.TimerEvent();
    EXPECT_DOUBLE_EQ(view.ScrollPos(), textHeight);  // backwards past the start: to the end
}

TEST(DocumentView, DraggingMovesTheTextAndSetsTheDirection)
{
    TYOXDocumentView view(nullptr);
    view.Widget()->resize(200, 100);
    view.FileName = Credits();
    view.SetScrollSpeed(10);
    view.Execute();
    view.SetScrollPos(50);
    view.MouseDown(Qt::LeftButton, 20);
    EXPECT_FALSE(view.Running());
    view.MouseMove(35);  // the mouse goes down: the text follows it
    // Pressed at 20 with position 50 and moved to 35: 50 - (35 - 20) = 35.
    EXPECT_DOUBLE_EQ(view.ScrollPos(), 35);
    view.MouseUp(Qt::LeftButton);
    EXPECT_TRUE(view.Running());
    // The drag lowered the position, so the speed keeps its size and turns negative.
    EXPECT_EQ(view.ScrollSpeed(), -10);

    // A press on a stopped view neither starts it nor keeps the drag from moving the text.
    view.Stop();
    view.MouseDown(Qt::LeftButton, 10);
    EXPECT_FALSE(view.Running());
    view.MouseMove(5);
    EXPECT_DOUBLE_EQ(view.ScrollPos(), 35 + 10 - 5);
    view.MouseUp(Qt::LeftButton);
    EXPECT_FALSE(view.Running());
    // The upward drag turns the direction forward again even though the view stays stopped.
    EXPECT_EQ(view.ScrollSpeed(), 10);
}

TEST(DocumentView, MissingOrEmptyDocumentsScrollNothing)
{
    TYOXDocumentView view(nullptr);
    view.Widget()->resize(200, 100);
    view.FileName = "/nonexistent/credits.rtf";
    // A value other than 0, so that an unwanted reset by Execute would show.
    view.SetScrollPos(7);
    view.Execute();
    EXPECT_EQ(view.TextHeight(), 0);
    EXPECT_DOUBLE_EQ(view.ScrollPos(), 7);  // unchanged
    view.TimerEvent();
    EXPECT_FALSE(view.Running());

    TYOXDocumentView empty(nullptr);
    empty.Widget()->resize(200, 100);
    empty.FileName = WriteRtf("empty.rtf", "");
    empty.Execute();
    EXPECT_EQ(empty.TextHeight(), 0);
    empty.TimerEvent();
    EXPECT_FALSE(empty.Running());
    EXPECT_TRUE(empty.Frame().isNull());
}

TEST(DocumentView, TheParentWindowMayGoFirst)
{
    auto* parent = new QWidget;
    TYOXDocumentView view(nullptr, parent);
    // Qt deletes child widgets with their parent, so the view must drop its pointer and not delete
    // the widget again in its destructor.
    delete parent;
    EXPECT_EQ(view.Widget(), nullptr);
}

int main(int argc, char** argv)
{
    // Must exist before any widget is created, and one instance serves all tests.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
