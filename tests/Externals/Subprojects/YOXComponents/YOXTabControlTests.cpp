// The document tab strip, driven headless with real mouse and key events: its geometry, the
// selection and close rules, scrolling, the drag of a tab, and what the two looks paint.
#include "Externals/Subprojects/YOXComponents/JuvAnimation.h"
#include "Externals/Subprojects/YOXComponents/YOXSkinDataTypes.h"
#include "Externals/Subprojects/YOXComponents/YOXTabControl.h"
#include "platform/skin/DefaultSkin.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/StoredSkin.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The control under test in its own window. Members are built in declaration order, so `window`
// exists before `tabs` takes its address as parent, and `tabs` is destroyed before the window.
// Swapping the two would hand the control a window that is not built yet.
struct Strip {
    QWidget window;
    TYOXTabControl tabs{nullptr, &window};
    // The window is 20 pixels wider than the strip, so the strip is not clipped. The default rear
    // button takes 22 pixels, its width of 20 and a spacing of 2, from the scroll area; many of
    // the expected numbers below rest on that.
    explicit Strip(int tabCount, int width = 300, bool rearButton = true)
    {
        window.resize(width + 20, 200);
        if (rearButton) tabs.TabButtons()->Add();
        tabs.SetBounds(0, 0, width, 100);
        for (int i = 0; i < tabCount; ++i) tabs.Tabs()->Add("Tab " + std::to_string(i));
    }
    void Show()
    {
        window.show();
        // A fatal assertion leaves just this function, not the test that called it, so after a
        // failed wait the test body still runs on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseClick(tabs.Widget(), b, Qt::NoModifier, p);
    }
    QPoint Centre(int index) const
    {
        // An index outside the list gives an empty rectangle, so the caller has to pass an
        // existing tab to get a point that lies on one.
        const TRect r = tabs.GetTabRect(index);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // The event is sent straight to the widget, so the strip gets the key without the window
        // being active or the strip having the focus.
        QKeyEvent e(QEvent::KeyPress, key, m);
        QApplication::sendEvent(tabs.Widget(), &e);
    }
    void Wheel(int delta)
    {
        // The fourth argument is the angle delta, where 120 is one notch; a negative delta scrolls
        // towards the later tabs. The position (50, 10) lies within the tab row.
        QWheelEvent e(QPointF(50, 10), QPointF(50, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tabs.Widget(), &e);
    }
    // Grabbing renders the widget whether or not it is shown, and every call paints anew, so an
    // OnDrawTab handler runs again. The coordinates are image pixels, which match widget
    // coordinates at a device pixel ratio of 1.
    QColor Pixel(int x, int y) { return tabs.Widget()->grab().toImage().pixelColor(x, y); }
};

QColor Grey(int v) { return QColor(v, v, v); }

TEST(TabStripLayout, TabsShareTheScrollAreaUpToTheirWidthLimits)
{
    // The rear button starts at 300 - 5 - 20 = 275, and a spacing of 2 before it ends the scroll
    // area at 273. Three tabs share these 268 pixels as (268 + 2) / 3 - 2 = 88 each, so their left
    // edges lie 90 apart.
    Strip s(3);
    EXPECT_EQ(s.tabs.ScrollArea(), TRect(5, 0, 273, 20));
    EXPECT_FALSE(s.tabs.Scrolling());
    const int lefts[] = {5, 95, 185};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.tabs.GetTabRect(i), TRect(lefts[i], 0, lefts[i] + 88, 20)) << i;
    EXPECT_EQ(s.tabs.GetTabRect(-1), TRect());
    EXPECT_EQ(s.tabs.GetTabRect(3), TRect());
    EXPECT_EQ(s.tabs.GetTabsButtonRect(0), TRect(275, 0, 295, 20));

    // Tab 1 now starts at 5 + 50 + 2 = 57, and the rest of the scroll area stays empty.
    s.tabs.SetMaxTabWidth(50);  // now the width limit holds
    EXPECT_EQ(s.tabs.GetTabRect(1), TRect(57, 0, 107, 20));

