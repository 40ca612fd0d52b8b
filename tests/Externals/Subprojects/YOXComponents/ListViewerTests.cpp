// The list viewer: layout, items and selection operations, mouse selection, reordering by
// dragging, keyboard and wheel.
#include "Externals/Subprojects/YOXComponents/controls/YOXListViewer.h"
#include "platform/skin/SkinButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Cells of 90 x 90 with gaps of 10: in a 440-wide viewer four to a row, item i at column i % 4.
TPoint CellCentre(int index) { return {55 + 100 * (index % 4), 55 + 100 * (index / 4)}; }

// Drives a viewer through its mouse and key handlers and records its events as text, so that tests
// can compare both their order and their number.
struct ViewerFixture : ::testing::Test {
    TComponent owner{nullptr};
    TYOXListViewer* viewer = new TYOXListViewer(&owner);
    std::vector<std::string> log;

    // The size comes first, then the items, and the handlers last, so building leaves nothing in
    // the log. The hint holds an item's starting position and travels with it when it is moved,
    // which is what Order relies on.
    void Build(int width, int height, int count)
    {
        viewer->SetBounds(0, 0, width, height);
        viewer->SetItemsCount(count);
        for (int i = 0; i < count; ++i) viewer->Items(i)->SetHint(std::to_string(i));
        viewer->OnSelectItem = [this](TYOXListViewer*, TYOXListItem* item, bool selected) {
            log.push_back("select " + item->Hint() + (selected ? " on" : " off"));
        };
        viewer->OnChangeSelection = [this](TYOXListViewer*) { log.push_back("change"); };
        viewer->OnMoveItem = [this](TYOXListViewer*, int from, int to) {
            log.push_back("move " + std::to_string(from) + "->" + std::to_string(to));
        };
    }
    // Sends a press and a release at the same point. CellCentre takes no account of scrolling, so
    // this suits an unscrolled viewer with four cells to a row.
    void Click(int index, TShiftState shift = {})
    {
        const TPoint p = CellCentre(index);
        viewer->MouseDown(mbLeft, shift, p.X, p.Y);
        viewer->MouseUp(mbLeft, shift, p.X, p.Y);
    }
    std::vector<int> Selected() const
    {
        std::vector<int> out;
        for (int i = 0; i < viewer->ItemsCount(); ++i)
            if (viewer->Items(i)->Selected()) out.push_back(i);
        return out;
    }
    // Joins the hints without a separator, so the result can be read clearly for up to ten items.
    std::string Order() const
    {
        std::string out;
        for (int i = 0; i < viewer->ItemsCount(); ++i) out += viewer->Items(i)->Hint();
        return out;
    }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
    // Six movable items, 2 and 3 selected and dragged a little way from item 2; the log cleared.
    void StartDraggingItemsTwoAndThree()
    {
        Build(440, 1000, 6);
        viewer->SetCanMoveItem(true);
        Click(2);
        Click(3, TShiftState{ssShift});
        // The clicks that built the selection have logged entries of their own; the tests should
        // see what the drag causes and nothing before it.
        log.clear();
        const TPoint grab = CellCentre(2);
        viewer->MouseDown(mbLeft, {}, grab.X, grab.Y);
        // A move of 5 pixels with the button held is enough to turn the press into a drag. The
        // press on an already selected item has to keep both items selected.
        viewer->MouseMove(TShiftState{ssLeft}, grab.X + 5, grab.Y);
    }
};
}  // namespace

// The geometry in the tests below is computed from these values: cells of 90 and gaps of 10 give a
// step of 100.
TEST_F(ViewerFixture, NewViewerHasTheCreatedValues)
{
    EXPECT_EQ(viewer->ItemWidth(), 90);
    EXPECT_EQ(viewer->ItemHeight(), 90);
    EXPECT_EQ(viewer->XBetweenItem(), 10);
    EXPECT_EQ(viewer->YBetweenItem(), 10);
    EXPECT_TRUE(viewer->MultySelect());
    EXPECT_TRUE(viewer->BigScrollButton());
    EXPECT_FALSE(viewer->HideSelection());
    EXPECT_EQ(viewer->Orientation(), Vertical);
}

