// The pointer gesture alone: presses, the drag threshold, and the band of an area selection.
#include "itemview/controller/JuvPointerGesture.h"

#include <gtest/gtest.h>

namespace {

constexpr int kNone = JuvPointerGesture::kNoButton;

TEST(PointerGesture, ADragStartsPastTheThresholdFromTheLeftPressFirst)
{
    JuvPointerGesture g;
    EXPECT_EQ(g.MoveBeyondThreshold({50, 50}), kNone);  // nothing pressed
    g.Press(mbRight, {}, {100, 100});
    g.Press(mbLeft, TShiftState{ssCtrl}, {10, 10});
    EXPECT_TRUE(g.PressShift().Contains(ssCtrl));
    // Five pixels is still a click; the left press decides even though the right one is far off.
    EXPECT_EQ(g.MoveBeyondThreshold({15, 5}), kNone);
    EXPECT_EQ(g.MoveBeyondThreshold({16, 10}), mbLeft);
    EXPECT_EQ(g.DragButton(), mbLeft);
    // Letting the other button go leaves the drag; letting its own go ends it.
    g.Release(mbRight);
    EXPECT_EQ(g.DragButton(), mbLeft);
    EXPECT_EQ(g.RightPress(), (TPoint{-1, -1}));
    g.Release(mbLeft);
    EXPECT_EQ(g.DragButton(), kNone);
    EXPECT_FALSE(g.AnyPressed());
    // The middle button keeps its keys but no point; its press point reads as the right one.
    g.Press(mbRight, {}, {7, 7});
    g.Press(mbMiddle, TShiftState{ssShift}, {1, 1});
    EXPECT_EQ(g.PressPoint(mbMiddle), (TPoint{7, 7}));
    EXPECT_EQ(g.MoveBeyondThreshold({7, 13}), mbRight);
}

TEST(PointerGesture, TheBandKeepsItsStartOnTheContentAndShowsWhatItWouldSelect)
{
    JuvPointerGesture g;
    g.Press(mbLeft, TShiftState{ssCtrl}, {10, 40});
    g.Scrolled(0, 30);  // no band yet: nothing moves
    g.StartArea({10, 40});
    g.MoveArea({60, 90});
    g.Scrolled(0, 30);
    EXPECT_EQ(g.AreaBound(), (TRect{10, 10, 60, 90}));
    // With Ctrl the band toggles what it touches (an item whose right edge meets its left one
    // included) and leaves the rest as it is.
    const TRect inside{20, 20, 30, 30}, outside{100, 100, 110, 110}, edge{0, 20, 10, 30};
    EXPECT_FALSE(g.ShowsSelected(true, inside));
    EXPECT_TRUE(g.ShowsSelected(false, inside));
    EXPECT_TRUE(g.ShowsSelected(false, edge));
    EXPECT_TRUE(g.ShowsSelected(true, outside));
    g.EndArea();
    EXPECT_EQ(g.AreaBound(), (TRect{10, 10, 60, 90}));  // still there for the selection it makes
    EXPECT_TRUE(g.ShowsSelected(true, inside));
    g.ForgetArea();
    // Without keys the band replaces the selection.
    g.Press(mbLeft, {}, {0, 0});
    g.StartArea({0, 0});
    g.MoveArea({50, 50});
    EXPECT_TRUE(g.ShowsSelected(false, inside));
    EXPECT_FALSE(g.ShowsSelected(true, outside));
}

} // namespace
