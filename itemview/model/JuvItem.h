// An item of a collection. The base knows only the collection it belongs to; the items
// themselves are owned by the derived collection that stores them.
#pragma once

class JuvCollection;
class JuvEventDescription;
class JuvItemStore;

class JuvItem {
public:
    JuvItem() = default;
    virtual ~JuvItem() = default;
    JuvItem(const JuvItem&) = delete;
    JuvItem& operator=(const JuvItem&) = delete;

    // Tells the collection that this item changed; nothing for a free item.
    virtual void ItemChange(JuvEventDescription* desc);
    virtual void SetCollection(JuvCollection* collection);

    JuvCollection* GetCollection() const { return collection_; }
    // The item's position in its collection; -1 for a free item.
    int GetIndex() const;

private:
    friend class JuvItemStore;
    JuvCollection* collection_ = nullptr;
    // Where a JuvItemStore keeps the item, so that finding its position costs nothing.
    int storeSlot_ = -1;
};