    // Ten tabs at the minimum width of 30 need 10 * 30 + 9 * 2 = 318 pixels, more than the 268
    // there are, so scrolling starts. The two scroll buttons with their spacings take 44, and (224
    // + 2) / 32 gives 7 whole tabs.
    for (int i = 3; i < 10; ++i) s.tabs.Tabs()->Add("more");
    EXPECT_TRUE(s.tabs.Scrolling());
    EXPECT_EQ(s.tabs.GetMaxVisibleTabsCount(), 7);
    EXPECT_EQ(s.tabs.GetTabRect(0), TRect(27, 0, 57, 20));  // 30.29 wide, after the backward button
    EXPECT_EQ(s.tabs.GetBackwardScrollButtonRect(), TRect(5, 0, 25, 20));
    EXPECT_EQ(s.tabs.GetForwardScrollButtonRect(), TRect(253, 0, 273, 20));
}

TEST(TabStripLayout, NarrowStripShowsOneTabInsteadOfDividingByZero)
{
    // Scroll area 70 wide: 70 - 44 = 26 pixels between the scroll buttons, less than one tab.
    Strip s(4, 80, false);
    // Four tabs need 4 * 30 + 3 * 2 = 126 pixels. Between the buttons (26 + 2) / 32 rounds down to
    // 0, which has to be raised to 1 before it can divide the width. That one tab may then be
    // narrower than the minimum of 30.
    ASSERT_TRUE(s.tabs.Scrolling());
    EXPECT_EQ(s.tabs.GetMaxVisibleTabsCount(), 1);
    EXPECT_EQ(s.tabs.GetTabRect(0), TRect(27, 0, 53, 20));  // the whole 28 pixels less the spacing
    // Narrower than the offsets and buttons: still one.
    Strip tiny(4, 20, false);
    EXPECT_EQ(tiny.tabs.GetMaxVisibleTabsCount(), 1);
}

TEST(TabStripLayout, ExtraButtonsInTheirThreeAnchorPositions)
{
    // Without the default rear button the indexes below count just the buttons added here: 0
    // front, 1 and 3 rear, 2 after the tabs.
    Strip s(2, 400, false);
    TTabControlButtons* buttons = s.tabs.TabButtons();
    buttons->Add()->SetAnchorPosition(apkFront);
    buttons->Add()->SetAnchorPosition(apkRear);
    TTabControlButton* after = buttons->Add();
    after->SetAnchorPosition(apkAfterTabs);
    after->SetWidth(10);
    buttons->Add()->SetAnchorPosition(apkRear);
    EXPECT_EQ(s.tabs.GetTabsButtonRect(0), TRect(5, 0, 25, 20));
    EXPECT_EQ(s.tabs.GetTabsButtonRect(1), TRect(375, 0, 395, 20));  // first rear button is rightmost
    // Later rear buttons line up to the left of earlier ones: 375 - 2 - 20 = 353.
    EXPECT_EQ(s.tabs.GetTabsButtonRect(3), TRect(353, 0, 373, 20));
    // Scroll area 27..339: two full tabs end at 27 + 202, then the spacing.
    EXPECT_EQ(s.tabs.ScrollArea(), TRect(27, 0, 339, 20));
    // The button after the tabs follows the last tab, not the end of the scroll area, but its room
    // is still set aside there: 353 - 2 - 10 - 2 = 339. Its left edge is 27 + 202 + 2 = 231.
    EXPECT_EQ(s.tabs.GetTabsButtonRect(2), TRect(231, 0, 241, 20));
    EXPECT_EQ(s.tabs.GetTabsButtonRect(4), TRect());

    // There are four buttons, so index 4 equals the count and appends. After that the count is 5,
    // and index 6 would leave a gap, so Insert returns null and adds nothing.
    TTabControlButton* appended = buttons->Insert(4);
    EXPECT_EQ(appended, buttons->GetButton(4));
    EXPECT_EQ(buttons->Insert(6), nullptr);
    buttons->SetButtonsSpacing(-1);
    EXPECT_EQ(buttons->ButtonsSpacing(), 2);
    buttons->Delete(0);  // the layout follows only at the next update
    EXPECT_EQ(s.tabs.ScrollArea().Left, 27);
    // The width differs by one pixel from the present one, which brings about the update that
    // gives the front button's 22 pixels back to the scroll area.
    s.tabs.SetBounds(0, 0, 401, 100);
    EXPECT_EQ(s.tabs.ScrollArea().Left, 5);
}

