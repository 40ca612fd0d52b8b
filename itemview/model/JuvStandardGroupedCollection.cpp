/*
 * Ties the list of groups to their lifetime: groups_ holds the order that listeners see, owned_
 * keeps the groups made by AddGroup alive.
 */
#include "itemview/model/JuvStandardGroupedCollection.h"

#include <algorithm>

JuvStandardGroupedCollection::JuvStandardGroupedCollection(TComponent* owner)
    : JuvItemList<JuvGroupedCollection>(owner), groups_(std::make_unique<JuvStandardGroups>(this))
{
}

JuvStandardGroupedCollection::~JuvStandardGroupedCollection()
{
    // The groups leave the list while the collection can still tell its listeners; the items
    // are freed after, by the base.
    groups_->Clear();
}

JuvStandardGroup* JuvStandardGroupedCollection::AddGroup(const std::string& caption)
{
    owned_.push_back(std::make_unique<JuvStandardGroup>(groups_.get()));
    JuvStandardGroup* group = owned_.back().get();
    // The caption is set before the group is listed, so it is in place when the insertion is
    // announced.
    group->SetCaption(caption);
    groups_->Add(group);
    return group;
}

JuvStandardGroup* JuvStandardGroupedCollection::GetGroup(int index) const
{
    return dynamic_cast<JuvStandardGroup*>(groups_->GetItem(index));
}

void JuvStandardGroupedCollection::DeleteGroup(int index)
{
    JuvGroup* group = groups_->GetItem(index);
    if (!group)
        return;
    // Unlisting comes first, so the removal is announced while the group is still alive. A group
    // that AddGroup did not make is not in owned_ and is only unlisted.
    groups_->Delete(index);
    std::erase_if(owned_, [group](const std::unique_ptr<JuvStandardGroup>& g) { return g.get() == group; });
}

void JuvStandardGroupedCollection::ClearGroups()
{
    BeginUpdate();
    while (groups_->GetCount() > 0)
        DeleteGroup(groups_->GetCount() - 1);
    EndUpdate();
}
