/*
 * Exercises a collection that stores plain records and makes item objects for them when GetItem
 * asks. Inserts, deletes and moves shift positions, so the random test edits a plain vector in
 * step and compares records and held items with it. The notification test attaches a fake
 * container and view, whose log shows the order of changes and whose selection has to follow its
 * record. The remaining tests cover items that don't belong to the collection and the cap on made
 * items.
 */
#include "ModelFixtures.h"
#include "itemview/model/JuvRecordCollection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

using ::testing::ElementsAre;

using Numbers = JuvRecordCollection<int>;

TEST(RecordCollection, RecordsAndMadeItemsFollowRandomInsertsRemovesAndMoves)
{
    std::mt19937 rng(5);
    Numbers collection(nullptr);
    std::vector<int> model;
    // Items made along the way, by the record they stood for (records are unique).
    std::vector<std::pair<JuvItem*, int>> held;
    for (int step = 0; step < 3000; ++step) {
        const int count = static_cast<int>(model.size());
        const int r = static_cast<int>(rng() % 4);
        // Fewer than two records force an insert, so count is never 0 in the modulo of the other
        // branches. The step number is the record, which keeps records unique.
        if (r == 0 || count < 2) {
            const int at = static_cast<int>(rng() % (count + 1));
            ASSERT_TRUE(collection.Insert(at, step));
            model.insert(model.begin() + at, step);
        } else if (r == 1) {
            const int at = static_cast<int>(rng() % count);
            // This runs while model[at] still names the record to be deleted. Its item leaves the
            // made items with it, so no pointer to it may stay in held.
            std::erase_if(held, [&](const auto& h) { return h.second == model[at]; });
            collection.Delete(at);
            model.erase(model.begin() + at);
        } else if (r == 2) {
            const int from = static_cast<int>(rng() % count);
            const int to = static_cast<int>(rng() % count);
            collection.Move(from, to);
            // The target counts positions after the record is taken out: moving 0 to 3 in a, b, c,
            // d gives b, c, d, a.
            const int record = model[from];
            model.erase(model.begin() + from);
            model.insert(model.begin() + to, record);
        } else {
            const int at = static_cast<int>(rng() % count);
            held.emplace_back(collection.GetItem(at), model[at]);
        }
        ASSERT_EQ(collection.GetCount(), static_cast<int>(model.size()));
        for (int i = 0; i < static_cast<int>(model.size()); ++i)
            ASSERT_EQ(collection.GetRecord(i), model[i]) << "step " << step;
        for (const auto& [item, record] : held) {
            const int index = item->GetIndex();
            // An index of -1 has to stop the test here, before it is used on the vector.
            ASSERT_GE(index, 0) << "step " << step;
            ASSERT_EQ(model[index], record) << "step " << step;
            ASSERT_EQ(*collection.RecordOf(item), record);
            ASSERT_EQ(collection.GetItem(index), item) << "one item per position";
        }
    }
    // Asking twice for one position gives the same pointer, so held can contain duplicates. At
    // most 3000 items are made here, under the cap of 4096.
    std::set<JuvItem*> distinct;
    for (const auto& h : held) distinct.insert(h.first);
    EXPECT_EQ(collection.GetMadeItemsCount(), static_cast<int>(distinct.size()));
}

TEST(RecordCollection, EditsNotifyLikeAnItemList)
{
    std::vector<std::string> log;
    Numbers collection(nullptr);
    for (int i = 0; i < 4; ++i) collection.Add(i * 10);
    FakeView view;
    view.Selection->SetMultiSelect(true);
    // Declared after the log, the collection and the view, the container is destroyed first and
    // can still detach from a live collection.
    FakeContainer container(&view, &log);
    collection.AttachContainer(&container);
    view.Selection->Select(2);

    collection.Insert(0, 99);
    collection.Move(0, 3);
    collection.SetRecord(1, 7);
    collection.SetRecord(9, 7);  // out of range: nothing
    collection.Delete(3);
    const int more[] = {5, 6};
    collection.Append(std::begin(more), std::end(more));
    EXPECT_THAT(log, ElementsAre("c: change -1,0", "c: change 0,3", "c: change 1,1", "c: change 3,-1", "c: begin",
                                 "c: change -1,4", "c: change -1,5", "c: end (updating)"));
    // Record 20 was selected at 2; the insert took it to 3 and the move back to 2.
    EXPECT_EQ(collection.GetRecord(2), 20);
    EXPECT_THAT(Entries(view.Selection.get()), ElementsAre(2));

    log.clear();
    collection.Clear();
    EXPECT_EQ(log.front(), "c: begin");
    // Six records are left by now, so the first removal reported is the last position, 5.
    EXPECT_EQ(log[1], "c: change 5,-1");
    EXPECT_EQ(log.back(), "c: end (updating)");
    EXPECT_EQ(collection.GetCount(), 0);
    EXPECT_TRUE(Entries(view.Selection.get()).empty());
}

TEST(RecordCollection, OnlyItsOwnLiveItemsHavePositions)
{
    Numbers collection(nullptr);
    Numbers other(nullptr);
    for (int i = 0; i < 3; ++i) {
        collection.Add(i);
        other.Add(i);
    }
    EXPECT_EQ(collection.GetItem(-1), nullptr);
    EXPECT_EQ(collection.GetItem(3), nullptr);
    EXPECT_EQ(collection.GetItem(1), collection.GetItem(1));
    // The other collection has the same record at the same position, so only ownership tells the
    // two items apart.
    EXPECT_EQ(collection.IndexOf(other.GetItem(1)), -1);
    EXPECT_EQ(collection.RecordOf(other.GetItem(1)), nullptr);
    EXPECT_EQ(collection.IndexOf(nullptr), -1);
    // An item of another kind bound to the collection by hand is not one of its records.
    ValueItem stranger(0);
    ASSERT_TRUE(collection.SetItemCollection(&stranger));
    EXPECT_EQ(stranger.GetIndex(), -1);
    collection.ClearItemCollection(&stranger);
}

TEST(RecordCollection, MadeItemsAreCappedOldestFirst)
{
    Numbers collection(nullptr);
    collection.Reserve(100000);
    for (int i = 0; i < 100000; ++i) collection.Add(i);
    // Adding records makes no items; only GetItem does.
    EXPECT_EQ(collection.GetMadeItemsCount(), 0);
    EXPECT_EQ(collection.GetItem(0)->GetIndex(), 0);
    // Walking every record makes one item at a time; the cap holds and the newest survive.
    for (int i = 0; i < collection.GetCount(); ++i) ASSERT_EQ(*collection.RecordOf(collection.GetItem(i)), i);
    EXPECT_LE(collection.GetMadeItemsCount(), 4096);
    EXPECT_EQ(collection.GetItem(99999)->GetIndex(), 99999);
    EXPECT_EQ(collection.GetItem(99998)->GetIndex(), 99998);
}
