// The item storage of the ready-made collections: a gap buffer of item pointers. Edits near the
// previous edit (appending, removing every other item, inserting a run) cost O(1) each, and an
// item's position is found in O(1) from the slot the store records in the item.
#pragma once

#include "itemview/model/JuvGapBuffer.h"

#include <vector>

class JuvItem;

class JuvItemStore {
public:
    int Count() const { return buf_.Count(); }
    // Null out of range.
    JuvItem* At(int index) const { return index >= 0 && index < Count() ? buf_[index] : nullptr; }
    // -1 for an item this store does not hold.
    int IndexOf(const JuvItem* item) const;
    void Insert(int index, JuvItem* item) { buf_.Insert(index, item); }
    JuvItem* Remove(int index);
    void Move(int from, int to) { buf_.Move(from, to); }
    // Hands every item out and empties the store.
    std::vector<JuvItem*> TakeAll();
    void Reserve(int count) { buf_.Reserve(count); }

private:
    // Keeps each item's slot in the item.
    struct SlotTracking {
        static void Placed(JuvItem*& item, int slot);
    };
    static void SetSlot(JuvItem* item, int slot);

    JuvGapBuffer<JuvItem*, SlotTracking> buf_;
};
