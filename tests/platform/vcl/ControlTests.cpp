// The control model: input reaches the handlers with the class library's meaning, painting
// goes through the off-screen buffer, and the in-process drag drops on the control under the
// mouse.
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/CustomControl.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Timer.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Overrides the control's input, paint and drag hooks and writes each input or drag call as a
// short string, so a test can compare the whole sequence at once. Buttons, shift sets and drag
// states appear as their numeric values.
class Recorder : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<std::string> log;
    bool keepTab = false;
    int paints = 0;
    int created = 0;

protected:
    void CreateWnd() override { ++created; }
    void Paint() override
    {
        ++paints;
        Canvas()->Brush()->Color = clRed;
        // Covers only a corner, so the control's own colour stays visible around it.
        Canvas()->FillRect(TRect(0, 0, 10, 10));
    }
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override
    {
        log.push_back("down " + std::to_string(b) + " " + std::to_string(s.Bits()) + " " + std::to_string(x) + "," + std::to_string(y));
        // The base call fires OnMouseDown, which the drag test needs to start its drag.
        TCustomControl::MouseDown(b, s, x, y);
    }
    void MouseUp(TMouseButton b, TShiftState, int x, int y) override
    {
        log.push_back("up " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void Click() override { log.push_back("click"); }
    void MouseWheelHandler(TShiftState, int delta, TPoint) override { log.push_back("wheel " + std::to_string(delta)); }
    // Returning true claims the key for the control before the form uses it for navigation; only
    // Tab is ever claimed, and only on request.
    bool CNKeyDown(WORD& key, TShiftState) override { return key == VK_TAB && keepTab; }
    void KeyDown(WORD& key, TShiftState s) override
    {
        log.push_back("key " + std::to_string(key) + (s.Contains(ssCtrl) ? " ctrl" : ""));
    }
    void DragOver(TControl* source, int x, int y, TDragState st, bool& accept) override
    {
        // Accepts only the part from x = 50 rightwards, so one target can serve for both an
        // accepted and a refused drop.
        accept = x >= 50;
        log.push_back("over " + std::to_string(st));
        (void)source;
        (void)y;
    }
    void DragDrop(TControl*, int x, int y) override { log.push_back("drop " + std::to_string(x) + "," + std::to_string(y)); }
    // The target is null when the drag ended without a drop.
    void DoEndDrag(TControl* target, int, int) override { log.push_back(target ? "end on target" : "end nowhere"); }
};

// The tests declare it before the controls placed in it, so the controls are destroyed first and
// the parent widget last.
struct Window {
    QWidget top;
    Window() { top.resize(400, 200); }
};

TEST(ControlModel, MouseReachesHandlersWithButtonShiftAndClientPoint)
{
    Window w;
    Recorder c(nullptr, &w.top);
    c.SetBounds(10, 20, 100, 50);
    // The window hook has run once already, before the parent is shown.
    EXPECT_EQ(c.created, 1);
    w.top.show();
    QTest::mousePress(c.Widget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 6));
    QTest::mouseRelease(c.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(7, 8));
    QTest::mousePress(c.Widget(), Qt::RightButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseRelease(c.Widget(), Qt::RightButton, Qt::NoModifier, QPoint(1, 1));
    // The state of a press includes the button being pressed, not just the modifier keys.
    const TShiftState shiftLeft{ssShift, ssLeft};
    ASSERT_EQ(c.log.size(), 5u);
    // The point is relative to the control: its offset of (10, 20) in the window does not appear.
    EXPECT_EQ(c.log[0], "down 0 " + std::to_string(shiftLeft.Bits()) + " 5,6");
    EXPECT_EQ(c.log[1], "up 0 7,8");
    EXPECT_EQ(c.log[2], "click");  // left release inside after a left press
    EXPECT_EQ(c.log[3], "down 1 " + std::to_string(TShiftState{ssRight}.Bits()) + " 1,1");
    EXPECT_EQ(c.log[4], "up 1 1,1");  // no click for the right button
}

TEST(ControlModel, KeptTabStaysInTheControlAndWheelArrives)
{
    Window w;
    Recorder c(nullptr, &w.top);
    c.SetBounds(0, 0, 100, 50);
    w.top.show();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // Sent straight to the widget, so the test does not depend on which window has the focus.
    QApplication::sendEvent(c.Widget(), &tab);
    EXPECT_TRUE(c.log.empty());  // Tab is the form's unless the control keeps it
    c.keepTab = true;
    QApplication::sendEvent(c.Widget(), &tab);
    QKeyEvent ctrlRight(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
    QApplication::sendEvent(c.Widget(), &ctrlRight);
    // An angle delta of 120 is one notch of a common wheel; the sign has to reach the handler
    // unchanged.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(c.Widget(), &wheel);
    // 9 is the code of Tab and 39 that of the right arrow. The first Tab left no entry, so just
    // one appears.
    EXPECT_EQ(c.log, (std::vector<std::string>{"key 9", "key 39 ctrl", "wheel -120"}));
}

TEST(ControlModel, PaintDrawsThroughTheBufferOverTheControlColour)
{
    Recorder c(nullptr);
    c.SetBounds(0, 0, 40, 20);
    c.SetColor(clBlue);
    // grab() renders the widget without showing it and may paint more than once, hence the check
    // for at least one paint.
    QImage image = c.Widget()->grab().toImage();
    EXPECT_GE(c.paints, 1);
    // (2, 2) lies inside the 10x10 red square and (30, 15) outside it, where the background must
    // show.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(30, 15), QColor(Qt::blue));
}

TEST(ControlModel, DragDropsOnTheAcceptingControlUnderTheMouse)
{
    Window w;
    Recorder source(nullptr, &w.top), target(nullptr, &w.top);
    source.SetBounds(0, 0, 100, 100);
    target.SetBounds(200, 0, 100, 100);
    // With false the drag does not begin at once but waits until the mouse has moved past the
    // threshold of 5; the move to (12, 12) is only 2 each way.
    source.OnMouseDown = [&](TControl*, TMouseButton, TShiftState, int, int) { source.BeginDrag(false, 5); };
    w.top.show();
    QTest::mousePress(source.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(source.Widget(), QPoint(12, 12));  // within the threshold
    EXPECT_FALSE(source.Dragging());
    // Moves keep going to the source, in its own coordinates. The target starts at x = 200, so 260
    // is 60 inside it, which it accepts.
    QTest::mouseMove(source.Widget(), QPoint(260, 30));  // target point (60, 30)
    EXPECT_TRUE(source.Dragging());
    QTest::mouseRelease(source.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(260, 30));
    EXPECT_FALSE(source.Dragging());
    EXPECT_EQ(target.log, (std::vector<std::string>{"over 0", "drop 60,30"}));
    ASSERT_FALSE(source.log.empty());
    EXPECT_EQ(source.log.back(), "end on target");

    // Refused where the target does not accept: the drag ends on nothing.
    source.log.clear();
    // Both logs start empty again, so the comparisons below see the second drag alone.
    target.log.clear();
    QTest::mousePress(source.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // 220 - 200 = 20 is below the 50 the target asks for, so it is asked once but gets no drop.
    QTest::mouseMove(source.Widget(), QPoint(220, 30));
    QTest::mouseRelease(source.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(220, 30));
    EXPECT_EQ(target.log, (std::vector<std::string>{"over 0"}));
    EXPECT_EQ(source.log.back(), "end nowhere");
}

TEST(ImageList, DrawsScaledPicturesAndTellsLinksOfItsEnd)
{
    // On the heap, so it can be deleted while the link registered with it is still alive.
    auto* list = new TImageList(nullptr);
    list->SetSize(4, 4);
    QImage green(8, 8, QImage::Format_ARGB32);
    green.fill(Qt::green);
    EXPECT_EQ(list->Add(green), 0);
    TBitmap bmp(10, 10, pf32bit);
    list->Draw(bmp.Canvas(), 2, 2, 0);
    list->Draw(bmp.Canvas(), 2, 2, 5);  // out of range: nothing
    // The 8x8 picture is shrunk to the list's 4x4 and drawn at (2, 2), covering 2 to 5 each way;
    // (6, 6) is just outside and keeps the bitmap's white.
    EXPECT_EQ(bmp.Canvas()->Pixel(3, 3), clLime);
    EXPECT_EQ(bmp.Canvas()->Pixel(6, 6), clWhite);

    TChangeLink link;
    int changes = 0, freed = 0;
    link.OnChange = [&](TChangeLink*) { ++changes; };
    link.OnFree = [&](TChangeLink*) { ++freed; };
    // Registered after the first Add, so only the second one counts as a change.
    list->RegisterChanges(&link);
    list->Add(green);
    EXPECT_EQ(changes, 1);
    delete list;
    EXPECT_EQ(freed, 1);
    // The link outlives the list, so its pointer must be cleared and not left on a destroyed
    // object.
    EXPECT_EQ(link.Sender, nullptr);
}

TEST(Timer, TicksOnTheOwnerThreadWhileEnabled)
{
    TTimer timer(nullptr);
    timer.SetInterval(10);
    int ticks = 0;
    timer.OnTimer = [&](TComponent*) {
        // Switches the timer off from inside its own third tick; no tick already queued may arrive
        // after that.
        if (++ticks == 3) timer.SetEnabled(false);
    };
    // Keeps events running while it waits, which is what lets the ticks arrive on this thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks == 3; }, 30000));
    EXPECT_FALSE(timer.Enabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 3);
}

}  // namespace

int main(int argc, char** argv)
{
    // Widgets need an application object before the first of them is built, so one is made here
    // for all the tests of this program.
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
