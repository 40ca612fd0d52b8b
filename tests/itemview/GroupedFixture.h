// A grouped collection of items 0..n-1 with groups given as lists of item positions, shown by
// one container whose view has a local grouped selection.
#pragma once

#include "ModelFixtures.h"
#include "itemview/model/JuvStandardGroupedCollection.h"

#include <gtest/gtest.h>

struct GroupedFixture : ::testing::Test {
    void Build(int items, const std::vector<std::vector<int>>& groups)
    {
        for (int i = 0; i < items; ++i)
            collection.Add(new ValueItem(i));
        for (const auto& members : groups) {
            JuvStandardGroup* group = collection.AddGroup("g");
            for (int i : members)
                group->Add(collection.GetItem(i));
        }
        collection.AttachContainer(&container);
        selection()->SetMultiSelect(true);
        view.Log.clear();
    }
    JuvSelectedItemsGrouped* selection() { return static_cast<JuvSelectedItemsGrouped*>(view.Selection.get()); }
    std::vector<std::string> Occurrences()
    {
        std::vector<std::string> out;
        for (int i = 0; i < selection()->GetCountGrouped(); ++i) {
            const JuvGroupedItemInfo info = selection()->GetItemIndexGrouped(i);
            out.push_back(std::to_string(info.ItemIndex) + "/" + std::to_string(info.GroupIndex));
        }
        return out;
    }

    JuvStandardGroupedCollection collection{nullptr};
    FakeView view{true};
    FakeContainer container{&view};
};
