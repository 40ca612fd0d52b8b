// A collection that stores and owns its items: the ready-made body of IndexOf, GetItem and
// GetCount over a JuvItemStore, with the list edits that notify each change. Base is
// JuvCollection or a collection derived from it (the grouped one).
#pragma once

#include "itemview/model/JuvCollection.h"
#include "itemview/model/JuvItem.h"
#include "itemview/model/JuvItemStore.h"

#include <type_traits>

template <class Base>
class JuvItemList : public Base {
public:
    explicit JuvItemList(TComponent* owner) : Base(owner) {}
    ~JuvItemList() override
    {
        for (JuvItem* item : store_.TakeAll()) {
            this->ClearItemCollection(item);
            delete item;
        }
    }

    int IndexOf(JuvItem* item) const override { return item && item->GetCollection() == this ? store_.IndexOf(item) : -1; }
    JuvItem* GetItem(int index) const override { return store_.At(index); }
    int GetCount() const override { return store_.Count(); }

    // Takes the item over and appends it; -1 (and the item stays the caller's) when it is null
    // or belongs to a collection already.
    int Add(JuvItem* item) { return Insert(store_.Count(), item) ? store_.Count() - 1 : -1; }
    bool Insert(int index, JuvItem* item)
    {
        if (index < 0 || index > store_.Count() || !this->SetItemCollection(item))
            return false;
        store_.Insert(index, item);
        JuvCollectionEventDesc desc(-1, index);
        this->CollectionChange(&desc);
        return true;
    }
    // Removes the item at index and hands it back to the caller (free, no longer owned).
    JuvItem* Extract(int index)
    {
        JuvItem* item = store_.At(index);
        if (!item)
            return nullptr;
        ItemLeaving(item);
        store_.Remove(index);
        this->ClearItemCollection(item);
        JuvCollectionEventDesc desc(index, -1);
        this->CollectionChange(&desc);
        return item;
    }
    void Delete(int index) { delete Extract(index); }
    void Move(int from, int to)
    {
        if (from < 0 || to < 0 || from >= store_.Count() || to >= store_.Count() || from == to)
            return;
        store_.Move(from, to);
        JuvCollectionEventDesc desc(from, to);
        this->CollectionChange(&desc);
    }
    // Only plain lists reorder: a grouped collection keeps its items where its groups put them.
    bool CanMoveItems() const override { return std::is_same_v<Base, JuvCollection>; }
    bool MoveItem(int from, int to) override
    {
        if (!CanMoveItems() || from < 0 || to < 0 || from >= store_.Count() || to >= store_.Count())
            return false;
        Move(from, to);
        return true;
    }
    // Deletes every item, last first, inside one update bracket.
    void Clear()
    {
        this->BeginUpdate();
        while (store_.Count() > 0)
            Delete(store_.Count() - 1);
        this->EndUpdate();
    }
    void Reserve(int count) { store_.Reserve(count); }

protected:
    // Told before an item leaves, while every position is still valid.
    virtual void ItemLeaving(JuvItem* item) {}

private:
    JuvItemStore store_;
};

using JuvListCollection = JuvItemList<JuvCollection>;
