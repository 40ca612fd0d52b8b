// The base view and its container against a fake window: layout brackets, the paint cache,
// scrolling (direct, gliding, aligned, automatic, wheel), mouse selection, the drag threshold,
// the band and the idle event.
#include "ViewFixture.h"

#include "Externals/Subprojects/YOXComponents/JuvAnimation.h"
#include "itemview/draw/JuvInvalidateInfo.h"
#include "itemview/draw/JuvSkinPainter.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Shift state passed to the mouse calls: kNone for no key held, kCtrl for Ctrl, which switches a
// press from replacing the selection to toggling one row.
const TShiftState kNone;
const TShiftState kCtrl{ssCtrl};

// The adds inside the bracket only mark the layout as stale, so the count stands still until
// EndUpdate and then rises by one, not by a hundred.
TEST(ViewLayout, HundredInsertsInsideABracketRelayoutOnce)
{
    ViewRig rig(0);
    const int before = rig.View.GetRelayoutCount();
    rig.List.BeginUpdate();
    for (int i = 0; i < 100; ++i) rig.List.Add(new ValueItem(i));
    EXPECT_EQ(rig.View.GetRelayoutCount(), before);
    rig.List.EndUpdate();
    EXPECT_EQ(rig.View.GetRelayoutCount(), before + 1);
    // Max is the full content height, 100 rows of 25 pixels, not the last reachable position.
    EXPECT_EQ(rig.Container.VerticalScrollBar().Max, 2500);

    // Outside a bracket every change relayouts.
    rig.List.Add(new ValueItem(100));
    EXPECT_EQ(rig.View.GetRelayoutCount(), before + 2);
}

// Two rows need 50 of the 100 pixels, so there is no bar. Twelve rows need 300, the bar takes 16
// pixels and the area shrinks from 200 to 184. No Paint is called, so the narrowing has to come
// out of the layout itself.
TEST(ViewLayout, AppearingScrollBarNarrowsTheAreaBeforePainting)
{
    ViewRig rig(2);
    EXPECT_FALSE(rig.Container.VerticalScrollBar().Visible);
    EXPECT_EQ(rig.View.VisibleArea().Width(), 200);
    for (int i = 0; i < 10; ++i) rig.List.Add(new ValueItem(i));
    EXPECT_TRUE(rig.Container.VerticalScrollBar().Visible);
    EXPECT_TRUE(rig.Container.VerticalScrollBar().Enabled);
    EXPECT_EQ(rig.View.VisibleArea().Width(), 184);
    EXPECT_EQ(rig.Container.VerticalScrollBar().PageSize, 100);
    EXPECT_EQ(rig.Container.VerticalScrollBar().LargeChange, 30);
}

TEST(ViewLayout, ShrinkingContentPullsThePositionBackAndHidesTheBar)
{
    ViewRig rig(20);
    // With soft scroll on, SetPosition would only start a glide and the offset would still be 0 at
    // the next check.
    rig.View.Options.AllowSoftScroll = false;
    rig.Container.VerticalScrollBar().SetPosition(400);
    EXPECT_EQ(rig.View.ScrollOffsetY(), 400);
    rig.List.BeginUpdate();
    while (rig.List.GetCount() > 8) rig.List.Delete(rig.List.GetCount() - 1);
    rig.List.EndUpdate();
    // Eight rows make 200 pixels. The last position is Max - PageSize + 1, here 200 - 100 + 1 =
    // 101, so the old 400 is clamped to it and the view's offset follows the bar.
    EXPECT_EQ(rig.Container.VerticalScrollBar().Position(), 101);
    EXPECT_EQ(rig.View.ScrollOffsetY(), 101);
    rig.List.BeginUpdate();
    while (rig.List.GetCount() > 2) rig.List.Delete(rig.List.GetCount() - 1);
    rig.List.EndUpdate();
    // Two rows fit the window, so the offset must return to 0 along with the bar going away;
    // otherwise the rows would stay shifted with no bar to bring them back.
    EXPECT_EQ(rig.View.ScrollOffsetY(), 0);
    EXPECT_FALSE(rig.Container.VerticalScrollBar().Visible);
}

