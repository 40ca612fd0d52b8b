// The grouped controller and its row map over a grouped collection and its selection alone:
// steps between occurrences, Shift ranges and the scroll each key asks for; no view, no window.
#include "GroupedFixture.h"
#include "itemview/controller/JuvGroupedController.h"
#include "itemview/controller/JuvGroupedRowsLayouter.h"
#include "itemview/controller/JuvStackGroupedLayouter.h"
#include "itemview/model/JuvGroups.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using R = JuvScrollRequest;
using I = JuvGroupedItemInfo;

namespace {

// Groups: 0 = items 0-2, 1 collapsed (3, 4), 2 empty, 3 hidden (5), 4 = items 6, 7.
// The rows shown are 0/0 1/0 2/0 0/4 1/4.
struct GroupedController : GroupedFixture {
    void SetUp() override
    {
        Build(8, {{0, 1, 2}, {3, 4}, {}, {5}, {6, 7}});
        Groups()->GetItem(1)->SetExpanded(false);
        Groups()->GetItem(3)->SetVisible(false);
    }
    JuvGroups* Groups() { return collection.GetGroups(); }
    JuvGroupedController Ctl() { return {*selection(), Groups()}; }
    void Focus(I info)
    {
        selection()->Clear();
        selection()->Select(info);
        selection()->SetFocusedItemIndexGrouped(info);
    }
    bool handled = false;
};

TEST_F(GroupedController, RowMapNumbersTheRowsShown)
{
    const JuvGroupedRowMap rows(Groups());
    EXPECT_EQ(rows.Count(), 5);
    EXPECT_EQ(rows.At(3), I(0, 4));
    EXPECT_EQ(rows.At(5), I());
    EXPECT_EQ(rows.RowOf(I(1, 4)), 4);
    EXPECT_EQ(rows.RowOf(I(0, 1)), -1);  // collapsed
    EXPECT_EQ(rows.RowOf(I(0, 3)), -1);  // hidden
    EXPECT_EQ(rows.Step(I(1, 0), 10), I(1, 4));
    EXPECT_EQ(rows.Step(I(0, 4), -2), I(1, 0));
    EXPECT_EQ(rows.GroupStart(1), 3);
    // Inside a collapsed group the neighbours are its items; from its ends the rows shown around it.
    EXPECT_EQ(rows.Neighbour(I(0, 1), true), I(1, 1));
    EXPECT_EQ(rows.Neighbour(I(1, 1), true), I(0, 4));
    EXPECT_EQ(rows.Neighbour(I(0, 1), false), I(2, 0));
    EXPECT_EQ(rows.Neighbour(I(0, 0), false), I(0, 0));
    EXPECT_EQ(rows.Neighbour(I(1, 4), true), I(1, 4));
}

TEST_F(GroupedController, RowsViewKeysSkipGroupsNotShown)
{
    Focus(I(2, 0));
    EXPECT_EQ(Ctl().RowsViewKey(JuvKeyCodes::kDown, {}, 3, handled), (R{R::srMakeVisible, -1, I(0, 4), 0}));
    EXPECT_TRUE(handled);
    EXPECT_THAT(Occurrences(), ElementsAre("0/4"));
    // Shift keeps the anchor; a page stops at the first row.
    Ctl().RowsViewKey(JuvKeyCodes::kPageUp, TShiftState{ssShift}, 3, handled);
    EXPECT_EQ(selection()->GetFocusedItemGrouped(), I(0, 0));
    EXPECT_THAT(Occurrences(), ElementsAre("0/0", "1/0", "2/0", "0/4"));
    // Ctrl moves the focus alone; Ctrl+A selects everything.
    Ctl().RowsViewKey(JuvKeyCodes::kEnd, TShiftState{ssCtrl}, 3, handled);
    EXPECT_EQ(selection()->GetFocusedItemGrouped(), I(1, 4));
    EXPECT_EQ(selection()->GetCountGrouped(), 4);
    bool ctrlA = false;
    EXPECT_EQ(Ctl().RowsViewKey(JuvKeyCodes::kKeyA, TShiftState{ssCtrl}, 3, ctrlA), R{});
    EXPECT_TRUE(ctrlA);
    EXPECT_TRUE(selection()->IsSelected(I(0, 1)));
}

TEST_F(GroupedController, StackArrowsStepInsideACollapsedGroupAndShowTheTarget)
{
    Focus(I(0, 1));
    EXPECT_EQ(Ctl().StackArrowKey(JuvKeyCodes::kDown, {}, handled), (R{R::srMakeVisible, -1, I(1, 1), 0}));
    EXPECT_EQ(Ctl().StackArrowKey(JuvKeyCodes::kDown, {}, handled), (R{R::srMakeVisible, -1, I(0, 4), 0}));
    EXPECT_THAT(Occurrences(), ElementsAre("0/4"));
    // Up goes back to the last row shown before; Ctrl with Shift moves the focus alone.
    Ctl().StackArrowKey(JuvKeyCodes::kUp, TShiftState{ssShift, ssCtrl}, handled);
    EXPECT_EQ(selection()->GetFocusedItemGrouped(), I(2, 0));
    EXPECT_THAT(Occurrences(), ElementsAre("0/4"));
    // Without a focus the first key lands on the first item and is not handled.
    selection()->SetFocusedItemIndexGrouped(I());
    bool first = false;
    EXPECT_EQ(Ctl().StackArrowKey(JuvKeyCodes::kDown, {}, first), (R{R::srMakeVisible, -1, I(0, 0), 0}));
    EXPECT_FALSE(first);
}

TEST_F(GroupedController, StackPagesWalkAPageAndScrollWithIt)
{
    // Rows 10 apart, groups 100 apart; a page of 25 with rows 8 high.
    const auto position = [](I info) { return info.GroupIndex * 100 + info.ItemIndex * 10; };
    const auto groupTop = [](int g) { return g * 100 - 30; };
    Focus(I(2, 0));
    R r = Ctl().StackNavigateKey(JuvKeyCodes::kPageDown, {true, 0, 25}, 8, position, groupTop, handled);
    EXPECT_EQ(r.Occurrence, I(0, 4));
    EXPECT_EQ(r.Kind, R::srPosition);
    // The old row stays where it was on the page (wholly shown), moved on with the focus.
    EXPECT_EQ(r.Position, 3 + 380);
    // Off the page the page starts at the new row.
    r = Ctl().StackNavigateKey(JuvKeyCodes::kPageUp, {true, 1000, 25}, 8, position, groupTop, handled);
    EXPECT_EQ(r.Occurrence, I(2, 0));
    EXPECT_EQ(r.Position, 20);
    // Back at the top the first header comes into view.
    r = Ctl().StackNavigateKey(JuvKeyCodes::kPageUp, {true, 20, 25}, 8, position, groupTop, handled);
    EXPECT_EQ(r.Occurrence, I(0, 0));
    EXPECT_EQ(r.Position, -30);
    EXPECT_THAT(Occurrences(), ElementsAre("0/0"));
    r = Ctl().StackNavigateKey(JuvKeyCodes::kEnd, {true, 0, 25}, 8, position, groupTop, handled);
    EXPECT_EQ(r, (R{R::srMakeVisible, -1, I(1, 4), 0}));
}

// Rows 20 high and 5 apart, headers 20, 10 before the rows and 10 after a group: group tops
// 0, 110 (collapsed), 140 (empty), 170 (hidden), 170.
TEST_F(GroupedController, StackLayouterFindsGroupsRowsAndStepsBySpacing)
{
    const JuvStackGroupedLayouter rows(Groups(), JuvStackGroupMetrics{});
    EXPECT_EQ(rows.GroupTop(1), 110);
    EXPECT_EQ(rows.GroupTop(4), 170);
    EXPECT_EQ(rows.GroupTop(99), 255);
    EXPECT_EQ(rows.Height(), 245);
    EXPECT_EQ(rows.GroupReaching(100), 0);
    EXPECT_EQ(rows.GroupReaching(105), 1);  // the spacing above a group
    EXPECT_EQ(rows.GroupReaching(300), -1);
    EXPECT_EQ(rows.ItemAt(54), I(0, 0));  // the line spacing belongs to the row above
    EXPECT_EQ(rows.ItemAt(55), I(1, 0));
    EXPECT_EQ(rows.ItemAt(20), I());      // header
    EXPECT_EQ(rows.ItemAt(115), I());     // collapsed
    EXPECT_EQ(rows.ItemAt(200), I(0, 4));
    EXPECT_THAT(rows.RowsInBand(40, 210), ElementsAre(JuvGroupRowRun{0, 0, 2}, JuvGroupRowRun{4, 0, 0}));
    EXPECT_EQ(rows.ScrollIncrement(true, 0, 1000), 30);
    EXPECT_EQ(rows.ScrollIncrement(true, 80, 1000), 30);
    EXPECT_EQ(rows.ScrollIncrement(false, 110, 1000), -30);
    EXPECT_EQ(rows.ScrollIncrement(true, 250, 240), -10);
}

// Rows 25 high under headers 30 high: group tops 0, 105 (collapsed), 135 (empty), 165 (hidden), 165.
TEST_F(GroupedController, RowsLayouterKeepsTheTopsUntilInvalidated)
{
    JuvGroupedRowsLayouter rows;
    rows.Update(Groups());
    EXPECT_EQ(rows.Height(), 245);
    EXPECT_EQ(rows.GroupAt(170), 4);  // the hidden group takes no room
    EXPECT_EQ(rows.ItemAt(29), I());
    EXPECT_EQ(rows.ItemAt(30), I(0, 0));
    EXPECT_EQ(rows.ItemAt(110), I());
    EXPECT_EQ(rows.ItemAt(200), I(0, 4));
    EXPECT_EQ(rows.ScrollIncrement(true, 0), 30);
    EXPECT_EQ(rows.ScrollIncrement(true, 100), 5);
    EXPECT_EQ(rows.ScrollIncrement(false, 105), -25);
    Groups()->GetItem(0)->SetExpanded(false);
    rows.Update(Groups());
    EXPECT_EQ(rows.Height(), 245);
    rows.Invalidate();
    rows.Update(Groups());
    EXPECT_EQ(rows.Height(), 170);
}

} // namespace
