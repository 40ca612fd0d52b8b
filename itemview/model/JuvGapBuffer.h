// A contiguous sequence with a gap at the last edit: edits near the previous one (appending,
// removing every other element, inserting a run) cost O(1) each, and elements sit in one block
// with no per-element allocation. Tracking::Placed is told every element's new slot whenever
// one is written (a store that finds an element's position from the element uses it).
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

struct JuvGapNoTracking {
    template <class T>
    static void Placed(T&, int) {}
};

template <class T, class Tracking = JuvGapNoTracking>
class JuvGapBuffer {
public:
    int Count() const { return static_cast<int>(buf_.size()) - GapLength(); }
    int Capacity() const { return static_cast<int>(buf_.size()); }
    // No range check: 0 <= index < Count().
    const T& operator[](int index) const { return buf_[SlotOf(index)]; }
    T& operator[](int index) { return buf_[SlotOf(index)]; }
    int SlotOf(int index) const { return index < gapStart_ ? index : index + GapLength(); }
    // The position held in a slot; -1 for a slot in the gap or out of range.
    int IndexOfSlot(int slot) const
    {
        if (slot < 0 || slot >= Capacity() || (slot >= gapStart_ && slot < gapEnd_))
            return -1;
        return slot < gapStart_ ? slot : slot - GapLength();
    }
    const T& AtSlot(int slot) const { return buf_[slot]; }

    void Insert(int index, T value)
    {
        if (GapLength() == 0)
            Reserve(std::max(16, Capacity() * 2));
        MoveGapTo(index);
        Place(gapStart_++, std::move(value));
    }
    T Remove(int index)
    {
        MoveGapTo(index);
        T value = std::move(buf_[gapEnd_]);
        buf_[gapEnd_++] = T();
        return value;
    }
    void Move(int from, int to) { Insert(to, Remove(from)); }
    // Room for count elements in all; never shrinks.
    void Reserve(int count)
    {
        if (count <= Capacity())
            return;
        MoveGapTo(Count());
        buf_.resize(count);
        gapEnd_ = count;
    }
    // Hands every element out in order and empties the buffer, capacity included.
    std::vector<T> TakeAll()
    {
        MoveGapTo(Count());
        buf_.resize(gapStart_);
        std::vector<T> all = std::move(buf_);
        buf_ = {};
        gapStart_ = gapEnd_ = 0;
        return all;
    }

private:
    int GapLength() const { return gapEnd_ - gapStart_; }
    void Place(int slot, T value)
    {
        buf_[slot] = std::move(value);
        Tracking::Placed(buf_[slot], slot);
    }
    void MoveGapTo(int index)
    {
        const int length = GapLength();
        if (index < gapStart_) {
            for (int k = gapStart_ - 1; k >= index; --k)
                Place(k + length, std::move(buf_[k]));
        } else {
            for (int k = gapStart_; k < index; ++k)
                Place(k, std::move(buf_[k + length]));
        }
        gapStart_ = index;
        gapEnd_ = index + length;
    }

    std::vector<T> buf_;
    int gapStart_ = 0;
    int gapEnd_ = 0;  // exclusive
};