TEST(ViewSkin, PrefixRenamesThePaintersAndRefusesBlanks)
{
    ViewRig rig;
    EXPECT_EQ(rig.View.BackgroundPainter().GetRectName(), "Views.Default.Background");
    // Counted after the rig is built, so that only relayouts caused by the prefix calls are
    // measured.
    const int before = rig.View.GetRelayoutCount();
    rig.View.SetSkinPrefix("Dark");
    EXPECT_EQ(rig.View.BackgroundPainter().GetRectName(), "Views.Dark.Background");
    EXPECT_EQ(rig.View.BordersPainter().GetRectName(), "Views.Dark.Borders");
    EXPECT_EQ(rig.View.GetRelayoutCount(), before + 1);
    // A blank prefix is refused and a repeated one changes nothing. Neither may cost a relayout,
    // so the count stays at before + 1.
    rig.View.SetSkinPrefix("   ");
    rig.View.SetSkinPrefix("Dark");
    EXPECT_EQ(rig.View.GetSkinPrefix(), "Dark");
    EXPECT_EQ(rig.View.GetRelayoutCount(), before + 1);
    rig.ItemView.SetSkinPrefix("   ");
    EXPECT_EQ(rig.ItemView.GetSkinPrefix(), "Default");
}

TEST(ViewPaint, CacheAndPartialRepaints)
{
    ViewRig rig;
    rig.Container.Paint();
    EXPECT_EQ(rig.Container.GetDrawCount(), 1);

    // Nothing changed: the cached picture is shown again without drawing.
    rig.Container.Paint();
    EXPECT_EQ(rig.Container.GetDrawCount(), 1);

    // Create yields null for a negative index or a rectangle without width, so callers have to
    // test the result before passing it on, as the assertion does here.
    const auto info = JuvInvalidateInfoItem::Create(1, rig.View.GetItemRect(1));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(JuvInvalidateInfoItem::Create(-1, rig.View.GetItemRect(1)), nullptr);
    EXPECT_EQ(JuvInvalidateInfoItem::Create(1, TRect(0, 0, 0, 25)), nullptr);
    EXPECT_TRUE(rig.ItemView.Invalidate(info.get()));
    // After the item view has taken the invalidation there is no cached picture left, so a partial
    // repaint is declined and the next Paint draws anew, raising the count to 2.
    EXPECT_FALSE(rig.Container.PartialInvalidate(info.get()));
    EXPECT_FALSE(rig.Container.HasCache());
    rig.Container.Paint();
    EXPECT_EQ(rig.Container.GetDrawCount(), 2);

    // Without a cached picture there is nothing to repaint in part.
    rig.Container.Invalidate();
    EXPECT_FALSE(rig.Container.PartialInvalidate(info.get()));
}

// The number of drawn rows must depend on the window's height and not on the list's length, hence
// the same five rows for a thousand and for 200000 items.
TEST(ViewPaint, PaintTouchesOnlyTheVisibleRows)
{
    for (int n : {1000, 200000}) {
        ViewRig rig(n);
        rig.View.Options.AllowSoftScroll = false;
        // The extra 10 pixels cut the top row. For n = 1000 the offset is 12510: the first row is
        // 12510 / 25 = 500 and the last (12510 + 99) / 25 = 504, five rows. On an exact boundary
        // it would be four.
        rig.Container.VerticalScrollBar().SetPosition(n * RowView::kRow / 2 + 10);
        rig.View.Drawn.clear();
        rig.Container.Paint();
        ASSERT_EQ(rig.View.Drawn.size(), 5u) << n;
        EXPECT_EQ(rig.View.Drawn.front(), n / 2) << n;
    }
}

TEST(ViewPaint, LockedViewKeepsTheLastPicture)
{
    ViewRig rig;
    const QImage before = rig.Container.Paint();
    // The first Paint has already filled States; emptying it lets the next check prove that no
    // item is drawn while the view is locked.
    rig.ItemView.States.clear();
    rig.View.BeginUpdate();
    rig.Container.Invalidate();
    // The last picture stays on screen instead of a blank one.
    EXPECT_EQ(rig.Container.Paint(), before);
    EXPECT_TRUE(rig.ItemView.States.empty());
    rig.View.EndUpdate();
    rig.Container.Paint();
    EXPECT_FALSE(rig.ItemView.States.empty());
}