TEST(TabStripLayout, HitTestsIncludeEdgesAndFindDropPositions)
{
    Strip s(3, 300, false);
    // Without spacing the right edge of one tab is the left edge of the next. Both edges count as
    // inside a tab, so this shared pixel column is where two tabs could claim the same point.
    s.tabs.SetTabSpacing(0);
    const TRect r0 = s.tabs.GetTabRect(0), r1 = s.tabs.GetTabRect(1);
    ASSERT_EQ(r0.Right, r1.Left);
    EXPECT_EQ(s.tabs.IndexOfTabAt(r0.Right, 5), 0);  // the shared edge is the left tab's
    EXPECT_EQ(s.tabs.IndexOfTabAt(r1.Left + 1, 20), 1);
    EXPECT_EQ(s.tabs.IndexOfTabAt(2, 5), -1);  // front offset
    // Starts at a value that is neither a tab nor -1, so the check below proves that a miss writes
    // -1 to the out parameter.
    int index = 7;
    EXPECT_EQ(s.tabs.GetTabsElementAt(50, 50, index), tekNone);
    EXPECT_EQ(index, -1);
    const TRect close = s.tabs.GetCloseButtonRect(0);
    EXPECT_EQ(close, TRect(r0.Right - 11, 2, r0.Right - 2, 11));
    EXPECT_EQ(s.tabs.GetTabsElementAt(close.Left, close.Top, index), tekCloseButton);
    // The point lies where tab 1 would have its close button. GetCloseButtonRect still gives a
    // rectangle for an unselected tab, but the hit test reports the button for the selected tab,
    // here tab 0.
    EXPECT_EQ(s.tabs.GetTabsElementAt(s.tabs.GetCloseButtonRect(1).Left, 5, index), tekTab);  // not selected
    EXPECT_EQ(index, 1);

    const int mid0 = (r0.Left + r0.Right) / 2, mid2 = (s.tabs.GetTabRect(2).Left + s.tabs.GetTabRect(2).Right) / 2;
    // Pairs of x and expected drop position. A position is the gap before the tab with that index,
    // and it changes one pixel past a tab's middle: the middle itself still means before the tab.
    // Position 3, equal to the count, means after the last tab.
    const std::pair<int, int> drops[] = {{6, 0}, {mid0, 0}, {mid0 + 1, 1}, {mid2, 2}, {mid2 + 1, 3}};
    for (auto [x, expected] : drops) EXPECT_EQ(s.tabs.IndexOfInsertTabAt(x, 5), expected) << x;
    EXPECT_EQ(s.tabs.IndexOfInsertTabAt(2, 5), -1);
}

TEST(TabStripModel, SettersIgnoreValuesOutOfRange)
{
    Strip s(1);
    // 101 is one more than the control's height of 100; zero and negative heights are refused as
    // well. A refused value leaves the default of 20 in place.
    for (int bad : {101, 0, -3}) {
        s.tabs.SetTabHeight(bad);
        EXPECT_EQ(s.tabs.TabHeight(), 20) << bad;
    }
    s.tabs.SetTabHeight(30);
    EXPECT_EQ(s.tabs.ContentArea(), TRect(0, 30, 300, 100));
    s.tabs.SetMinTabWidth(0);
    s.tabs.SetTabSpacing(-1);
    // A negative count is refused, but 0 is a valid setting that turns wheel scrolling off, as the
    // scrolling test shows.
    s.tabs.SetWheelTabsCount(-1);
    s.tabs.SetDragTimerScrollInterval(0);
    EXPECT_EQ(s.tabs.MinTabWidth(), 30);
    EXPECT_EQ(s.tabs.TabSpacing(), 2);
    EXPECT_EQ(s.tabs.WheelTabsCount(), 1);
    EXPECT_EQ(s.tabs.DragTimerScrollInterval(), 500);
}

