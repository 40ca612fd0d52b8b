// Selected positions kept as runs, so that selecting a million items costs one entry.
//
// A key is a lane and a position in it: collection positions use lane 0, group occurrences use
// the group index as lane and the position inside the group. The entries keep the order in which
// they were selected: that order is a list of runs of consecutive positions (ascending or
// descending), and beside it a sorted list of disjoint spans answers membership by binary search.
// Every edit costs at most the number of runs and spans, never the number of entries.
#pragma once

#include <cstdint>
#include <vector>

struct JuvRangeKey {
    int Lane = -1;
    int Pos = -1;
    friend constexpr bool operator==(const JuvRangeKey&, const JuvRangeKey&) = default;
};

class JuvSelectionRanges {
public:
    int Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    bool Contains(int lane, int pos) const;
    // The entry at an index of the selection order; {-1, -1} out of range.
    JuvRangeKey At(int entry) const;
    // The index of a key in the selection order, or -1.
    int Find(int lane, int pos) const;
    // The smallest key (by lane, then position); {-1, -1} when empty.
    JuvRangeKey Lowest() const;
    // How many runs and spans are kept (for measuring).
    int RunCount() const { return static_cast<int>(runs_.size()); }

    // Appends a key that is not held yet.
    void Append(int lane, int pos);
    // Appends first .. first + count - 1 of a lane, none of which is held yet.
    void AppendRange(int lane, int first, int count);
    // Puts a key that is not held yet at an index of the selection order.
    void InsertAt(int entry, int lane, int pos);
    // Removes an entry; false when the key is not held.
    bool Remove(int lane, int pos);
    void RemoveAt(int entry);
    void Clear();

    // Remapping. Positions >= pos of a lane move up by one.
    void OpenGap(int lane, int pos);
    // Positions > pos of a lane move down by one; pos itself must not be held.
    void CloseGap(int lane, int pos);
    // A position moved inside its lane: the positions between close up behind it, as in the
    // list itself, and a selected one keeps its place in the selection order.
    void MoveKey(int lane, int from, int to);
    // Drops every entry of a lane.
    void RemoveLane(int lane);
    // Lanes >= lane move up by one.
    void OpenLaneGap(int lane);
    // Lanes > lane move down by one; the lane must hold nothing.
    void CloseLaneGap(int lane);
    // The entries of lane `from` go to lane `to`; the lanes between shift by one towards `from`.
    void MoveLane(int from, int to);

private:
    struct Run {
        int Lane;
        int First;
        int Count;
        int Step;  // +1 or -1
        int At(int k) const { return First + k * Step; }
        int Min() const { return Step > 0 ? First : First - Count + 1; }
        int Max() const { return Step > 0 ? First + Count - 1 : First; }
    };
    struct Span {
        int Lane;
        int Lo;
        int Hi;  // inclusive
    };

    // Index of the run holding an entry, and the entry's offset in it.
    void Locate(int entry, int& run, int& offset) const;
    void RemoveFromRun(int run, int offset);
    // Joins neighbouring runs that continue each other.
    void MergeRuns();
    bool TryMerge(Run& a, const Run& b) const;
    void SpanAdd(int lane, int lo, int hi);
    void SpanErase(int lane, int pos);
    // First span not before (lane, pos).
    int SpanLowerBound(int lane, int pos) const;
    void Relabel(int from, int to);
    void Changed() { prefixValid_ = false; }

    std::vector<Run> runs_;
    std::vector<Span> spans_;
    int count_ = 0;
    mutable std::vector<int> prefix_;  // entries before each run
    mutable bool prefixValid_ = false;
};