// SetPosition sets the target only; the offset moves on timer ticks. Each step is a fifth of the
// remaining distance rounded up: 100 gives 20, 80 gives 16, 64 gives 13, 51 gives 11.
TEST(ViewScroll, SoftScrollGlidesAFifthOfTheRestEachTick)
{
    ViewRig rig(100);
    rig.Container.VerticalScrollBar().SetPosition(100);
    EXPECT_EQ(rig.View.ScrollOffsetY(), 0);
    std::vector<int> offsets;
    // The limit of 20 ends the loop even if the animation never stops; the expected glide takes 17
    // ticks.
    for (int i = 0; i < 20 && rig.View.SoftScrollAnimation().State() == asPlaying; ++i) {
        rig.Tick();
        offsets.push_back(rig.View.ScrollOffsetY());
    }
    // Rounding up keeps the last steps at one pixel (96, 97, 98, 99, 100), so the glide lands
    // exactly on the target instead of stalling short of it.
    const std::vector<int> expected{20, 36, 49, 60, 68, 75, 80, 84, 88, 91, 93, 95, 96, 97, 98, 99, 100};
    EXPECT_EQ(offsets, expected);
}

// Soft scroll is left as the rig has it. An inertion of 1 makes the whole remaining distance one
// step, so the offset is there without a tick. Zero is refused and keeps the 1.
TEST(ViewScroll, DirectWithoutSoftScrollOrWithInertionOne)
{
    ViewRig rig(100);
    rig.View.SetSoftScrollInertion(1);
    rig.View.SetSoftScrollInertion(0);  // refused
    EXPECT_EQ(rig.View.GetSoftScrollInertion(), 1);
    rig.Container.VerticalScrollBar().SetPosition(100);
    EXPECT_EQ(rig.View.ScrollOffsetY(), 100);
}

TEST(ViewScroll, AlignmentSnapsToTheRowAtOrBeforeTheTarget)
{
    ViewRig rig(100);
    rig.View.Options.AllowScrollAlignment = true;
    // Row boundaries lie at multiples of 25, so 60 falls between 50 and 75 and goes back to 50,
    // although 50 and 75 are reached from different sides.
    EXPECT_EQ(rig.View.ComputeAlignedScrollOffsetY(60), 50);
    rig.View.SetScrollsPosHard(100, -1);
    EXPECT_EQ(rig.View.ScrollOffsetY(), 100);
    // Asked again from offset 100, with the target now behind the current position. The answer
    // must depend on the target alone, not on the direction of travel.
    EXPECT_EQ(rig.View.ComputeAlignedScrollOffsetY(60), 50);
}

// UpdateAutoScrollState takes the mouse point and AutoScrollStep reports the resulting step. No
// tick runs between the calls, so the offset stays 0 throughout and the steps can be compared with
// each other.
TEST(ViewScroll, AutoScrollGrowsWithDistanceAndStaysBounded)
{
    ViewRig rig(400);  // range 10000, page 100
    JuvView& v = rig.View;
    // A point inside the area gives no step; 105 and 195 lie 5 and 95 pixels below its edge, and
    // the farther one must scroll faster.
    v.UpdateAutoScrollState(50, 50);
    EXPECT_EQ(v.AutoScrollStep(), TPoint(0, 0));
    v.UpdateAutoScrollState(50, 105);
    const int near = v.AutoScrollStep().Y;
    v.UpdateAutoScrollState(50, 195);
    const int far = v.AutoScrollStep().Y;
    EXPECT_GT(near, 0);
    EXPECT_GT(far, near);
    // Far outside, the exponential speed is held to one range per tick.
    v.UpdateAutoScrollState(50, 5000);
    EXPECT_EQ(v.AutoScrollStep().Y, 10000);
    // At the start of the range there is nothing to scroll upwards; no bar, no step.
    v.UpdateAutoScrollState(50, -40);
    EXPECT_EQ(v.AutoScrollStep().Y, 0);
    v.UpdateAutoScrollState(-40, 50);
    EXPECT_EQ(v.AutoScrollStep().X, 0);
    v.StopAutoScroll();
}

// A notch is a delta of 120, and a negative delta scrolls down. A negative step size counts row
// increments (-2 gives 50 pixels), a positive one counts pixels (7 gives 7), and 0 gives three
// rows here. Half a notch does not move the view.
TEST(ViewScroll, WheelMovesByIncrementsPerNotch)
{
    struct Case { int stepSize; int delta; int expected; };
    for (const Case c : {Case{0, -120, 75}, Case{-2, -120, 50}, Case{7, -120, 7}, Case{0, -60, 0}, Case{-2, -240, 100}}) {
        ViewRig rig(100);
        rig.View.Options.AllowSoftScroll = false;
        rig.View.WheelStepSize = c.stepSize;
        rig.Container.MouseWheel(c.delta);
        EXPECT_EQ(rig.View.ScrollOffsetY(), c.expected) << c.stepSize << " " << c.delta;
    }
}

