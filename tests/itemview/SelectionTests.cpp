/*
 * Checks the selection a view holds, both kept locally by that view and shared globally through
 * the collection. The local tests start from ten items with multiple selection on, change the
 * selection or the collection, and then compare two things: the selected positions in the order
 * they were selected, and the messages the fake view logged. The global tests attach two views to
 * one collection and show what is shared, what stays with one view, and what remains when a view
 * leaves the sharing or has no collection.
 */
#include "ModelFixtures.h"
#include "itemview/model/JuvItemList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A collection of n items shown by one container whose view has a local selection.
struct LocalSelection : ::testing::Test {
    // Values start equal to positions, which lets a test read an item's Value as the place it was
    // added at. The fixture keeps no pointer to the items.
    void Fill(int n)
    {
        for (int i = 0; i < n; ++i)
            collection.Add(new ValueItem(i));
    }
    // The items go in before the container is attached, and multiple selection is switched on
    // because most cases select several positions.
    void SetUp() override
    {
        Fill(10);
        collection.AttachContainer(&container);
        selection()->SetMultiSelect(true);
    }
    JuvSelectedItems* selection() { return view.Selection.get(); }
    // The order of the positions matters, since the selection remembers it. The log is emptied at
    // the end so that a test sees just what its own action reports.
    void SelectEach(const std::vector<int>& positions)
    {
        for (int p : positions)
            selection()->Select(p);
        view.Log.clear();
    }

    // Declared in this order because the container takes the view's address; on destruction the
    // container goes first and the collection last.
    JuvListCollection collection{nullptr};
    FakeView view;
    FakeContainer container{&view};
};

}  // namespace

TEST_F(LocalSelection, FollowsInsertsRemovesAndMoves)
{
    struct Case {
        const char* name;
        std::vector<int> selected;
        int from;
        int to;  // from < 0: insert at to; to < 0: remove from
        std::vector<int> expected;
        std::vector<std::string> log;
    };
    // Traced for the move from 1 to 4: position 1 becomes 4, 2 closes up to 1 and 4 to 3, so {1,
    // 2, 4} turns into {4, 1, 3}. Shifts and moves are expected to log nothing, because the same
    // items stay selected; removing a selected item does log.
    const Case cases[] = {
        {"insert below raises the later ones", {1, 2, 5}, -1, 2, {1, 3, 6}, {}},
        {"remove deselects and closes up", {1, 2, 5}, 2, -1, {1, 4}, {"deselect 2"}},
        {"remove of an unselected item", {1, 5}, 2, -1, {1, 4}, {}},
        // The moved entry keeps its place in the order and nothing is held twice.
        {"move down, no duplicates", {1, 2, 4}, 1, 4, {4, 1, 3}, {}},
        {"move up", {1, 2, 4}, 4, 1, {2, 3, 1}, {}},
        {"move of an unselected item", {0, 9}, 3, 7, {0, 9}, {}},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so the selection of the previous case must go first. What
        // this logs is wiped by SelectEach.
        selection()->Clear();
        SelectEach(c.selected);
        if (c.from < 0)
            collection.Insert(c.to, new ValueItem(99));
        else if (c.to < 0)
            collection.Delete(c.from);
        else
            collection.Move(c.from, c.to);
        EXPECT_EQ(Entries(selection()), c.expected) << c.name;
        EXPECT_EQ(view.Log, c.log) << c.name;
        // Brings the collection back to ten items for the next case. Values may then differ from
        // positions, which does no harm as this test compares positions.
        while (collection.GetCount() > 10)
            collection.Delete(collection.GetCount() - 1);
        while (collection.GetCount() < 10)
            collection.Add(new ValueItem(0));
    }
}

TEST_F(LocalSelection, SingleSelectionDeselectsTheOldItemFirst)
{
    selection()->SetMultiSelect(false);
    selection()->Select(3);
    selection()->Select(6);
    selection()->SelectAll();
    // The old item is reported as gone before the new one arrives. SelectAll in single mode adds
    // no message and leaves 6 selected.
    EXPECT_THAT(view.Log, ElementsAre("select 3", "deselect 3", "select 6"));
    EXPECT_THAT(Entries(selection()), ElementsAre(6));
}

TEST_F(LocalSelection, ClearSelectAllAndNegativePositions)
{
    // Clearing an empty selection, selecting a negative position and deselecting an unselected one
    // are no changes, so none of them may reach the log.
    selection()->Clear();
    selection()->Select(-1);
    selection()->Deselect(4);
    EXPECT_THAT(view.Log, IsEmpty());
    selection()->SelectAll();
    EXPECT_EQ(selection()->GetCount(), 10);
    EXPECT_TRUE(selection()->IsSelected(9));
    selection()->Clear();
    // Selecting all ten items gives one message with -1 in place of a position, not ten.
    EXPECT_THAT(view.Log, ElementsAre("selectall -1", "clear -1"));
}

