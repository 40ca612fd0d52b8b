/*
 * Tests small controls placed inside a host: how their rectangle is worked out, how the layouts
 * pass mouse input on to them, and how a button draws. The host answers which layout lies under a
 * point; the layouts then pick a control, tell it of enter, leave, move and press, and ask the
 * host for mouse capture when a control wants it. Logs on the host and on the controls record the
 * order of these calls, which is what most mouse tests compare. The drawing tests read single
 * pixels of a bitmap, with and without a skin built in memory. The rest covers shared graphics and
 * their sizes.
 */
#include "SkinFixture.h"
#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/draw/JuvGraphicContainer.h"
#include "itemview/draw/JuvSkinPainter.h"
#include "itemview/subcontrols/JuvScButton.h"
#include "itemview/subcontrols/JuvScLayouts.h"
#include "platform/gdiplus/GdiplusBitmap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(SubControlPlacement, AnchorsOffsetsSizesAndPercentages)
{
    struct Case {
        const char* name;
        JuvScAnchors anchors;
        // The first four are offsets from the edges. A negative width is a percentage of the
        // bounds: -50 of 200 gives 100.
        int left, top, right, bottom, width, height;
        TRect bounds;
        TRect expected;
    };
    // Without an anchor on an axis the control is centred there, rounding down: (101 - 20) / 2 =
    // 40. Anchored at the right with offset 5 it ends at 200 - 5 = 195 and starts 20 before.
    // Anchored at both edges, the size is ignored and the offsets alone decide. Results never
    // leave the bounds, and bounds without height give an empty rectangle at the origin.
    const Case cases[] = {
        {"centred", 0, 0, 0, 0, 0, 20, 20, {0, 0, 101, 101}, {40, 40, 60, 60}},
        {"half the width", akScLeft | akScTop, 0, 0, 0, 0, -50, 10, {0, 0, 200, 50}, {0, 0, 100, 10}},
        {"a third of 100", akScLeft | akScTop, 0, 0, 0, 0, -33, 10, {0, 0, 100, 50}, {0, 0, 33, 10}},
        {"right anchored", akScRight, 0, 0, 5, 0, 20, 20, {0, 0, 200, 30}, {175, 5, 195, 25}},
        {"both edges", akScLeft | akScRight | akScTop | akScBottom, 5, 2, 5, 2, 20, 20, {10, 10, 110, 40}, {15, 12, 105, 38}},
        {"offsets past the edges clamp", akScLeft | akScTop, 500, 500, 0, 0, 20, 20, {0, 0, 100, 50}, {100, 50, 100, 50}},
        {"too large clamps", 0, 0, 0, 0, 0, 300, 300, {0, 0, 100, 50}, {0, 0, 100, 50}},
        {"empty bounds", 0, 0, 0, 0, 0, 20, 20, {0, 0, 100, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        JuvSubControl control;
        control.Anchors = c.anchors;
        control.SetLeftOffset(c.left);
        control.SetTopOffset(c.top);
        control.SetRightOffset(c.right);
        control.SetBottomOffset(c.bottom);
        control.SetWidth(c.width);
        control.SetHeight(c.height);
        EXPECT_EQ(control.GetControlRect(c.bounds), c.expected) << c.name;
    }
}

namespace {

// One layout laid out in the rectangle `Area` wherever the point lies inside it.
struct FakeHost : JuvSubControlsOwner {
    void ScInvalidate() override { ++Invalidates; }
    // The right and bottom edges count as inside. The rectangle is written only on a hit;
    // otherwise -1 says that no layout is there.
    int ScGetActiveLayoutAt(TPoint pt, TRect& rect) override
    {
        if (pt.X < Area.Left || pt.X > Area.Right || pt.Y < Area.Top || pt.Y > Area.Bottom)
            return -1;
        rect = Area;
        return 0;
    }
    void ScSetCapture() override { Log.push_back("capture"); }
    void ScReleaseCapture() override { Log.push_back("release"); }
    void ScOnControlEvent(JuvScEventDescription* desc) override
    {
        // Indexed by the event's Kind, so these names must keep the order of that enumeration.
        // Events of other types are not logged.
        static const char* const kinds[] = {"down", "up", "move", "click", "dblclick", "enter", "leave"};
        if (auto* m = dynamic_cast<JuvScMouseEventDescription*>(desc))
            Log.push_back(kinds[m->Kind]);
    }
    void ScSetCursor() override { Log.push_back("cursor"); }

    TRect Area{0, 0, 100, 20};
    std::vector<std::string> Log;
    int Invalidates = 0;
};

// Writes calls down instead of acting on them. The log is a reference shared by the controls of a
// fixture, so it shows the order of calls between controls too.
struct LoggingControl : JuvSubControl {
    LoggingControl(std::string name, std::vector<std::string>& log, int left) : Name(std::move(name)), Log(log)
    {
        // Anchored on the left only, which leaves the control centred vertically in the area.
        Anchors = akScLeft;
        LeftOffset = left;
    }
    void MouseDown(TMouseButton, TShiftState, int, int) override { Log.push_back(Name + " down"); }
    void MouseMove(TShiftState, int x, int) override { Log.push_back(Name + " move " + std::to_string(x)); }
    void MouseUp(TMouseButton, TShiftState, int, int) override { Log.push_back(Name + " up"); }
    void MouseEnter(int, int) override { Log.push_back(Name + " enter"); }
    void MouseLeave() override { Log.push_back(Name + " leave"); }
    std::string Name;
    std::vector<std::string>& Log;
};

struct Layouts : ::testing::Test {
    // a at 0..20, b at 15..35 (overlapping a), c at 50..70.
    void SetUp() override
    {
        auto* layout = new JuvScLayout;
        a = new LoggingControl("a", log, 0);
        b = new LoggingControl("b", log, 15);
        c = new LoggingControl("c", log, 50);
        layout->Add(a);
        layout->Add(b);
        layout->Add(c);
        layouts.Add(layout);
    }
    // Comes before the layouts, which are given its address.
    FakeHost host;
    JuvScLayouts layouts{&host};
    std::vector<std::string> log;
    LoggingControl* a = nullptr;
    LoggingControl* b = nullptr;
    LoggingControl* c = nullptr;
};

}  // namespace

TEST_F(Layouts, TheFirstAddedWinsWhereControlsOverlap)
{
    // x 18 lies in both a and b, and a was added first; at 30 there is just b. Index 1 names a
    // layout that does not exist and gives null.
    EXPECT_EQ(layouts.GetSubControlAt(18, 5, 0, host.Area), a);
    EXPECT_EQ(layouts.GetSubControlAt(30, 5, 0, host.Area), b);
    EXPECT_EQ(layouts.GetSubControlAt(40, 5, 0, host.Area), nullptr);
    EXPECT_EQ(layouts.GetSubControlAt(18, 5, 1, host.Area), nullptr);
    EXPECT_EQ(layouts.GetSubControlAt(18, 5, 0, TRect(0, 0, 100, 0)), nullptr);  // no height: hidden
}

TEST_F(Layouts, APressWithoutCaptureIsNotRemembered)
{
    layouts.MouseMove({}, 5, 5);
    layouts.MouseDown(mbLeft, {}, 5, 5);
    // The control gets the press, but since it asked for no capture the layouts do not keep the
    // button as down. Being active depends on the mouse position alone here.
    EXPECT_FALSE(layouts.LeftDown);
    EXPECT_FALSE(a->IsLeftDown(a->GetControlRect(host.Area)));
    EXPECT_TRUE(a->IsActive(a->GetControlRect(host.Area)));
    EXPECT_THAT(log, ElementsAre("a enter", "a move 5", "a down"));
}

TEST_F(Layouts, ACaptureHoldsEnterLeaveAndMoveForTheCapturedControl)
{
    // With this set, a left press on the control takes the mouse capture, and later moves and
    // releases go to it wherever they happen.
    a->CaptureLeftButton = true;
    layouts.MouseMove({}, 5, 5);
    layouts.MouseDown(mbLeft, {}, 5, 5);
    log.clear();
    layouts.MouseMove({}, 55, 5);  // over c: c does not enter; a, the target, leaves and keeps the moves
    layouts.MouseUp(mbRight, {}, 55, 5);  // a right release does not end a left capture
    EXPECT_TRUE(layouts.Captured);
    EXPECT_FALSE(c->IsActive(c->GetControlRect(host.Area)));
    layouts.MouseUp(mbLeft, {}, 55, 5);
    EXPECT_FALSE(layouts.Captured);
    // Two releases reach the captured control, the right one and the left one, but only the left
    // ends the capture. The leave comes before the move that caused it.
    EXPECT_THAT(log, ElementsAre("a leave", "a move 55", "a up", "a up"));
    EXPECT_THAT(host.Log, ElementsAre("capture", "release"));
}

TEST_F(Layouts, LeavingTheHostForgetsMouseAndPresses)
{
    layouts.MouseMove({}, 55, 5);
    layouts.MouseLeave();
    // The point (-1, -1) stands for no mouse position, and the control under the mouse is told
    // that it was left.
    EXPECT_EQ(layouts.MousePoint, TPoint(-1, -1));
    EXPECT_THAT(log, ElementsAre("c enter", "c move 55", "c leave"));
    // Starts as true so that the last check proves the call resets it where no control lies. The
    // lookup uses the given point, so it works although the mouse has left.
    bool handled = true;
    c->SetCursor(crHSplit);
    EXPECT_EQ(layouts.GetCursorAt(55, 5, handled), crHSplit);
    EXPECT_TRUE(handled);
    EXPECT_EQ(layouts.GetCursorAt(40, 5, handled), crDefault);
    EXPECT_FALSE(handled);
}

namespace {

struct Button : ::testing::Test {
    void SetUp() override
    {
        button = new JuvScButton;
        // Both anchors are needed: with the left one alone the button would be centred vertically.
        button->Anchors = akScLeft | akScTop;  // at 0..20 x 0..20
        auto* layout = new JuvScLayout;
        layout->Add(button);
        layouts.Add(layout);
    }
    FakeHost host;
    JuvScLayouts layouts{&host};
    JuvScButton* button = nullptr;
};

}  // namespace

TEST_F(Button, AClickNeedsTheReleaseOverTheButton)
{
    layouts.MouseMove({}, 5, 5);
    layouts.MouseDown(mbLeft, {}, 5, 5);
    layouts.MouseMove({}, 60, 5);
    layouts.MouseUp(mbLeft, {}, 60, 5);
    // Capture is taken before the press is reported and released after the release is reported.
    // The button gets its up event at 60 but no click, as the mouse is no longer over it.
    EXPECT_THAT(host.Log, ElementsAre("enter", "move", "capture", "down", "leave", "move", "up", "release"));

    host.Log.clear();
    // A press does not move the remembered mouse position, so no enter is logged until the next
    // move. The click depends on where the mouse is at the release.
    layouts.MouseDown(mbLeft, {}, 5, 5);  // the mouse is at 60: not over it
    layouts.MouseMove({}, 8, 5);
    layouts.MouseUp(mbLeft, {}, 8, 5);
    EXPECT_THAT(host.Log, ElementsAre("capture", "down", "enter", "move", "up", "click", "release"));
}

TEST_F(Button, ADoubleClickIsTwoClicks)
{
    layouts.MouseMove({}, 5, 5);
    host.Log.clear();
    layouts.MouseDown(mbLeft, {}, 5, 5);
    layouts.MouseUp(mbLeft, {}, 5, 5);
    layouts.MouseDblClick(mbLeft, {}, 5, 5);
    layouts.MouseUp(mbLeft, {}, 5, 5);
    // The double click is treated as a second press, with its own capture and click; no separate
    // double click event appears.
    EXPECT_THAT(host.Log, ElementsAre("capture", "down", "up", "click", "release", "capture", "down", "up", "click", "release"));
}

TEST_F(Button, ADisabledButtonSendsEventsButNoClick)
{
    button->Enabled = false;
    layouts.MouseMove({}, 5, 5);
    layouts.MouseDown(mbRight, {}, 5, 5);
    layouts.MouseUp(mbRight, {}, 5, 5);
    // The same enter, move, capture and release as for an enabled button, here with the right
    // button, and no click among them.
    EXPECT_THAT(host.Log, ElementsAre("enter", "move", "capture", "down", "up", "release"));
}

TEST_F(Button, SkinNamesFollowTheStateAndNoSkinGivesAGreyBox)
{
    TBitmap target(40, 30, pf32bit);
    target.Image().fill(Qt::white);
    JuvDrawDescriptor desc(&target, {0, 0, 40, 30});
    struct Case {
        std::function<void()> setup;
        const char* name;
    };
    // The cases build on one another: the press keeps the hover of the step before, and disabling
    // comes while both still hold, yet only the disabled name remains.
    const Case cases[] = {
        {[] {}, "SubControls.Common.DefaultButton.Solid"},
        {[&] { layouts.MouseMove({}, 5, 5); }, "SubControls.Common.DefaultButton.Activated.Solid"},
        {[&] { layouts.MouseDown(mbLeft, {}, 5, 5); }, "SubControls.Common.DefaultButton.Activated.Pressed.Solid"},
        {[&] { button->Enabled = false; }, "SubControls.Common.DefaultButton.Disabled.Solid"},
    };
    for (const Case& c : cases) {
        c.setup();
        button->Draw(&desc);
        EXPECT_EQ(button->GetBackgroundPainter()->GetRectName(), c.name);
    }
    // The button is 20 wide: a black border at 0, grey within, and x 20 already outside, where the
    // white target must be untouched.
    EXPECT_EQ(Pixel(target, 0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(Pixel(target, 10, 10), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(Pixel(target, 20, 10), qRgb(255, 255, 255));
    // Draw has to leave the descriptor's rectangle as it found it, since the same descriptor
    // serves the draws in the loop.
    EXPECT_EQ(desc.GetDrawRect(), TRect(0, 0, 40, 30));
}

TEST_F(Button, TheSkinComesFromTheLayoutsAndDrawsTheBackground)
{
    MemorySkin skin{30, 30, PaintNine, {{"SubControls.Common.DefaultButton.Solid", {0, 0, 30, 30}, {10, 10, 20, 20}}}};
    // Set on the layouts, not on the button, which finds skin and section name through them.
    layouts.SetSkinData(&skin.Skin);
    layouts.SetSkinDataName("juvtest");
    TBitmap target(40, 30, pf32bit);
    target.Image().fill(Qt::white);
    JuvDrawDescriptor desc(&target, {0, 0, 40, 30});
    // The button gets the size of the skin rectangle, so the blocks are drawn unstretched: the
    // corners at (0, 0) and (29, 29) show colours 0 and 8, and x 35 stays white.
    button->SetHeight(30);
    button->SetWidth(30);
    button->Draw(&desc);
    EXPECT_EQ(Pixel(target, 0, 0), NineColours()[0]);
    EXPECT_EQ(Pixel(target, 29, 29), NineColours()[8]);
    EXPECT_EQ(Pixel(target, 35, 5), qRgb(255, 255, 255));
}

namespace {

struct CountedBitmap : JuvBitmapContainer {
    explicit CountedBitmap(bool& destroyed) : destroyed_(destroyed) {}
    // Reports destruction through a flag of the caller, which must outlive the bitmap and can be
    // read after it is gone.
    ~CountedBitmap() override { destroyed_ = true; }
    bool& destroyed_;
};

}  // namespace

TEST(GraphicContainers, SharedByReferenceCount)
{
    bool destroyed = false;
    auto* container = new CountedBitmap(destroyed);
    {
        JuvScButton button;
        button.SetGraphicContainer(container);
        // Setting the container already held must not count it twice; a further reference would
        // make the probe answer 4.
        button.SetGraphicContainer(container);
        EXPECT_EQ(container->AddRef(), 3);  // creator, button, this probe
        EXPECT_EQ(container->Release(), 2);
    }
    // The button has given its reference back in its destructor, and the creator's is left.
    // Releasing that one destroys the container, so the pointer must not be used afterwards.
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(container->Release(), 0);
    EXPECT_TRUE(destroyed);
}

TEST(GraphicContainers, GdiplusGraphicResizesAndKeepsItsBitmap)
{
    TGdiplusGraphic graphic;
    EXPECT_TRUE(graphic.GetEmpty());
    // There is no bitmap to resize yet, so the width stays 0.
    graphic.SetWidth(10);
    EXPECT_EQ(graphic.GetWidth(), 0);
    auto* bitmap = new Gdiplus::Bitmap(8, 4);
    graphic.SetGdiplusBitmap(bitmap);
    graphic.SetGdiplusBitmap(bitmap);  // already held: kept, not freed
    EXPECT_EQ(graphic.GetGdiplusBitmap(), bitmap);
    // A negative size is ignored and keeps 8. Changing the height leaves the width as it was,
    // while a size of zero empties the graphic.
    graphic.SetWidth(-1);
    EXPECT_EQ(graphic.GetWidth(), 8);
    graphic.SetHeight(16);
    EXPECT_EQ(graphic.GetHeight(), 16);
    EXPECT_EQ(graphic.GetWidth(), 8);
    graphic.SetWidth(0);
    EXPECT_TRUE(graphic.GetEmpty());
}

TEST_F(Button, TheSkinIconIsCentredWithItsSpacing)
{
    // Icon 10 x 10, no caption: 3 + 10 = 13 pixels of content centred in 30.
    MemorySkin skin{10, 10, [](QPainter& p) { p.fillRect(0, 0, 10, 10, Qt::red); },
                    {{"SubControls.Icons.IconExpanded.Solid", {0, 0, 10, 10}, {1, 1, 9, 9}}}};
    layouts.SetSkinData(&skin.Skin);
    layouts.SetSkinDataName("juvtest");
    // The measurer is shared by canvases in general. A fixed 6 pixels per character and a height
    // of 10 make the layout independent of installed fonts.
    TCanvas::SetDefaultTextMeasurer([](const TFont&, const std::string& text) {
        return TSize(static_cast<int>(text.size()) * 6, 10);
    });
    button->IconName = "IconExpanded";
    button->SetWidth(30);
    TBitmap target(40, 30, pf32bit);
    target.Image().fill(Qt::white);
    JuvDrawDescriptor desc(&target, {0, 0, 40, 30});
    button->Draw(&desc);
    // Put back before the checks, so that later tests do not inherit the fixed measurements.
    TCanvas::SetDefaultTextMeasurer({});
    EXPECT_EQ(button->GetIconPainter()->GetRectName(), "SubControls.Icons.IconExpanded.Solid");
    // (30 - 13) / 2 = 8, so the icon covers x 8 to 17, and with the button 20 high, y 5 to 14.
    // These two pixels are its opposite corners. Those at 7 and 18 are just outside and show the
    // plain grey box, since this skin has no background rectangle.
    EXPECT_EQ(Pixel(target, 8, 5), qRgb(255, 0, 0));
    EXPECT_EQ(Pixel(target, 17, 14), qRgb(255, 0, 0));
    EXPECT_EQ(Pixel(target, 7, 5), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(Pixel(target, 18, 5), qRgb(0x80, 0x80, 0x80));
}