TEST(ViewInput, PressSelectsClickKeepsCtrlToggles)
{
    ViewRig rig;
    rig.Selection().SetMultiSelect(true);
    // With rows of 25 pixels, y = 30 is row 1 and y = 60 is row 2. The plain press already selects
    // and focuses the row, and the release must leave that as it is.
    rig.Container.MouseDown(mbLeft, kNone, 10, 30);  // row 1
    EXPECT_TRUE(rig.Selection().IsSelected(1));
    EXPECT_EQ(rig.Selection().GetFocusedItemIndex(), 1);
    rig.Container.MouseUp(mbLeft, kNone, 10, 30);
    EXPECT_EQ(rig.Selection().GetCount(), 1);

    rig.Container.MouseDown(mbLeft, kCtrl, 10, 60);  // row 2 added
    rig.Container.MouseUp(mbLeft, kCtrl, 10, 60);
    rig.Container.MouseDown(mbLeft, kCtrl, 10, 30);  // row 1 removed
    rig.Container.MouseUp(mbLeft, kCtrl, 10, 30);
    EXPECT_FALSE(rig.Selection().IsSelected(1));
    EXPECT_TRUE(rig.Selection().IsSelected(2));

    // A right press keeps the selection and its release opens the menu.
    rig.Host.Log.clear();
    rig.Container.MouseDown(mbRight, kNone, 10, 60);
    rig.Container.MouseUp(mbRight, kNone, 10, 60);
    EXPECT_TRUE(rig.Selection().IsSelected(2));
    // The order matters: the menu opens at the release point while the mouse is still captured,
    // and the capture is let go afterwards.
    EXPECT_EQ(rig.Host.Log, (std::vector<std::string>{"capture", "menu 10,60", "release"}));
}

// Pressing a row selects it, so moving on from there starts a drag; pressing empty space starts
// the band instead. Both wait until the mouse is more than 5 pixels away.
TEST(ViewInput, DragThresholdIsMoreThanFivePixels)
{
    struct Case { bool onSelected; int dy; const char* expected; };
    for (const Case c : {Case{true, 5, "none"}, Case{true, 6, "drag"}, Case{false, 5, "none"}, Case{false, 6, "band"}}) {
        ViewRig rig(3);  // rows 0..2; row 3 is empty space
        rig.Selection().SetMultiSelect(true);
        // y = 30 hits row 1. y = 90 gives 90 / 25 = 3, past the last of the three rows, so no item
        // is hit.
        const int y = c.onSelected ? 30 : 90;
        rig.Container.MouseDown(mbLeft, kNone, 10, y);
        // Drops the capture entry that the press has logged, leaving what the move itself causes.
        rig.Host.Log.clear();
        rig.Container.MouseMove(kNone, 10, y - c.dy);
        const bool dragged = std::count(rig.Host.Log.begin(), rig.Host.Log.end(), "drag") > 0;
        const std::string got = dragged ? "drag" : rig.View.IsAreaSelecting() ? "band" : "none";
        EXPECT_EQ(got, c.expected) << c.onSelected << " " << c.dy;
        rig.Container.MouseUp(mbLeft, kNone, 10, y - c.dy);
    }
}

// While the band is open, its effect shows in the item state computed for drawing. Ctrl at the
// press also keeps the existing selection, which a plain press on empty space need not do.
TEST(ViewInput, CtrlBandShowsSelectedItemsInverted)
{
    ViewRig rig(4);
    rig.Selection().SetMultiSelect(true);
    rig.Selection().Select(0);
    rig.Selection().Select(1);
    rig.Selection().Select(3);
    rig.List.Delete(3);  // row 3 becomes empty space to start the band in
    rig.Container.MouseDown(mbLeft, kCtrl, 10, 90);
    rig.Container.MouseMove(kCtrl, 10, 40);  // band over rows 1..3
    ASSERT_TRUE(rig.View.IsAreaSelecting());
    // The row's rectangle is passed because the state depends on whether that rectangle meets the
    // band, here y from 40 to 90.
    auto selected = [&](int i) { return (rig.View.GetItemState(i, rig.View.GetItemRect(i)) & jsSelected) != 0; };
    EXPECT_TRUE(selected(0));   // selected, outside the band, Ctrl held: kept
    EXPECT_FALSE(selected(1));  // selected, inside the band: shown unselected
    EXPECT_TRUE(selected(2));   // unselected, inside the band: shown selected
    rig.Container.MouseUp(mbLeft, kCtrl, 10, 40);
    EXPECT_FALSE(rig.View.IsAreaSelecting());
}