TEST(TabStripModel, ListChangesKeepASelectionWithoutEvents)
{
    Strip s(0);
    int changes = 0;
    s.tabs.OnChange = [&](TComponent*) { ++changes; };
    EXPECT_EQ(s.tabs.TabIndex(), -1);
    s.tabs.Tabs()->Add("a");
    s.tabs.Tabs()->Add("b");
    // The first tab added becomes the selected one, and adding a second leaves the selection
    // alone.
    EXPECT_EQ(s.tabs.TabIndex(), 0);
    s.tabs.SetTabIndex(1);
    s.tabs.SetTabIndex(5);  // not below the count
    EXPECT_EQ(s.tabs.TabIndex(), 1);
    // Removing the selected last tab moves the selection to the tab before it; an emptied list has
    // selection -1. OnChange stays silent for this and for SetTabIndex, because it reports the
    // user's choices.
    s.tabs.Tabs()->Delete(1);
    EXPECT_EQ(s.tabs.TabIndex(), 0);
    s.tabs.Tabs()->Clear();
    EXPECT_EQ(s.tabs.TabIndex(), -1);
    EXPECT_EQ(changes, 0);
}

TEST(TabStripMouse, ClickSelectsThroughChangingAndChange)
{
    Strip s(3);
    s.Show();
    std::vector<std::string> events;
    bool allow = true;
    s.tabs.OnChanging = [&](TYOXTabControl*, int index, bool& accept) {
        events.push_back("changing " + std::to_string(index));
        // `allow` is captured by reference, so the test can switch between permitting and refusing
        // a selection without a new handler.
        accept = allow;
    };
    s.tabs.OnChange = [&](TComponent*) { events.push_back("change"); };
    s.Click(s.Centre(2));
    EXPECT_EQ(s.tabs.TabIndex(), 2);
    // The refused click still raises OnChanging, which leaves "changing 1" in the list, but no
    // "change" follows and tab 2 stays selected.
    allow = false;
    s.Click(s.Centre(1));
    EXPECT_EQ(s.tabs.TabIndex(), 2);
    // Press on one tab, release on another: nothing.
    QTest::mousePress(s.tabs.Widget(), Qt::LeftButton, Qt::NoModifier, s.Centre(0));
    QTest::mouseRelease(s.tabs.Widget(), Qt::LeftButton, Qt::NoModifier, s.Centre(1));
    s.Click(s.Centre(0), Qt::RightButton);
    // Comparing the whole list also proves that the split press and release and the right click
    // raised neither event.
    EXPECT_EQ(events, (std::vector<std::string>{"changing 2", "change", "changing 1"}));
    // Hover follows the mouse and ends when it leaves. The pointer may rest on the tab already
    // (a move to where it is makes no event): it comes from another one.
    QTest::mouseMove(s.tabs.Widget(), s.Centre(0));
    QTest::mouseMove(s.tabs.Widget(), s.Centre(1));
    EXPECT_EQ(s.tabs.HotElement(), tekTab);
    EXPECT_EQ(s.tabs.HotIndex(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(s.tabs.Widget(), &leave);
    EXPECT_EQ(s.tabs.HotElement(), tekNone);
    EXPECT_EQ(s.tabs.TabIndex(), 2);
}

TEST(TabStripMouse, CloseButtonAsksFirstAndExtraButtonsClick)
{
    Strip s(3);
    s.Show();
    bool allow = false;
    std::vector<std::string> events;
    s.tabs.OnTabCloseQuery = [&](TYOXTabControl*, int index, bool& accept) {
        events.push_back("query " + std::to_string(index));
        accept = allow;
    };
    s.tabs.OnTabClose = [&](TYOXTabControl*, int index) { events.push_back("closed " + std::to_string(index)); };
    s.tabs.OnChange = [&](TComponent*) { events.push_back("change"); };
    // Just the selected tab reacts to its close button, so tab 2 is selected first. OnChange is
    // already set here, and the final event list shows that this call does not raise it.
    s.tabs.SetTabIndex(2);
    const TRect close = s.tabs.GetCloseButtonRect(2);
    const QPoint onClose(close.Left + 2, close.Top + 2);
    s.Click(onClose);
    EXPECT_EQ(s.tabs.Tabs()->Count(), 3);
    allow = true;
    s.Click(onClose);
    EXPECT_EQ(s.tabs.Tabs()->Count(), 2);
    EXPECT_EQ(s.tabs.TabIndex(), 1);
    // The first query was refused and closed nothing. After the accepted one the selection falls
    // back to tab 1 without a "change" event.
    EXPECT_EQ(events, (std::vector<std::string>{"query 2", "query 2", "closed 2"}));

    TYOXTabControl* sender = nullptr;
    // The handler receives the strip as sender, not the button that was clicked. The cast gives
    // null for another type, and the comparison would then fail.
    s.tabs.TabButtons()->GetButton(0)->OnClick = [&](TComponent* c) { sender = dynamic_cast<TYOXTabControl*>(c); };
    const TRect b = s.tabs.GetTabsButtonRect(0);
    s.Click(QPoint(b.Left + 5, b.Top + 5));
    EXPECT_EQ(sender, &s.tabs);
}

TEST(TabStripScrolling, ButtonsWheelAndKeysMoveTheFirstShownTab)
{
    Strip s(12);
    s.Show();
    ASSERT_EQ(s.tabs.GetMaxVisibleTabsCount(), 7);
    const TRect forward = s.tabs.GetForwardScrollButtonRect();
    // With 12 tabs and 7 shown, the first shown tab can go no further than 12 - 7 = 5. Four clicks
    // of one step each stop just short of that, so the wheel can reach the limit and then press
    // against it.
    for (int i = 0; i < 4; ++i) s.Click(QPoint(forward.Left + 5, forward.Top + 5));
    EXPECT_EQ(s.tabs.FirstVisibleTab(), 4);
    s.Wheel(-120);
    EXPECT_EQ(s.tabs.FirstVisibleTab(), 5);
    s.Wheel(-120);
    EXPECT_EQ(s.tabs.FirstVisibleTab(), 5);  // the last page stays full
    s.tabs.SetWheelTabsCount(0);
    s.Wheel(120);
    EXPECT_EQ(s.tabs.FirstVisibleTab(), 5);
    s.Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(s.tabs.FirstVisibleTab(), 4);
    const TRect backward = s.tabs.GetBackwardScrollButtonRect();
    s.Click(QPoint(backward.Left + 5, backward.Top + 5));
    EXPECT_EQ(s.tabs.FirstVisibleTab(), 3);

    // Selecting from code does not scroll: tab 0 is selected while the first shown tab stays 3.
    s.tabs.SetTabIndex(0);
    s.Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);  // on the first tab: nothing
    EXPECT_EQ(s.tabs.TabIndex(), 0);
    EXPECT_EQ(s.tabs.FirstVisibleTab(), 3);
    // Brings the strip back to its start, so that the steps below have to scroll by themselves.
    // Selecting tab 11 as the last of 7 shown tabs puts tab 11 - 7 + 1 = 5 first.
    s.tabs.MakeVisible(0);
    for (int i = 0; i < 11; ++i) s.Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(s.tabs.TabIndex(), 11);
    EXPECT_EQ(s.tabs.FirstVisibleTab(), 5);  // each step scrolled into view
    // At the last tab Ctrl+Tab stops and does not wrap round to the first.
    s.Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(s.tabs.TabIndex(), 11);
}

TEST(TabStripScrolling, ClosingTheLastTabOfAScrolledStripKeepsTheLastPageFull)
{
    Strip s(12);
    s.tabs.MakeVisible(11);
    ASSERT_EQ(s.tabs.FirstVisibleTab(), 5);
    s.tabs.SetTabIndex(11);
    // Eleven tabs allow a first shown tab of at most 11 - 7 = 4. If it stayed at 5, the last place
    // on the page would be empty.
    s.tabs.CloseTab(11);
    EXPECT_EQ(s.tabs.Tabs()->Count(), 11);
    EXPECT_EQ(s.tabs.TabIndex(), 10);
    EXPECT_EQ(s.tabs.FirstVisibleTab(), 4);  // tabs 4..10: the new last tab is shown
    EXPECT_EQ(s.tabs.IndexOfTabAt(s.Centre(10).x(), 5), 10);
}

TEST(TabStripKeys, PlainTabStaysInTheStrip)
{
    Strip s(3);
    // A second tab stop in the same window gives the focus somewhere to go. Without it the check
    // that focus stays in the strip would prove little.
    TYOXTabControl other(nullptr, &s.window);
    other.SetBounds(0, 120, 100, 40);
    other.SetTabStop(true);
    s.tabs.SetTabStop(true);
    s.Show();
    s.window.activateWindow();
    s.tabs.SetFocus();
    // The window's own record of its focused child is used, because it does not depend on the
    // window being the active one on the desktop.
    ASSERT_EQ(s.window.focusWidget(), s.tabs.Widget());
    s.Key(Qt::Key_Tab);
    s.Key(Qt::Key_Right);
    EXPECT_EQ(s.window.focusWidget(), s.tabs.Widget());
    EXPECT_EQ(s.tabs.TabIndex(), 0);
}

TEST(TabStripDrag, DraggedTabMovesToTheDropPosition)
{
    Strip s(5, 600, false);
    s.tabs.SetAllowDragTabs(true);
    s.Show();
    // The selected tab, 2, differs from the dragged tab, 1, so the test can tell whether the
    // selection follows its tab or stays at its index.
    s.tabs.SetTabIndex(2);
    int changes = 0;
    s.tabs.OnChange = [&](TComponent*) { ++changes; };
    QWidget* w = s.tabs.Widget();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    QTest::mouseMove(w, QPoint(153, 10));
    EXPECT_EQ(s.tabs.DragTabIndex(), -1);  // not past the 5-pixel threshold
    QTest::mouseMove(w, QPoint(160, 10));
    EXPECT_EQ(s.tabs.DragTabIndex(), 1);
    EXPECT_EQ(s.tabs.DragAnimation()->State(), asPlaying);
    QTest::mouseMove(w, QPoint(400, 10));
    // The drop position is worked out on an animation tick, so one is given by hand instead of
    // waiting. Tab 3 spans 311 to 411 with its middle at 361; 400 is past that, hence position 4.
    s.tabs.OnDragAnimationTick(s.tabs.DragAnimation());
    EXPECT_EQ(s.tabs.InsertTabIndex(), 4);
    // The drop mark: a white line in the gap before tab 4.
    EXPECT_EQ(s.Pixel(s.tabs.GetTabRect(4).Left - 1, 10), QColor(Qt::white));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(400, 10));
    // The drop position counts the dragged tab in its old place. Dropped at 4, "Tab 1" ends at
    // index 3, because taking it out first moves the later tabs one place left.
    EXPECT_EQ(s.tabs.Tabs()->Strings(), (TStringList{"Tab 0", "Tab 2", "Tab 3", "Tab 1", "Tab 4"}));
    EXPECT_EQ(s.tabs.TabIndex(), 1);  // the selected tab moved one place left
    EXPECT_EQ(s.tabs.DragTabIndex(), -1);
    EXPECT_EQ(s.tabs.InsertTabIndex(), -1);
    EXPECT_EQ(s.tabs.DragAnimation()->State(), asStopped);
    EXPECT_EQ(changes, 0);

    // The dragged tab keeps its selection; a drop outside the scroll area moves nothing.
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, s.Centre(1));
    QTest::mouseMove(w, s.Centre(1) + QPoint(20, 0));
    QTest::mouseMove(w, QPoint(10, 10));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(s.tabs.Tabs()->Strings(), (TStringList{"Tab 2", "Tab 0", "Tab 3", "Tab 1", "Tab 4"}));
    EXPECT_EQ(s.tabs.TabIndex(), 0);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, s.Centre(0));
    // A y of 60 is in the content area below the 20-pixel tab row, so the release ends the drag
    // without a drop position.
    QTest::mouseMove(w, QPoint(300, 60));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(300, 60));
    EXPECT_EQ(s.tabs.Tabs()->Get(0), "Tab 2");
}

