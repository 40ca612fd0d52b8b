#include "itemview/model/JuvItemStore.h"

#include "itemview/model/JuvItem.h"

#include <algorithm>

JuvItem* JuvItemStore::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return buf_[index < gapStart_ ? index : index + GapLength()];
}

int JuvItemStore::IndexOf(const JuvItem* item) const
{
    if (!item)
        return -1;
    const int slot = item->storeSlot_;
    if (slot < 0 || slot >= static_cast<int>(buf_.size()) || buf_[slot] != item || (slot >= gapStart_ && slot < gapEnd_))
        return -1;
    return slot < gapStart_ ? slot : slot - GapLength();
}

void JuvItemStore::Place(int slot, JuvItem* item)
{
    buf_[slot] = item;
    item->storeSlot_ = slot;
}

void JuvItemStore::MoveGapTo(int index)
{
    if (index < gapStart_) {
        for (int k = gapStart_ - 1; k >= index; --k)
            Place(k + GapLength(), buf_[k]);
    } else {
        for (int k = gapStart_; k < index; ++k)
            Place(k, buf_[k + GapLength()]);
    }
    const int length = GapLength();
    gapStart_ = index;
    gapEnd_ = index + length;
}

void JuvItemStore::Reserve(int count)
{
    if (count <= static_cast<int>(buf_.size()))
        return;
    MoveGapTo(Count());
    buf_.resize(count, nullptr);
    gapEnd_ = count;
}

void JuvItemStore::Insert(int index, JuvItem* item)
{
    if (GapLength() == 0)
        Reserve(std::max<int>(16, static_cast<int>(buf_.size()) * 2));
    MoveGapTo(index);
    Place(gapStart_++, item);
}

JuvItem* JuvItemStore::Remove(int index)
{
    MoveGapTo(index);
    JuvItem* item = buf_[gapEnd_];
    buf_[gapEnd_++] = nullptr;
    item->storeSlot_ = -1;
    return item;
}

void JuvItemStore::Move(int from, int to)
{
    Insert(to, Remove(from));
}

std::vector<JuvItem*> JuvItemStore::TakeAll()
{
    MoveGapTo(Count());
    std::vector<JuvItem*> items(buf_.begin(), buf_.begin() + gapStart_);
    for (JuvItem* item : items)
        item->storeSlot_ = -1;
    buf_.clear();
    gapStart_ = gapEnd_ = 0;
    return items;
}
