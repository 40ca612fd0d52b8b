// The item storage of the ready-made collections: a gap buffer of item pointers. Edits near the
// previous edit (appending, removing every other item, inserting a run) cost O(1) each, and an
// item's position is found in O(1) from the slot the store records in the item.
#pragma once

#include <vector>

class JuvItem;

class JuvItemStore {
public:
    int Count() const { return static_cast<int>(buf_.size()) - GapLength(); }
    // Null out of range.
    JuvItem* At(int index) const;
    // -1 for an item this store does not hold.
    int IndexOf(const JuvItem* item) const;
    void Insert(int index, JuvItem* item);
    JuvItem* Remove(int index);
    void Move(int from, int to);
    // Hands every item out and empties the store.
    std::vector<JuvItem*> TakeAll();
    void Reserve(int count);

private:
    int GapLength() const { return gapEnd_ - gapStart_; }
    void MoveGapTo(int index);
    void Place(int slot, JuvItem* item);

    std::vector<JuvItem*> buf_;
    int gapStart_ = 0;
    int gapEnd_ = 0;  // exclusive
};
