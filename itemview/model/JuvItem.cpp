/*
 * Routes an item's change reports and index queries through its collection pointer, which
 * SetCollection stores without notifying anyone.
 */
#include "itemview/model/JuvItem.h"

#include "itemview/model/JuvCollection.h"

void JuvItem::ItemChange(JuvEventDescription* desc)
{
    if (collection_)
        collection_->CollectionChange(desc);
}

void JuvItem::SetCollection(JuvCollection* collection)
{
    collection_ = collection;
}

int JuvItem::GetIndex() const
{
    return collection_ ? collection_->IndexOf(const_cast<JuvItem*>(this)) : -1;
}
