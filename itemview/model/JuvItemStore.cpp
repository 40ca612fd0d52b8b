/*
 * Finds an item by the slot number kept in it, and resets that number to -1 when the item leaves
 * the buffer.
 */
#include "itemview/model/JuvItemStore.h"

#include "itemview/model/JuvItem.h"

void JuvItemStore::SetSlot(JuvItem* item, int slot)
{
    item->storeSlot_ = slot;
}

void JuvItemStore::SlotTracking::Placed(JuvItem*& item, int slot)
{
    if (item)
        SetSlot(item, slot);
}

int JuvItemStore::IndexOf(const JuvItem* item) const
{
    if (!item)
        return -1;
    // An item in another store carries a slot too, so the pointer at that slot must also match.
    const int index = buf_.IndexOfSlot(item->storeSlot_);
    return index >= 0 && buf_.AtSlot(item->storeSlot_) == item ? index : -1;
}

JuvItem* JuvItemStore::Remove(int index)
{
    JuvItem* item = buf_.Remove(index);
    SetSlot(item, -1);
    return item;
}

std::vector<JuvItem*> JuvItemStore::TakeAll()
{
    std::vector<JuvItem*> items = buf_.TakeAll();
    for (JuvItem* item : items)
        SetSlot(item, -1);
    return items;
}