TEST(TabStripDrag, RestingNearAnEndScrollsOneStepPerInterval)
{
    Strip s(12);
    s.tabs.SetAllowDragTabs(true);
    s.Show();
    QWidget* w = s.tabs.Widget();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, s.Centre(3));
    QTest::mouseMove(w, s.Centre(3) + QPoint(10, 0));
    const TRect forward = s.tabs.GetForwardScrollButtonRect();
    QTest::mouseMove(w, QPoint(forward.Left + 2, 10));  // within the forward edge zone
    JuvAnimation* animation = s.tabs.DragAnimation();
    // Pausing has to come before the counter is cleared, or a tick from the running timer could
    // slip in and shift the count. Each tick stands for 40 ms, so against the default interval of
    // 500 ms the thirteenth is the first to pass it.
    animation->Pause();  // the test gives the ticks itself
    animation->TickCount = 0;
    for (int i = 0; i < 12; ++i) animation->DoAnimationTick();
    EXPECT_EQ(s.tabs.FirstVisibleTab(), 0);  // 480 ms
    animation->DoAnimationTick();
    EXPECT_EQ(s.tabs.FirstVisibleTab(), 1);  // 520 ms: one step, and the time starts again
    EXPECT_EQ(animation->TickCount, 0);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(forward.Left + 2, 10));
    EXPECT_EQ(s.tabs.DragTabIndex(), -1);
}