// Five rows need 10 + 5 * 100 = 510. Four cells in 430 widen to (430 - 5 * 10) / 4 = 95. For the
// interval, four columns would leave gaps of (430 - 360) / 5 = 14, below the minimum of 15, so the
// row drops to three columns with gaps of (430 - 270) / 4 = 40.
TEST_F(ViewerFixture, LayoutTotalsAndAutoSizes)
{
    struct Case {
        const char* name;
        int width, height, count;
        eAutoSizeType autoSize;
        int minInterval;
        bool barShown;
        int total, itemWidth, gap;
    } cases[] = {
        {"no items: no bar", 100, 200, 0, astNone, 0, false, 0, 90, 10},
        {"one column of five", 100, 200, 5, astNone, 0, true, 510, 90, 10},
        {"cells widen to fill the row", 430, 1000, 4, astWidth, 0, false, 0, 95, 10},
        {"gap grows to the minimum interval", 430, 1000, 4, astInterval, 15, false, 0, 90, 40},
        {"fewer items than a row: no auto size", 430, 1000, 3, astWidth, 0, false, 0, 90, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an owner and viewer of its own, so no size or gap adjusted by one case
        // carries over into the next.
        TComponent scope(nullptr);
        auto* v = new TYOXListViewer(&scope);
        v->SetBounds(0, 0, c.width, c.height);
        v->SetItemsCount(c.count);
        if (c.minInterval > 0) v->SetMinInterval(c.minInterval);
        v->SetAutoSize(c.autoSize);
        EXPECT_EQ(v->ScrollBarVisible(), c.barShown);
        // The total is compared only when a bar is shown; the zeros in the other rows of the table
        // are not expectations.
        if (c.barShown) {
            EXPECT_EQ(v->ScrollMaximum(), c.total);
        }
        EXPECT_EQ(v->ItemWidth(), c.itemWidth);
        EXPECT_EQ(v->XBetweenItem(), c.gap);
    }
}

TEST_F(ViewerFixture, CellsFlowIntoRowsAndHitTestsIncludeOnlyLeftAndTopEdges)
{
    Build(440, 1000, 6);
    EXPECT_EQ(viewer->ItemRect(viewer->Items(0)), TRect(10, 10, 100, 100));
    EXPECT_EQ(viewer->ItemRect(viewer->Items(3)), TRect(310, 10, 400, 100));
    EXPECT_EQ(viewer->ItemRect(viewer->Items(4)), TRect(10, 110, 100, 200));
    EXPECT_EQ(viewer->ItemAt(10, 10), viewer->Items(0));
    // 100 is the right edge of the first cell and already belongs to the gap, as does 100
    // downwards in the next check.
    EXPECT_EQ(viewer->ItemAt(100, 50), nullptr);
    EXPECT_EQ(viewer->ItemAt(50, 100), nullptr);
    EXPECT_EQ(viewer->ItemAt(110, 110), viewer->Items(5));
    // An item that is not in the viewer's list gets an empty rectangle, and an index one past the
    // end gives null.
    TYOXListItem stranger(nullptr);
    EXPECT_TRUE(viewer->ItemRect(&stranger).IsEmpty());
    EXPECT_EQ(viewer->Items(6), nullptr);
}

TEST_F(ViewerFixture, InsertingAndDeletingRenumbers)
{
    Build(440, 1000, 4);
    TYOXListItem* inserted = viewer->InsertItem(1);
    EXPECT_EQ(inserted->Index(), 1);
    for (int i = 0; i < viewer->ItemsCount(); ++i) EXPECT_EQ(viewer->Items(i)->Index(), i);
    viewer->DeleteItem(0);
    EXPECT_EQ(inserted->Index(), 0);
    // Lowering the count removes items from the end, so the inserted item stays first.
    viewer->SetItemsCount(2);
    EXPECT_EQ(viewer->ItemsCount(), 2);
    EXPECT_EQ(viewer->Items(0), inserted);
}

TEST_F(ViewerFixture, ClearSelectionNotifiesEachItemAndChangesOnce)
{
    Build(440, 1000, 4);
    // The bounds may come in either order; 3 to 1 selects the same items as 1 to 3.
    viewer->SelectRange(3, 1);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
    log.clear();
    // The second argument is the item to spare: it stays selected and no event is logged for it.
    // The change event comes once, after the single notifications.
    viewer->ClearSelection(true, viewer->Items(2));
    EXPECT_EQ(log, (std::vector<std::string>{"select 3 off", "select 1 off", "change"}));
    EXPECT_EQ(Selected(), (std::vector<int>{2}));
}

TEST_F(ViewerFixture, SingleSelectionTogglesWithCtrlAndMovesWithClicks)
{
    Build(440, 1000, 4);
    viewer->SetMultySelect(false);
    Click(1);
    // Ctrl on the selected item takes the selection away and leaves none.
    Click(1, TShiftState{ssCtrl});
    EXPECT_TRUE(Selected().empty());
    Click(2);
    log.clear();
    Click(3);
    EXPECT_EQ(Selected(), (std::vector<int>{3}));
    // The press and the release both reach the viewer, yet the old and the new item must be
    // reported exactly once each.
    EXPECT_EQ(Count("select 2 off"), 1);
    EXPECT_EQ(Count("select 3 on"), 1);
}

TEST_F(ViewerFixture, ShiftClickAddsTheRangeFromThePreviouslyPressedItem)
{
    Build(440, 1000, 8);
    Click(1);
    Click(4, TShiftState{ssCtrl});
    // The range starts at 4, the item pressed last, and not at 1, the first one selected. It is
    // added to the selection, so 1 stays while 2 and 3 remain unselected.
    Click(6, TShiftState{ssShift});
    EXPECT_EQ(Selected(), (std::vector<int>{1, 4, 5, 6}));
}

TEST_F(ViewerFixture, ClickOnEmptySpaceClearsOnlyWhenNoSelectionMayExist)
{
    Build(440, 1000, 4);
    viewer->SetMultySelect(false);
    viewer->SetCanExistNoSelectItem(false);
    Click(1);
    // The point 5, 5 lies in the margin before the first cell, which starts at 10, so no item is
    // hit.
    viewer->MouseDown(mbLeft, {}, 5, 5);
    viewer->MouseUp(mbLeft, {}, 5, 5);
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
    viewer->SetCanExistNoSelectItem(true);
    viewer->MouseDown(mbLeft, {}, 5, 5);
    viewer->MouseUp(mbLeft, {}, 5, 5);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(ViewerFixture, RubberBandSelectsTheCellsItCrosses)
{
    Build(440, 1000, 8);
    viewer->MouseDown(mbLeft, {}, 5, 5);
    // The band from 5 to 150 in both directions touches the columns 10 to 100 and 110 to 200 and
    // the rows at the same positions, which gives items 0, 1, 4 and 5. The selection follows the
    // move already, and the release must not change it.
    viewer->MouseMove(TShiftState{ssLeft}, 150, 150);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 4, 5}));
    viewer->MouseUp(mbLeft, {}, 150, 150);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 4, 5}));
}

