/*
 * Relays group and list changes to the collection, and drops them when there is none.
 */
#include "itemview/model/JuvGroups.h"

#include "itemview/model/JuvGroupedCollection.h"

void JuvGroups::GroupChanged(JuvEventDescription* desc)
{
    if (collection_)
        collection_->OnGroupChanged(desc);
}

void JuvGroups::GroupsChanged(JuvEventDescription* desc)
{
    if (collection_)
        collection_->OnGroupsChanged(desc);
}
