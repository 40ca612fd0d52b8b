/*
 * Checks how a selection that holds items by global index keeps in step with their occurrences in
 * groups, written item/group with the position inside the group first. The tests drive the view's
 * selection and compare the fake view's log, where entries with "g." concern occurrences and the
 * others concern items. Build comes first in the tests: it attaches the container, turns
 * multi-select on and empties the log, so the log holds only what the test itself causes.
 */
#include "GroupedFixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using GroupedSelection = GroupedFixture;

TEST_F(GroupedSelection, SelectingByIndexSelectsEveryOccurrence)
{
    Build(4, {{2}, {0, 2}});
    selection()->Select(2);
    // Item 2 is the only member of group 0 and the second of group 1, hence 0/0 and 1/1; the item
    // is reported before its occurrences.
    EXPECT_THAT(view.Log, ElementsAre("select 2", "g.select 0/0", "g.select 1/1"));
    EXPECT_EQ(selection()->GetCountGrouped(), 2);
    EXPECT_EQ(selection()->GetCount(), 1);

    view.Log.clear();
    // Dropping one of two occurrences leaves the item selected. Only when the last one goes is the
    // item deselected too, and then the occurrence is reported before the item, the reverse of
    // selecting.
    selection()->Deselect(JuvGroupedItemInfo{0, 0});
    EXPECT_TRUE(selection()->IsSelected(2));
    selection()->Deselect(JuvGroupedItemInfo{1, 1});
    EXPECT_FALSE(selection()->IsSelected(2));
    EXPECT_THAT(view.Log, ElementsAre("g.deselect 0/0", "g.deselect 1/1", "deselect 2"));
}

TEST_F(GroupedSelection, SingleSelectionDropsEveryOccurrenceOfTheOldItem)
{
    Build(4, {{1, 3}, {1}});
    selection()->SetMultiSelect(false);
    selection()->Select(1);
    view.Log.clear();
    selection()->Select(3);
    // Item 1 sits at 0/0 and 0/1, so both must go before item 3 is reported at 1/0; no clear is
    // sent.
    EXPECT_THAT(view.Log, ElementsAre("deselect 1", "g.deselect 0/0", "g.deselect 0/1", "select 3", "g.select 1/0"));

    // A second occurrence of the selected item joins it.
    view.Log.clear();
    selection()->Select(JuvGroupedItemInfo{1, 0});
    EXPECT_THAT(view.Log, IsEmpty());
}

TEST_F(GroupedSelection, ClearSendsBothClearsEvenWithOnlyAnOccurrence)
{
    Build(3, {{0, 1}});
    selection()->Select(JuvGroupedItemInfo{1, 0});
    selection()->RemoveAt(0);  // leaves only the occurrence
    view.Log.clear();
    selection()->Clear();
    EXPECT_THAT(view.Log, ElementsAre("clear -1", "g.clear -1/-1"));
    view.Log.clear();
    // With both lists already empty, a further clear sends nothing.
    selection()->Clear();
    EXPECT_THAT(view.Log, IsEmpty());
}

TEST_F(GroupedSelection, SelectAllLeavesOutHiddenAndOptionallyCollapsedGroups)
{
    Build(5, {{0, 1}, {2}, {3, 4}});
    collection.GetGroup(1)->SetExpanded(false);
    collection.GetGroup(2)->SetVisible(false);
    selection()->SelectAll(true);
    // The flag leaves out collapsed group 1; hidden group 2 is left out with or without it. The
    // item count is still 5, because only the occurrences are filtered.
    EXPECT_THAT(Occurrences(), ElementsAre("0/0", "1/0"));
    EXPECT_EQ(selection()->GetCount(), 5);
    selection()->SelectAll();
    EXPECT_THAT(Occurrences(), ElementsAre("0/0", "1/0", "0/1"));
    EXPECT_THAT(view.Log, ElementsAre("selectall -1", "g.selectall -1/-1", "selectall -1", "g.selectall -1/-1"));
}

TEST_F(GroupedSelection, MultiSelectOffKeepsTheFirstOccurrenceAndItsItem)
{
    Build(3, {{0, 1, 2}});
    selection()->Select(JuvGroupedItemInfo{2, 0});
    selection()->Select(JuvGroupedItemInfo{0, 0});
    selection()->Select(JuvGroupedItemInfo{1, 0});
    selection()->SetMultiSelect(false);
    // First means first selected, not lowest index: 2/0 was picked before 0/0 and stays.
    EXPECT_THAT(Occurrences(), ElementsAre("2/0"));
    EXPECT_THAT(Entries(selection()), ElementsAre(2));
}

