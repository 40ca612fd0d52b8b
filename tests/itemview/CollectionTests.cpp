/*
 * Checks how a collection tells its containers, its selection and its change handler about
 * updates, and who owns an item as it is added, refused or extracted. Most tests attach fake
 * containers that write each call to a shared log, so the order of notifications is compared as a
 * list of strings. The last one instead runs random edits beside a plain vector and compares the
 * two after each step.
 */
#include "ModelFixtures.h"
#include "itemview/model/JuvItemList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

using ::testing::ElementsAre;

TEST(Collection, NestedBracketsSendOneBeginAndOneEnd)
{
    std::vector<std::string> log;
    JuvListCollection collection(nullptr);
    FakeContainer container(nullptr, &log);
    collection.AttachContainer(&container);

    collection.BeginUpdate();
    collection.BeginUpdate();
    // In the log, "change -1,0" gives the old position, -1 for an item that was not there, then
    // the new one.
    collection.Add(new ValueItem(1));  // delivered at once, also inside the bracket
    collection.EndUpdate();
    EXPECT_TRUE(collection.IsCollectionUpdating());
    collection.EndUpdate();
    EXPECT_FALSE(collection.IsCollectionUpdating());
    EXPECT_THAT(log, ElementsAre("c: begin", "c: change -1,0", "c: end (updating)"));
}

TEST(Collection, UnpairedEndUpdateDoesNotLoseLaterBrackets)
{
    std::vector<std::string> log;
    JuvListCollection collection(nullptr);
    FakeContainer container(nullptr, &log);
    collection.AttachContainer(&container);

    // Must leave no trace: if the nesting count dropped to -1 here, the next BeginUpdate would
    // only bring it back to 0 and its begin would go unreported.
    collection.EndUpdate();
    EXPECT_FALSE(collection.IsCollectionUpdating());
    collection.BeginUpdate();
    collection.EndUpdate();
    EXPECT_THAT(log, ElementsAre("c: begin", "c: end (updating)"));
}

TEST(Collection, ChangesReachSelectionThenContainersInAttachOrderThenOnChange)
{
    std::vector<std::string> log;
    JuvListCollection collection(nullptr);
    collection.Add(new ValueItem(0));
    collection.Add(new ValueItem(1));
    JuvSelectedItems* dispatcher = collection.GetSelectedItems();
    dispatcher->Select(1);

    // Each container checks that the shared selection was remapped before it heard the change.
    struct Checking : FakeContainer {
        using FakeContainer::FakeContainer;
        // Reads the selection from inside the notification. Item 1 was selected and the insert at
        // 0 pushes it to 2, so a selection remapped too late would still show 1 here.
        void OnCollectionChange(JuvEventDescription* desc) override
        {
            FakeContainer::OnCollectionChange(desc);
            Log->push_back(Name + " sees selected " + std::to_string(Collection->GetSelectedItems()->GetItemIndex(0)));
        }
    };
    Checking a(nullptr, &log, "a");
    Checking b(nullptr, &log, "b");
    collection.AttachContainer(&a);
    collection.AttachContainer(&b);
    // Attaching the same container again changes nothing: it keeps its place before b, is told of
    // each change once and gets its collection set once.
    collection.AttachContainer(&a);
    collection.OnChange = [&log](TComponent*, JuvEventDescription* desc) { log.push_back("onchange " + DescribeChange(desc)); };

    collection.Insert(0, new ValueItem(9));
    EXPECT_THAT(log, ElementsAre("a: change -1,0", "a sees selected 2", "b: change -1,0", "b sees selected 2",
                                 "onchange change -1,0"));
    EXPECT_EQ(collection.GetContainerCount(), 2);
    EXPECT_EQ(a.SetCollectionCalls, 1);
}

TEST(Collection, DestroyingItLeavesContainersWithoutCollection)
{
    FakeContainer a;
    FakeContainer b;
    {
        // The inner block ends the collection while both containers are still alive, so what they
        // were told can be checked afterwards.
        JuvListCollection collection(nullptr);
        collection.AttachContainer(&a);
        collection.AttachContainer(&b);
        collection.DetachContainer(&a);
        EXPECT_EQ(a.Collection, nullptr);
        EXPECT_EQ(b.Collection, &collection);
    }
    EXPECT_EQ(b.Collection, nullptr);
    // One call came from attaching, the other from the collection's destruction, which passed
    // null.
    EXPECT_EQ(b.SetCollectionCalls, 2);
}

TEST(Collection, ItemsBelongToOneCollectionAtATime)
{
    JuvListCollection first(nullptr);
    JuvListCollection second(nullptr);
    // Lives on the stack, so it must never be handed to a collection.
    ValueItem free(0);
    EXPECT_EQ(free.GetIndex(), -1);
    free.ItemChange(nullptr);  // a free item tells nobody

    auto* item = new ValueItem(1);
    EXPECT_EQ(first.Add(item), 0);
    EXPECT_FALSE(second.SetItemCollection(item));
    // A refused Add returns -1 and leaves the item with its first owner.
    EXPECT_EQ(second.Add(item), -1);
    EXPECT_FALSE(first.SetItemCollection(nullptr));
    EXPECT_EQ(item->GetCollection(), &first);
    EXPECT_EQ(second.IndexOf(item), -1);

    // Extract gives up ownership, so the caller has to delete the item.
    std::unique_ptr<JuvItem> taken(first.Extract(0));
    EXPECT_EQ(taken->GetCollection(), nullptr);
    EXPECT_EQ(first.GetCount(), 0);
}

TEST(Collection, PositionsStayRightUnderRandomInsertsRemovesAndMoves)
{
    // The fixed seed repeats the same sequence on every run, so a failing step number can be
    // reproduced.
    std::mt19937 rng(8);
    JuvListCollection collection(nullptr);
    std::vector<JuvItem*> model;
    for (int step = 0; step < 3000; ++step) {
        const int count = static_cast<int>(model.size());
        const int r = static_cast<int>(rng() % 3);
        // Inserting whenever fewer than two items remain also keeps the count from being zero in
        // the modulo of the other branches.
        if (r == 0 || count < 2) {
            // The extra one allows inserting after the last item.
            const int at = static_cast<int>(rng() % (count + 1));
            auto* item = new ValueItem(step);
            collection.Insert(at, item);
            model.insert(model.begin() + at, item);
        } else if (r == 1) {
            const int at = static_cast<int>(rng() % count);
            collection.Delete(at);
            model.erase(model.begin() + at);
        } else {
            const int from = static_cast<int>(rng() % count);
            const int to = static_cast<int>(rng() % count);
            collection.Move(from, to);
            JuvItem* item = model[from];
            model.erase(model.begin() + from);
            // The target is the position after removal: moving 0 to 2 in A, B, C leaves B, C, and
            // inserting at 2 gives B, C, A.
            model.insert(model.begin() + to, item);
        }
        ASSERT_EQ(collection.GetCount(), static_cast<int>(model.size()));
        // Checks both directions, position to item and item to position, since an item's own index
        // could go stale while the list order is right.
        for (int i = 0; i < static_cast<int>(model.size()); ++i) {
            ASSERT_EQ(collection.GetItem(i), model[i]) << "step " << step;
            ASSERT_EQ(model[i]->GetIndex(), i) << "step " << step;
        }
    }
}