TEST(TabStripPaint, PlainLookColoursAndOwnerDrawing)
{
    Strip s(3);
    s.tabs.SetTabIndex(1);
    int drawn = 0;
    TRect textRect;
    s.tabs.OnDrawTab = [&](TYOXTabControl*, TCanvas* canvas, int index, const TRect& rect) {
        ++drawn;
        if (index == 0) textRect = rect;
        // The canvas is shared with the strip's own painting, yet the colours checked below still
        // hold: the handler draws over the tab and does not replace its background.
        canvas->Brush()->Color = clRed;
        canvas->FillRect(TRect(rect.Left, rect.Top, rect.Left + 4, rect.Top + 4));
    };
    QImage image = s.tabs.Widget()->grab().toImage();
    EXPECT_EQ(image.pixelColor(2, 5), Grey(0xA6));  // strip background
    EXPECT_EQ(image.pixelColor(50, 15), Grey(0xD5));  // a tab
    EXPECT_EQ(image.pixelColor(5, 5), Grey(0x7C));  // its border
    EXPECT_EQ(image.pixelColor(140, 15), Grey(0xFF));  // the selected tab
    // Row 19 is the last of the 20-pixel tab row. The selected tab covers the line there, while at
    // x 270, within the unselected tab 2, the line shows.
    EXPECT_EQ(image.pixelColor(140, 19), Grey(0xFF));  // ... over the line under the tabs
    EXPECT_EQ(image.pixelColor(270, 19), Grey(0x7D));  // the line
    EXPECT_EQ(image.pixelColor(150, 60), Grey(0x5F));  // content
    const TRect close = s.tabs.GetCloseButtonRect(1);
    EXPECT_EQ(image.pixelColor(close.Left + 4, close.Top + 4), QColor(Qt::black));  // the cross
    EXPECT_EQ(drawn, 3);
    // The handler gets the tab's rectangle, 5, 0, 93, 20, drawn in by 2 pixels on each side.
    EXPECT_EQ(textRect, TRect(7, 2, 91, 18));
    EXPECT_EQ(image.pixelColor(8, 3), QColor(Qt::red));
}