TEST_F(GroupedSelection, OccurrencesFollowGroupAndReferenceEdits)
{
    struct Case {
        const char* name;
        std::function<void(JuvStandardGroupedCollection&)> edit;
        std::vector<std::string> expected;
    };
    // Before each edit 0/0, 0/1 and 1/2 are selected, that is items 0, 1 and 3. Expected results
    // keep the order of selection, so moving group 2 to the front gives 0/1, 0/2, 1/0 with the
    // moved one still last. The insert case lists group 1 a second time, and the selected
    // occurrence stays with the old listing, now at index 2.
    const Case cases[] = {
        {"delete middle group", [](auto& c) { c.DeleteGroup(1); }, {"0/0", "1/1"}},
        {"move group 2 to front", [](auto& c) { c.GetStandardGroups()->Move(2, 0); }, {"0/1", "0/2", "1/0"}},
        {"insert group at front", [](auto& c) { c.GetStandardGroups()->Insert(0, c.GetGroup(1)); }, {"0/1", "0/2", "1/3"}},
        {"reference inserted before", [](auto& c) { c.GetGroup(2)->Insert(0, c.GetItem(0)); }, {"0/0", "0/1", "2/2"}},
        {"selected reference deleted", [](auto& c) { c.GetGroup(2)->Delete(1); }, {"0/0", "0/1"}},
        {"reference moved", [](auto& c) { c.GetGroup(2)->Move(1, 0); }, {"0/0", "0/1", "0/2"}},
    };
    for (const Case& c : cases) {
        // Each case edits the groups, so it needs a collection, view and container of its own
        // rather than the fixture's.
        JuvStandardGroupedCollection local(nullptr);
        FakeView v(true);
        FakeContainer container(&v);
        for (int i = 0; i < 4; ++i)
            local.Add(new ValueItem(i));
        for (const std::vector<int>& members : std::vector<std::vector<int>>{{0}, {1}, {2, 3}}) {
            JuvStandardGroup* g = local.AddGroup("g");
            for (int i : members)
                g->Add(local.GetItem(i));
        }
        local.AttachContainer(&container);
        auto* s = static_cast<JuvSelectedItemsGrouped*>(v.Selection.get());
        s->SetMultiSelect(true);
        for (JuvGroupedItemInfo info : {JuvGroupedItemInfo{0, 0}, JuvGroupedItemInfo{0, 1}, JuvGroupedItemInfo{1, 2}})
            s->Select(info);
        v.Log.clear();
        c.edit(local);
        std::vector<std::string> got;
        for (int i = 0; i < s->GetCountGrouped(); ++i)
            got.push_back(std::to_string(s->GetItemIndexGrouped(i).ItemIndex) + "/" +
                          std::to_string(s->GetItemIndexGrouped(i).GroupIndex));
        EXPECT_EQ(got, c.expected) << c.name;
        // Renumbering is silent, and so is the loss of a selected reference.
        EXPECT_THAT(v.Log, IsEmpty()) << c.name;
    }
}

TEST_F(GroupedSelection, FocusIsKeptPerViewInBothForms)
{
    Build(3, {{1}, {2, 1}});
    collection.GetSelectedItems()->SetFocusedItemIndex(1);
    selection()->SetFocusedItemIndex(1);
    selection()->SetFocusedItemIndexGrouped({0, 1});
    // Focusing by index 1 also focuses its first occurrence, 0/0. Focusing 0/1 also focuses item
    // 2, and there the occurrence is reported first.
    EXPECT_THAT(view.Log, ElementsAre("focus 1", "g.focus 0/0", "g.focus 0/1", "focus 2"));
    EXPECT_EQ(static_cast<JuvSelectedItemsGrouped*>(collection.GetSelectedItems())->GetFocusedItemGrouped(),
              JuvGroupedItemInfo{});
}

TEST_F(GroupedSelection, GlobalViewAnswersFromTheCollection)
{
    Build(3, {{2, 0}});
    selection()->SetGlobal(true);
    selection()->Select(0);
    EXPECT_EQ(selection()->GetCountGrouped(), 1);
    EXPECT_EQ(selection()->GetItemGrouped(0), collection.GetItem(0));
    EXPECT_EQ(selection()->GetFirstSelectedItemGrouped(), collection.GetItem(0));
    // In global mode Find gives -1 for an occurrence that IsSelected reports as selected, so a
    // result of -1 does not mean unselected here.
    EXPECT_EQ(selection()->Find(JuvGroupedItemInfo{1, 0}), -1);
    EXPECT_TRUE(selection()->IsSelected(JuvGroupedItemInfo{1, 0}));
}
