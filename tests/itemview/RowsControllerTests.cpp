// The plain rows' controller and layouter on their own: a selection, the row arithmetic and
// the scroll bar's state go in, selection changes and a scroll request come out; no view, no window.
#include "itemview/controller/JuvRowsController.h"
#include "itemview/model/JuvSelectedItems.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 100 rows 20 high, 5 apart: pitch 25.
struct Rig {
    explicit Rig(bool multi = true) { Sel.SetMultiSelect(multi); }
    JuvSelectedItems Sel{static_cast<JuvViewInterface*>(nullptr)};
    JuvStackLayouter Rows{100, 20, 5};
    JuvRowsController Ctl{Sel, Rows};
    std::vector<int> Order() const
    {
        std::vector<int> out;
        for (int e = 0; e < Sel.GetCount(); ++e) out.push_back(Sel.GetItemIndex(e));
        return out;
    }
    void Focus(int row)
    {
        Sel.Clear();
        Sel.Select(row);
        Sel.SetFocusedItemIndex(row);
    }
};

using R = JuvScrollRequest;

TEST(RowsController, PressSelectsAndSaysWhetherTheClickMayChangeIt)
{
    struct Case {
        const char* name;
        std::vector<int> before;
        int row;
        TMouseButton button;
        TShiftState shift;
        bool multi, allowClear;
        std::vector<int> after;
        bool suppress;
    };
    const Case cases[] = {
        {"unselected replaces", {1, 2}, 5, mbLeft, {}, true, true, {5}, true},
        {"ctrl joins under multi-select", {1}, 5, mbLeft, TShiftState{ssCtrl}, true, true, {1, 5}, true},
        {"ctrl replaces without multi-select", {1}, 5, mbLeft, TShiftState{ssCtrl}, false, true, {5}, true},
        {"ctrl on a selected one deselects", {1, 5}, 5, mbLeft, TShiftState{ssCtrl}, true, false, {1}, false},
        {"ctrl keeps the last one when it may not clear", {5}, 5, mbLeft, TShiftState{ssCtrl}, false, false, {5}, true},
        {"selected among several leaves it to the click", {1, 5}, 5, mbLeft, {}, true, true, {1, 5}, false},
        {"right button keeps the selection", {1, 5}, 5, mbRight, {}, true, true, {1, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.multi);
        for (int r : c.before) rig.Sel.Select(r);
        EXPECT_EQ(rig.Ctl.Press(c.row, c.button, c.shift, c.allowClear), c.suppress);
        EXPECT_EQ(rig.Order(), c.after);
        EXPECT_EQ(rig.Sel.GetFocusedItemIndex(), c.row);
    }
    // A click the press left alone selects what it hit, or clears; not when nothing may clear.
    Rig rig(false);
    rig.Sel.Select(3);
    rig.Ctl.Click(-1, false);
    EXPECT_EQ(rig.Order(), (std::vector<int>{3}));
    rig.Ctl.Click(4, true);
    EXPECT_EQ(rig.Order(), (std::vector<int>{4}));
    rig.Ctl.Click(-1, true);
    EXPECT_TRUE(rig.Order().empty());
}

TEST(RowsController, ShiftClickSelectsTowardsTheAnchorAndKeepsItLast)
{
    Rig rig;
    rig.Focus(2);
    rig.Ctl.ShiftClick(6);
    EXPECT_EQ(rig.Order(), (std::vector<int>{6, 5, 4, 3, 2}));
    EXPECT_EQ(rig.Sel.GetFocusedItemIndex(), 6);
    rig.Ctl.ShiftClick(0);
    EXPECT_EQ(rig.Order(), (std::vector<int>{0, 1, 2}));
    // A lone selected row clicked again stays as it is; an empty selection takes the row.
    rig.Focus(4);
    rig.Ctl.ShiftSelect(4);
    EXPECT_EQ(rig.Order(), (std::vector<int>{4}));
    rig.Sel.Clear();
    rig.Ctl.ShiftSelect(7);
    EXPECT_EQ(rig.Order(), (std::vector<int>{7}));
}

TEST(RowsController, ArrowKeysMoveFocusAndSelectionByModifiers)
{
    struct Case {
        const char* name;
        int from, key;
        TShiftState keys;
        bool multi;
        int focus;
        std::vector<int> selected;
        bool handled;
    };
    const Case cases[] = {
        {"down", 4, JuvKeyCodes::kDown, {}, true, 5, {5}, true},
        {"up at the top stays", 0, JuvKeyCodes::kUp, {}, true, 0, {0}, true},
        {"down at the end stays", 99, JuvKeyCodes::kDown, {}, true, 99, {99}, true},
        {"left keeps the row, unhandled", 4, JuvKeyCodes::kLeft, {}, true, 4, {4}, false},
        {"shift extends", 4, JuvKeyCodes::kDown, TShiftState{ssShift}, true, 5, {5, 4}, true},
        {"shift without multi-select moves", 4, JuvKeyCodes::kDown, TShiftState{ssShift}, false, 5, {5}, true},
        {"ctrl moves the focus alone", 4, JuvKeyCodes::kDown, TShiftState{ssCtrl}, true, 5, {4}, true},
        {"no focus lands on row 0, unhandled", -1, JuvKeyCodes::kDown, {}, true, 0, {0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.multi);
        if (c.from >= 0) rig.Focus(c.from);
        bool handled = false;
        const R r = rig.Ctl.ArrowKey(c.key, c.keys, handled);
        EXPECT_EQ(rig.Sel.GetFocusedItemIndex(), c.focus);
        EXPECT_EQ(rig.Order(), c.selected);
        EXPECT_EQ(handled, c.handled);
        // The target comes into view, moved or not.
        EXPECT_EQ(r, (R{R::srMakeVisible, c.focus, {}, 0}));
    }
}

TEST(RowsController, PageKeysMoveByAPageAndCarryTheScroll)
{
    Rig rig;
    rig.Focus(3);
    rig.Sel.Select(8);
    bool handled = false;
    // Row 3 (y 75) is on a page of 250 at position 50: the page moves on by ten rows.
    R r = rig.Ctl.NavigateKey(JuvKeyCodes::kPageDown, 10, {true, 50, 250}, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(rig.Order(), (std::vector<int>{13}));
    EXPECT_EQ(r, (R{R::srPosition, 13, {}, 300}));
    // Off screen, the page goes to the target's row; without a bar nothing scrolls.
    r = rig.Ctl.NavigateKey(JuvKeyCodes::kPageUp, 10, {true, 2000, 250}, handled);
    EXPECT_EQ(r, (R{R::srPosition, 3, {}, 75}));
    EXPECT_EQ(rig.Ctl.NavigateKey(JuvKeyCodes::kPageUp, 10, {false, 0, 250}, handled), R{});
    EXPECT_EQ(rig.Sel.GetFocusedItemIndex(), 0);
    // Home and End bring their row into view; Shift and Ctrl make no difference.
    r = rig.Ctl.NavigateKey(JuvKeyCodes::kEnd, 10, {true, 0, 250}, handled);
    EXPECT_EQ(r, (R{R::srMakeVisible, 99, {}, 0}));
    EXPECT_EQ(rig.Order(), (std::vector<int>{99}));
}

TEST(RowsController, BandReplacesOrTogglesBySelectionStartKeys)
{
    Rig rig;
    rig.Sel.Select(1);
    rig.Sel.Select(3);
    rig.Ctl.SelectBand(2, 4, TShiftState{ssCtrl});
    EXPECT_EQ(rig.Order(), (std::vector<int>{1, 2, 4}));
    rig.Ctl.SelectBand(5, 6, TShiftState{ssShift});
    EXPECT_EQ(rig.Order(), (std::vector<int>{1, 2, 4, 5, 6}));
    rig.Ctl.SelectBand(8, 9, {});
    EXPECT_EQ(rig.Order(), (std::vector<int>{8, 9}));
    // A band that missed the rows still clears.
    rig.Ctl.SelectBand(0, -1, {});
    EXPECT_TRUE(rig.Order().empty());
}

TEST(StackLayouter, RowsHitScrollAndShowByPitch)
{
    const JuvStackLayouter rows{100, 20, 5};
    EXPECT_EQ(rows.RowAt(0), 0);
    EXPECT_EQ(rows.RowAt(19), 0);
    EXPECT_EQ(rows.RowAt(20), -1);  // the gap below a row
    EXPECT_EQ(rows.RowAt(25), 1);
    EXPECT_EQ(rows.RowAt(-1), -1);
    EXPECT_EQ(rows.RowAt(100 * 25), -1);
    EXPECT_EQ(rows.ScrollIncrement(true, 20), 5);
    EXPECT_EQ(rows.ScrollIncrement(false, 25), -25);
    EXPECT_EQ(rows.ScrollIncrement(false, 30), -5);
    EXPECT_EQ(rows.RowsInBand(22, 60), std::pair(1, 2));
    EXPECT_EQ(rows.RowsInBand(0, 1000000), std::pair(0, 99));
    // Shown already: nothing; above: its top; below: its bottom at the page's, or aligned.
    EXPECT_EQ(rows.MakeVisibleTarget(2, 0, 100, false), std::nullopt);
    EXPECT_EQ(rows.MakeVisibleTarget(2, 60, 100, false), 50);
    EXPECT_EQ(rows.MakeVisibleTarget(10, 0, 100, false), 170);
    EXPECT_EQ(rows.MakeVisibleTarget(10, 0, 100, true), 176);
    EXPECT_EQ((JuvStackLayouter{100000000, 100, 5}.Height()), 10499999995LL);
    EXPECT_EQ((JuvStackLayouter{0, 20, 5}.Height()), 0);
}

} // namespace
