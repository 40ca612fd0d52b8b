// The ready-made grouped collection: it owns its items (as JuvListCollection does), a
// JuvStandardGroups list and the groups it creates. An item that leaves is first dropped from
// every group, so that no group keeps a reference to it.
#pragma once

#include "itemview/model/JuvGroupedCollection.h"
#include "itemview/model/JuvItemList.h"
#include "itemview/model/JuvStandardGroup.h"
#include "itemview/model/JuvStandardGroups.h"

#include <memory>
#include <string>
#include <vector>

class JuvStandardGroupedCollection : public JuvItemList<JuvGroupedCollection> {
public:
    explicit JuvStandardGroupedCollection(TComponent* owner);
    ~JuvStandardGroupedCollection() override;

    JuvGroups* GetGroups() const override { return groups_.get(); }
    JuvStandardGroups* GetStandardGroups() const { return groups_.get(); }

    // Creates a group the collection owns and appends it to the list.
    JuvStandardGroup* AddGroup(const std::string& caption);
    JuvStandardGroup* GetGroup(int index) const;
    // Removes a group from the list and frees it.
    void DeleteGroup(int index);
    // Deletes every group, inside one update bracket.
    void ClearGroups();

protected:
    void ItemLeaving(JuvItem* item) override { CollectionRemoveItem(item); }

private:
    std::unique_ptr<JuvStandardGroups> groups_;
    std::vector<std::unique_ptr<JuvStandardGroup>> owned_;
};