TEST_F(ViewerFixture, DraggingTwoItemsBeforeTheLastMovesThemInOrder)
{
    StartDraggingItemsTwoAndThree();
    viewer->MouseMove(TShiftState{ssLeft}, 120, 150);  // left half of item 5
    EXPECT_EQ(viewer->Cursor(), crListDefault);
    viewer->MouseUp(mbLeft, {}, 120, 150);
    EXPECT_EQ(Order(), "014235");
    // Both moves read the same because the list shifts in between. Moving item 2 to place 4 gives
    // 013425; item 3 now stands at place 2 and moves to 4 as well, giving 014235.
    EXPECT_EQ(Count("move 2->4"), 2);
    EXPECT_EQ(viewer->Items(2)->Index(), 2);
}

TEST_F(ViewerFixture, DroppingAContiguousSelectionOntoItselfChangesNothing)
{
    StartDraggingItemsTwoAndThree();
    // 380 is past the middle of item 3, which spans 310 to 400, so the drop place is directly
    // behind the selection and would leave the order as it is.
    viewer->MouseMove(TShiftState{ssLeft}, 380, 50);  // right of item 3
    EXPECT_EQ(viewer->Cursor(), crListNoDrop);
    viewer->MouseUp(mbLeft, {}, 380, 50);
    EXPECT_EQ(Order(), "012345");
    EXPECT_EQ(Count("move 2->4"), 0);
    // The refusing cursor must not remain after the button is released.
    EXPECT_EQ(viewer->Cursor(), crListDefault);
}

TEST_F(ViewerFixture, KeysMoveTheSelectionWithinTheList)
{
    // 440 x 330 with eight cells: two rows, the bar hidden.
    struct Case {
        WORD key;
        // A start of -1 means that nothing is selected. Up and down move by a row of four, so 1
        // goes to 5 and back; left from the first item stays there.
        int from, to;
    } cases[] = {
        {VK_NEXT, -1, 7},  // 3 rows x 440 / 110 = 12, clamped to the last item
        {VK_PRIOR, 6, 0}, {VK_END, 2, 7}, {VK_HOME, 5, 0}, {VK_RIGHT, 3, 4},
        {VK_LEFT, 0, 0},  {VK_DOWN, 1, 5}, {VK_UP, 5, 1},
    };
    Build(440, 330, 8);
    // The two rows need 10 + 2 * 100 = 210 of the 330 pixels. A visible bar could take width and
    // change the number of columns, which the expected values depend on.
    ASSERT_FALSE(viewer->ScrollBarVisible());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Cases must start without the previous selection, because the keys move from the item
        // that is selected.
        viewer->ClearSelection(false);
        if (c.from >= 0) viewer->Items(c.from)->SetSelected(true);
        WORD key = c.key;
        EXPECT_TRUE(viewer->CNKeyDown(key, {}));
        EXPECT_EQ(Selected(), (std::vector<int>{c.to}));
    }
    WORD ctrlA = 'A';
    EXPECT_TRUE(viewer->CNKeyDown(ctrlA, TShiftState{ssCtrl}));
    EXPECT_EQ(viewer->SelectedCount(), 8);
}

