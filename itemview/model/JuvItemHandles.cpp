/*
 * Keeps a bounded pool of items in two orders: byPosition_ for lookup and shifting, byAge_ for
 * choosing which to free. Get enters an item in both and Free takes it out of both. An item's slot
 * in byAge_ is its age minus firstAge_. Each record edit needs its matching Inserted, Removed or
 * Moved call, or positions drift from the records.
 */
#include "itemview/model/JuvItemHandles.h"

#include "itemview/model/JuvCollection.h"

// A capacity of 0 would keep the loop in Get running forever, hence the minimum of 1.
JuvItemHandles::JuvItemHandles(JuvCollection* owner, int capacity) : owner_(owner), capacity_(capacity < 1 ? 1 : capacity) {}

JuvItemHandles::~JuvItemHandles()
{
    Clear();
}

JuvRecordItem* JuvItemHandles::Get(int position)
{
    const auto it = byPosition_.find(position);
    if (it != byPosition_.end())
        return *it;
    // Retired before the new one is made, so that the cap holds and the new one survives.
    while (Count() >= capacity_ || static_cast<int>(byAge_.size()) >= 2 * capacity_)
        RetireOldest();
    auto* item = new JuvRecordItem;
    item->position_ = position;
    item->age_ = firstAge_ + static_cast<long long>(byAge_.size());
    byAge_.push_back(item);
    byPosition_.insert(item);
    owner_->SetItemCollection(item);
    return item;
}

int JuvItemHandles::PositionOf(const JuvItem* item) const
{
    if (!item || item->GetCollection() != owner_)
        return -1;
    const auto* record = dynamic_cast<const JuvRecordItem*>(item);
    if (!record)
        return -1;
    const auto it = byPosition_.find(record->Position());
    return it != byPosition_.end() && *it == record ? record->Position() : -1;
}

void JuvItemHandles::Shift(PositionSet::iterator from, PositionSet::iterator to, int by)
{
    for (; from != to; ++from)
        (*from)->position_ += by;
}

void JuvItemHandles::Inserted(int position)
{
    Shift(byPosition_.lower_bound(position), byPosition_.end(), 1);
}

void JuvItemHandles::Removed(int position)
{
    auto it = byPosition_.lower_bound(position);
    if (it != byPosition_.end() && (*it)->Position() == position) {
        // Taken before Free, which erases the node that it points to.
        auto next = std::next(it);
        Free(it);
        it = next;
    }
    Shift(it, byPosition_.end(), -1);
}

void JuvItemHandles::Moved(int from, int to)
{
    if (from == to)
        return;
    JuvRecordItem* moving = nullptr;
    if (const auto it = byPosition_.find(from); it != byPosition_.end()) {
        moving = *it;
        byPosition_.erase(it);
    }
    // The moving item is out of the set by now, so the shift cannot clash with it. From 2 to 5,
    // items at 3, 4, 5 become 2, 3, 4; from 5 to 2, those at 2, 3, 4 become 3, 4, 5.
    if (from < to)
        Shift(byPosition_.upper_bound(from), byPosition_.upper_bound(to), -1);
    else
        Shift(byPosition_.lower_bound(to), byPosition_.lower_bound(from), 1);
    if (moving) {
        moving->position_ = to;
        byPosition_.insert(moving);
    }
}

void JuvItemHandles::Clear()
{
    while (!byPosition_.empty())
        Free(byPosition_.begin());
    byAge_.clear();
    firstAge_ = 0;
}

void JuvItemHandles::Free(PositionSet::iterator it)
{
    JuvRecordItem* item = *it;
    byPosition_.erase(it);
    // Left as a null hole, since erasing it would shift the slots of younger items. With firstAge_
    // 10, freeing age 11 leaves a hole; freeing age 10 then pops both and firstAge_ becomes 12.
    byAge_[item->age_ - firstAge_] = nullptr;
    while (!byAge_.empty() && !byAge_.front()) {
        byAge_.pop_front();
        ++firstAge_;
    }
    owner_->ClearItemCollection(item);
    item->position_ = -1;
    delete item;
}

void JuvItemHandles::RetireOldest()
{
    while (!byAge_.empty() && !byAge_.front()) {
        byAge_.pop_front();
        ++firstAge_;
    }
    if (byAge_.empty())
        return;
    Free(byPosition_.find(byAge_.front()->Position()));
}
