// The items a record collection hands out: made on demand, one per position asked for, kept
// ordered by position so that inserts, removals and moves shift them in step with the records.
// At most Capacity() are kept; past that the oldest is freed. A caller may therefore hold an
// item only while fewer than Capacity() other items are made (a paint, a hit test, a key
// press make a screenful); the framework itself keeps positions, never items.
#pragma once

#include "itemview/model/JuvRecordItem.h"

#include <deque>
#include <set>

class JuvCollection;

class JuvItemHandles {
public:
    explicit JuvItemHandles(JuvCollection* owner, int capacity = 4096);
    ~JuvItemHandles();
    JuvItemHandles(const JuvItemHandles&) = delete;
    JuvItemHandles& operator=(const JuvItemHandles&) = delete;

    // The item standing for a position, made when there is none yet.
    JuvRecordItem* Get(int position);
    // The position of a live item of this owner; -1 for anything else.
    int PositionOf(const JuvItem* item) const;

    // Positions >= position move up by one.
    void Inserted(int position);
    // The item at position (if any) is freed; positions above move down by one.
    void Removed(int position);
    // The record at from went to to; those between close up behind it.
    void Moved(int from, int to);
    // Frees every item.
    void Clear();

    int Count() const { return static_cast<int>(byPosition_.size()); }
    int Capacity() const { return capacity_; }

private:
    struct ByPosition {
        using is_transparent = void;
        bool operator()(const JuvRecordItem* a, const JuvRecordItem* b) const { return a->Position() < b->Position(); }
        bool operator()(const JuvRecordItem* a, int b) const { return a->Position() < b; }
        bool operator()(int a, const JuvRecordItem* b) const { return a < b->Position(); }
    };
    // Shifting every position from an item on keeps their order, so the set stays valid.
    using PositionSet = std::set<JuvRecordItem*, ByPosition>;

    void Shift(PositionSet::iterator from, PositionSet::iterator to, int by);
    // Unbinds, unlists and deletes an item.
    void Free(PositionSet::iterator it);
    void RetireOldest();

    JuvCollection* owner_;
    int capacity_;
    PositionSet byPosition_;            // owns the items
    std::deque<JuvRecordItem*> byAge_;  // the same items, oldest first; null for freed ones
    long long firstAge_ = 0;            // the age of byAge_.front()
};