TEST_F(ViewerFixture, KeysAreIgnoredWithoutItems)
{
    Build(440, 330, 0);
    WORD key = VK_NEXT;
    // The key is reported as not handled, and an empty list must not lead to a selection.
    EXPECT_FALSE(viewer->CNKeyDown(key, {}));
}

TEST_F(ViewerFixture, WheelScrollsWholeRowsPerLineUnlessRefused)
{
    Build(440, 330, 40);
    ASSERT_TRUE(viewer->ScrollBarVisible());
    viewer->SetWheelScrollLines(3);
    viewer->MouseWheelHandler({}, -120, {50, 50});
    // One notch of -120 scrolls down three lines of one row each: 3 * (90 + 10) = 300. The forty
    // items fill ten rows, 1010 pixels in all, so the position is not cut off at the end.
    EXPECT_EQ(viewer->ScrollPosition(), 300);
    viewer->MouseWheelHandler({}, 120, {50, 50});
    EXPECT_EQ(viewer->ScrollPosition(), 0);
    // The handler can veto the scrolling by clearing the flag; the position then stays where it
    // was.
    viewer->OnMouseWheelHandler = [](TYOXListViewer*, bool& accept) { accept = false; };
    viewer->MouseWheelHandler({}, -120, {50, 50});
    EXPECT_EQ(viewer->ScrollPosition(), 0);
}

TEST_F(ViewerFixture, MakeVisibleScrollsTheRowIntoView)
{
    Build(440, 330, 40);
    viewer->MakeVisible(viewer->Items(21));  // row 5: top 510
    // Scrolling down goes just far enough to show the row's bottom and the gap below it: 610 - 330
    // = 280.
    EXPECT_EQ(viewer->ScrollPosition(), 510 + 90 + 10 - 330);
    viewer->MakeVisible(viewer->Items(0));
    // Scrolling up puts the cell's top edge at the top of the view, so the position is 10, the gap
    // above the first row, and not 0.
    EXPECT_EQ(viewer->ScrollPosition(), 10);
    EXPECT_EQ(viewer->FirstVisibleItem(), viewer->Items(0));
}

TEST_F(ViewerFixture, HorizontalRowLiesBetweenTheBigButtonsWhichScrollIt)
{
    viewer->SetOrientation(Horizontal);
    viewer->SetButtonWidth(24);
    Build(440, 130, 20);
    ASSERT_NE(viewer->LeftButton(), nullptr);
    ASSERT_TRUE(viewer->ScrollBarVisible());
    // The buttons take 24 pixels at either end, and the client area is what lies between them.
    const TRect client = viewer->GetClientRect();
    EXPECT_EQ(client.Left, 24);
    EXPECT_EQ(client.Right, 440 - 24);
    EXPECT_EQ(viewer->ScrollMaximum(), 10 + 20 * (10 + viewer->ItemWidth()));
    // The single row fills the client height apart from the gaps of 10 above and below.
    EXPECT_EQ(viewer->ItemHeight(), client.Height() - 20);
    // Hit tests use the viewer's coordinates, so the first cell starts after the button and the
    // gap.
    EXPECT_EQ(viewer->ItemAt(24 + 10, 20), viewer->Items(0));

    viewer->RightButton()->Click();
    viewer->RightButton()->Click();
    // Every click moves the row by 10 pixels, so two to the right give 20 and one back leaves 10.
    EXPECT_EQ(viewer->ScrollPosition(), 20);
    viewer->LeftButton()->Click();
    EXPECT_EQ(viewer->ScrollPosition(), 10);

    // Switching the big buttons off removes them, and the client area reaches the left edge again.
    viewer->SetBigScrollButton(false);
    EXPECT_EQ(viewer->LeftButton(), nullptr);
    EXPECT_EQ(viewer->GetClientRect().Left, 0);
}
