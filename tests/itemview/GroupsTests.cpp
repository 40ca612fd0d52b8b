/*
 * Checks how a grouped collection maps global item indexes to places in groups and back, and how
 * it numbers references in one flat run over the groups. It also checks which edits reach OnChange
 * and what happens to references when their item leaves the collection. Build sets up items and
 * groups first, and the places are written with the position in the group before the group index.
 */
#include "GroupedFixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

using Groups = GroupedFixture;

TEST_F(Groups, TranslateBetweenGlobalIndexAndOccurrences)
{
    // Item 4 sits in group 0 at 1 and in group 2 at 0.
    Build(6, {{0, 4}, {1}, {4, 5}});
    struct Case {
        int index;
        JuvGroupedItemInfo start;
        JuvGroupedItemInfo expected;
    };
    // The second value is where the search starts. From group 1 on, item 4 is next found at 0/2;
    // from group 3, past the last group, nothing is found.
    const Case cases[] = {
        {4, {}, {1, 0}},
        {4, {0, 1}, {0, 2}},
        {4, {0, 3}, {}},
        {4, {2, 0}, {0, 2}},  // the first reference lies before the start in group 0
        {6, {}, {}},          // outside the collection
        {-1, {}, {}},
        {3, {}, {}},          // in no group
    };
    for (const Case& c : cases)
        EXPECT_EQ(collection.TranslateIndexToGroup(c.index, c.start), c.expected) << c.index;

    EXPECT_EQ(collection.TranslateIndexToGlobal({0, 2}), 4);
    EXPECT_EQ(collection.TranslateIndexToGlobal({2, 2}), -1);
    EXPECT_EQ(collection.TranslateIndexToGlobal({0, 3}), -1);
    EXPECT_EQ(collection.TranslateIndexToGlobal({-1, 0}), -1);
}

TEST_F(Groups, FlatPositionsCountHiddenAndCollapsedGroups)
{
    Build(5, {{0, 1}, {2, 3, 4}});
    collection.GetGroup(0)->SetVisible(false);
    collection.GetGroup(1)->SetExpanded(false);
    EXPECT_EQ(collection.ComputeGroupedItemsCount(), 5);
    // Flat position 4 passes the two references of hidden group 0 and lands on the third of
    // collapsed group 1, which is item 4.
    EXPECT_EQ(collection.FindGroupedItem(4), collection.GetItem(4));
    EXPECT_EQ(collection.FindGroupedItem(5), nullptr);
    EXPECT_EQ(collection.FindGroupedItem(-1), nullptr);
    EXPECT_EQ(collection.IndexOfGroupedItem(collection.GetItem(1), 0), 1);
    // The second argument is the flat position to search from; item 1 lies at 1, before 2.
    EXPECT_EQ(collection.IndexOfGroupedItem(collection.GetItem(1), 2), -1);
    EXPECT_EQ(collection.IndexOfGroupedItem(nullptr, 0), -1);
}

TEST_F(Groups, EditsAndStateChangesNotify)
{
    Build(3, {{0}, {1}});
    std::vector<std::string> log;
    collection.OnChange = [&log](TComponent*, JuvEventDescription* desc) {
        if (auto* d = dynamic_cast<JuvGroupsEventDesc*>(desc))
            log.push_back("groups " + std::to_string(d->OldIndex) + "," + std::to_string(d->NewIndex));
        else if (auto* d = dynamic_cast<JuvGroupEventDesc*>(desc))
            log.push_back("group " + std::to_string(d->GroupIndex) + ": " + std::to_string(d->OldIndex) + "," +
                          std::to_string(d->NewIndex));
        else if (auto* d = dynamic_cast<JuvGroupStateEventDesc*>(desc))
            log.push_back("state " + std::to_string(d->GroupIndex) + " kind " + std::to_string(d->Kind));
        else
            log.push_back(desc ? "other" : "null");
    };
    JuvStandardGroups* groups = collection.GetStandardGroups();
    JuvStandardGroup* g1 = collection.GetGroup(1);

    // Setting the state or caption a group already has sends nothing.
    g1->SetExpanded(true);
    g1->SetExpanded(false);
    g1->SetCaption("g");
    g1->SetCaption("Photos");
    groups->Insert(3, g1);  // beyond count: nothing
    // Unlike those, a move onto the same index is still reported, as "groups 0,0".
    groups->Move(0, 0);
    g1->Insert(1, collection.GetItem(2));
    g1->Move(0, 1);
    groups->Delete(1);
    EXPECT_EQ(g1->GetIndex(), -1);  // still alive, no longer listed
    // An old index of -1 marks an insertion and a new index of -1 a deletion; the caption change
    // arrives with a null description.
    EXPECT_THAT(log, ElementsAre("state 1 kind 0", "null", "groups 0,0", "group 1: -1,1", "group 1: 0,1", "groups 1,-1"));
    // The handler refers to the local log, while the fixture's collection outlives this function,
    // so it must be detached before returning.
    collection.OnChange = nullptr;
}

TEST_F(Groups, AnItemLeavingIsDroppedFromEveryReference)
{
    Build(3, {{0, 1, 0}, {0}});
    collection.Delete(0);
    EXPECT_EQ(collection.GetGroup(0)->GetItemsCount(), 1);
    EXPECT_EQ(collection.GetGroup(1)->GetItemsCount(), 0);
    // The former item 1 is now item 0 in the collection and also the first reference left.
    EXPECT_EQ(collection.FindGroupedItem(0), collection.GetItem(0));
}