// The event fires once per idle period: the seventh tick raises it and twenty more do not repeat
// it. Only a reset starts a new wait.
TEST(ViewIdle, IdleFiresOnTheSeventhTickAfterAReset)
{
    ViewRig rig;
    int idles = 0;
    rig.View.OnIdle = [&](JuvView*) { ++idles; };
    rig.View.ResetIdle();
    rig.Tick(6);
    EXPECT_EQ(idles, 0);
    EXPECT_FALSE(rig.View.IsIdle());
    rig.Tick();
    EXPECT_EQ(idles, 1);
    EXPECT_TRUE(rig.View.IsIdle());
    rig.Tick(20);
    EXPECT_EQ(idles, 1);
}

// The pause passes on the seventh tick, as 6 x 80 = 480 and 7 x 80 = 560. The text is trimmed
// before it is shown, so blanks alone leave nothing to show. The hint sits 20 pixels under the
// mouse, 30 + 20 = 50.
TEST(ViewHint, HintShowsBelowTheMouseOnlyForNonBlankText)
{
    for (const std::string text : {"  name  ", "   "}) {
        ViewRig rig;
        rig.View.SetIdleInterval(10000);  // keeps the idle event out of these ticks
        rig.ItemView.Hint = text;
        rig.Host.Mouse = {10, 30};
        rig.Container.MouseMove(kNone, 10, 30);
        // Cleared after the move so that the log holds just what the ticks cause.
        rig.Host.Log.clear();
        rig.Tick(7);  // hint pause 500 ms at 80 ms ticks
        const std::vector<std::string> expected = text == "   " ? std::vector<std::string>{} : std::vector<std::string>{"hint name @50"};
        EXPECT_EQ(rig.Host.Log, expected);
    }
}

TEST(ViewWiring, CollectionSwitchAndSharedManager)
{
    ViewRig rig;
    JuvAnimationManager* shared = rig.Container.AnimationManager();
    {
        FakeHost other;
        JuvContainer second(&other);
        EXPECT_EQ(second.AnimationManager(), shared);
    }
    EXPECT_EQ(rig.Container.AnimationManager(), shared);

    ValueList next(nullptr);
    const int before = rig.View.GetRelayoutCount();
    // Setting the collection that is already there is no change and must not relayout.
    rig.Container.SetCollection(&rig.List);
    EXPECT_EQ(rig.View.GetRelayoutCount(), before);
    rig.Container.SetCollection(&next);
    // The switch detaches the old list and attaches the new one, with one relayout for both steps.
    EXPECT_EQ(rig.List.GetContainerCount(), 0);
    EXPECT_EQ(next.GetContainerCount(), 1);
    EXPECT_EQ(rig.View.GetRelayoutCount(), before + 1);
    // The new list is declared after the rig and so dies before it; it has to be taken out first,
    // or the container would hold a dead pointer.
    rig.Container.SetCollection(nullptr);
}

// The container does not own its view. The view's destructor has to clear the container's pointer,
// since Paint and the rig's own destructor use the container afterwards.
TEST(ViewWiring, DestroyingAnAttachedViewLeavesTheContainerWithout)
{
    ViewRig rig;
    auto view = std::make_unique<RowView>();
    rig.Container.SetView(view.get());
    view.reset();
    EXPECT_EQ(rig.Container.GetView(), nullptr);
    rig.Container.Paint();  // the grey placeholder
    EXPECT_EQ(rig.Container.GetDrawCount(), 0);
}

// The press selects row 1 and makes the view the capture owner. Disabling must end the press
// without a MouseUp, since none may arrive any more.
TEST(ViewWiring, DisablingWhileAButtonIsHeldReleasesIt)
{
    ViewRig rig;
    rig.Selection().SetMultiSelect(true);
    rig.Container.MouseDown(mbLeft, kNone, 10, 30);
    EXPECT_EQ(rig.View.CaptureOwner(), &rig.View);
    rig.Host.Enabled = false;
    rig.Host.Mouse = {10, 30};
    rig.Container.EnabledChanged();
    EXPECT_EQ(rig.View.CaptureOwner(), nullptr);
    // The state equals jsDisabled exactly: neither the selection nor the mouse over the row adds
    // its own flag while the window is disabled.
    EXPECT_EQ(rig.View.GetItemState(1, rig.View.GetItemRect(1)), jsDisabled);
}

} // namespace