TEST(TabStripPaint, ScrollImagesAndTheSkinnedLook)
{
    Strip s(12);
    TImageList images(nullptr);
    images.SetSize(8, 8);
    QImage blue(8, 8, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    images.Add(blue);
    s.tabs.SetScrollImages(&images);
    const TRect forward = s.tabs.GetForwardScrollButtonRect(), backward = s.tabs.GetBackwardScrollButtonRect();
    QImage image = s.tabs.Widget()->grab().toImage();
    // The 8x8 image is centred in the 20x20 button and covers 6 to 14, so offset 10 hits it. The
    // list holds one image, which goes to the forward button; the backward button shows its plain
    // face.
    EXPECT_EQ(image.pixelColor(forward.Left + 10, forward.Top + 10), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(backward.Left + 10, backward.Top + 10), Grey(0xD5));

    RegisterYOXSkinDataTypes();
    TStoredSkin stored(nullptr);
    ASSERT_TRUE(LoadDefaultSkin(&stored));
    TspSkinData skin(nullptr);
    skin.SetStoredSkin(&stored);
    s.tabs.SetSkinDataName("YOXTabControl");
    s.tabs.SetSkinData(&skin);
    // The skinned close button is 9x9 at offsets 4, 9 of the skin.
    const TRect tab = s.tabs.GetTabRect(0);
    EXPECT_EQ(s.tabs.GetCloseButtonRect(0), TRect(tab.Right - 13, 9, tab.Right - 4, 18));
    image = s.tabs.Widget()->grab().toImage();
    // A TColor keeps red in its lowest byte and blue in its highest, the reverse of the usual RGB
    // order. This value unpacks to red 199, green 204, blue 211.
    const TColor line = 13880519;  // the skin's colour of the line under the tabs
    EXPECT_EQ(image.pixelColor(forward.Right + 2, 19), QColor(line & 0xFF, (line >> 8) & 0xFF, (line >> 16) & 0xFF));
    EXPECT_NE(image.pixelColor(150, 60), Grey(0x5F));  // the content comes from the skin now
    s.tabs.SetScrollImages(nullptr);

    // The skin going away takes the skinned geometry with it.
    {
        // The end of this block destroys the skin while the strip still uses it. The strip has to
        // drop its pointer then and lay itself out again, since nobody calls SetSkinData with
        // null.
        TspSkinData shortLived(nullptr);
        shortLived.SetStoredSkin(&stored);
        s.tabs.SetSkinData(&shortLived);
    }
    EXPECT_EQ(s.tabs.GetCloseButtonRect(0), TRect(tab.Right - 11, 2, tab.Right - 2, 11));
    EXPECT_EQ(s.tabs.Widget()->grab().toImage().pixelColor(150, 60), Grey(0x5F));
}

TEST(TabStripModel, ImageListGoingAwayIsForgotten)
{
    Strip s(2);
    // Allocated by hand so that the list can die while both the strip and its buttons refer to it;
    // each holder has to clear its own pointer.
    auto* images = new TImageList(nullptr);
    s.tabs.SetImages(images);
    s.tabs.TabButtons()->SetImages(images);
    delete images;
    EXPECT_EQ(s.tabs.Images(), nullptr);
    EXPECT_EQ(s.tabs.TabButtons()->Images(), nullptr);
    // Painting once more makes the strip go through its image code with the list gone.
    s.tabs.Widget()->grab();
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before the first widget is made, and each test makes
    // widgets. It stays alive until all tests have run.
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