TEST_F(LocalSelection, TurningMultiSelectOffKeepsTheFirstSelected)
{
    SelectEach({7, 3, 9});
    selection()->SetMultiSelect(false);
    // Position 7 stays because it was selected first, although 3 is lower. The others are dropped
    // from the end of the order backwards: 9, then 3.
    EXPECT_THAT(view.Log, ElementsAre("deselect 9", "deselect 3"));
    EXPECT_THAT(Entries(selection()), ElementsAre(7));
}

TEST_F(LocalSelection, OrderLowestItemAndRemoveAt)
{
    SelectEach({7, 3, 9});
    // The first selected item is the one at the lowest position, 3, whereas GetItem and
    // GetItemIndex count in selection order 7, 3, 9. Index 3 is past the end and gives -1; Find
    // goes the other way, from position 3 to its place 1.
    EXPECT_EQ(static_cast<ValueItem*>(selection()->GetFirstSelectedItem())->Value, 3);
    EXPECT_EQ(static_cast<ValueItem*>(selection()->GetItem(2))->Value, 9);
    EXPECT_EQ(selection()->GetItemIndex(3), -1);
    EXPECT_EQ(selection()->Find(3), 1);
    selection()->RemoveAt(1);
    EXPECT_THAT(Entries(selection()), ElementsAre(7, 9));
    EXPECT_THAT(view.Log, IsEmpty());
}

TEST_F(LocalSelection, ANewCollectionStartsALocalSelectionEmpty)
{
    SelectEach({1, 2});
    JuvListCollection other(nullptr);
    // Positions mean something only within one collection, so the old entries must not carry over.
    // Detaching and attaching together log a single clear.
    collection.DetachContainer(&container);
    other.AttachContainer(&container);
    EXPECT_EQ(selection()->GetCount(), 0);
    EXPECT_THAT(view.Log, ElementsAre("clear -1"));
}

TEST(GlobalSelection, SharedBetweenContainersWithFocusPerView)
{
    JuvListCollection collection(nullptr);
    for (int i = 0; i < 5; ++i)
        collection.Add(new ValueItem(i));
    FakeView v1;
    FakeView v2;
    FakeContainer c1(&v1);
    FakeContainer c2(&v2);
    collection.AttachContainer(&c1);
    collection.AttachContainer(&c2);
    v1.Selection->SetGlobal(true);
    v2.Selection->SetGlobal(true);

    // Set through one view, this holds for the shared selection: the later Select(4) from the
    // other view joins position 2 instead of replacing it.
    v1.Selection->SetMultiSelect(true);
    v1.Selection->Select(2);
    v2.Selection->Select(4);
    v1.Selection->SetFocusedItemIndex(2);
    collection.GetSelectedItems()->SetFocusedItemIndex(3);  // the dispatcher keeps no focus
    // Both views hear of both selections, whichever view made them, but the focus reaches only the
    // view it was set on.
    EXPECT_THAT(v1.Log, ElementsAre("select 2", "select 4", "focus 2"));
    EXPECT_THAT(v2.Log, ElementsAre("select 2", "select 4"));
    EXPECT_EQ(v2.Selection->GetFocusedItemIndex(), -1);
    EXPECT_EQ(collection.GetSelectedItems()->GetFocusedItemIndex(), -1);
    EXPECT_THAT(Entries(v2.Selection.get()), ElementsAre(2, 4));
    // Find on a view in global mode answers -1 even though position 2 is among the shared entries.
    EXPECT_EQ(v2.Selection->Find(2), -1);

    // Removing an item reaches the shared selection once, through the collection.
    collection.Delete(2);
    // Entry 2 leaves and 4 closes up to 3. Were both views to adjust the shared entries, 4 would
    // fall to 2.
    EXPECT_THAT(Entries(v1.Selection.get()), ElementsAre(3));

    // Leaving the shared selection copies it; later changes stay local.
    v2.Selection->SetGlobal(false);
    // The copy starts as {3} with multiple selection still on, so 0 is added behind it.
    v2.Selection->Select(0);
    EXPECT_THAT(Entries(v2.Selection.get()), ElementsAre(3, 0));
    EXPECT_THAT(Entries(v1.Selection.get()), ElementsAre(3));
}

TEST(GlobalSelection, WithoutCollectionAnswersEmpty)
{
    FakeView view;
    FakeContainer container(&view);
    view.Selection->SetGlobal(true);
    // With no collection attached there is no shared selection to write to: the call changes and
    // logs nothing, and the queries answer zero, false or null.
    view.Selection->Select(1);
    EXPECT_EQ(view.Selection->GetCount(), 0);
    EXPECT_FALSE(view.Selection->IsSelected(1));
    EXPECT_EQ(view.Selection->GetItem(0), nullptr);
    EXPECT_THAT(view.Log, IsEmpty());
}
