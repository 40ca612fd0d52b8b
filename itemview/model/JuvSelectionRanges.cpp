/*
 * Keeps one set of keys in two forms that each edit must hold in step: runs_ for the selection
 * order and spans_ for membership. Lookups ask spans_ first and walk the runs only when an order
 * index is wanted. count_ is the sum of the run counts, and prefix_ is a cache that Locate
 * rebuilds after Changed(). Remapping shifts keys in both lists but leaves the order alone, and
 * moves are put together from removing, closing, opening and inserting again.
 */
#include "itemview/model/JuvSelectionRanges.h"

#include <algorithm>
#include <climits>

namespace {

// A lane that no real key uses, while a lane is on its way to another place.
constexpr int ParkedLane = INT_MIN;

}  // namespace

int JuvSelectionRanges::SpanLowerBound(int lane, int pos) const
{
    // Comparing Hi rather than Lo finds the span that holds pos, or else the next one up. With
    // spans 2..4 and 8..9 in a lane, pos 3 gives the first and pos 5 the second.
    const auto it = std::lower_bound(spans_.begin(), spans_.end(), std::make_pair(lane, pos),
                                     [](const Span& s, const std::pair<int, int>& key) {
                                         return s.Lane < key.first || (s.Lane == key.first && s.Hi < key.second);
                                     });
    return static_cast<int>(it - spans_.begin());
}

bool JuvSelectionRanges::Contains(int lane, int pos) const
{
    const int i = SpanLowerBound(lane, pos);
    return i < static_cast<int>(spans_.size()) && spans_[i].Lane == lane && spans_[i].Lo <= pos;
}

void JuvSelectionRanges::Locate(int entry, int& run, int& offset) const
{
    if (!prefixValid_) {
        prefix_.resize(runs_.size());
        int sum = 0;
        for (size_t i = 0; i < runs_.size(); ++i) {
            prefix_[i] = sum;
            sum += runs_[i].Count;
        }
        prefixValid_ = true;
    }
    // The last run that starts at or before the entry holds it. Run counts 3 and 2 give prefix_
    // {0, 3}, so entry 3 is offset 0 of run 1. The entry must lie in 0..count_ - 1.
    run = static_cast<int>(std::upper_bound(prefix_.begin(), prefix_.end(), entry) - prefix_.begin()) - 1;
    offset = entry - prefix_[run];
}

JuvRangeKey JuvSelectionRanges::At(int entry) const
{
    if (entry < 0 || entry >= count_)
        return {};
    int run = 0;
    int offset = 0;
    Locate(entry, run, offset);
    return {runs_[run].Lane, runs_[run].At(offset)};
}

int JuvSelectionRanges::Find(int lane, int pos) const
{
    if (!Contains(lane, pos))
        return -1;
    int before = 0;
    for (const Run& r : runs_) {
        // Step turns the distance into an offset for both directions: in a descending run from 9,
        // position 7 gives (7 - 9) * -1 = 2.
        if (r.Lane == lane && pos >= r.Min() && pos <= r.Max())
            return before + (pos - r.First) * r.Step;
        before += r.Count;
    }
    return -1;
}

JuvRangeKey JuvSelectionRanges::Lowest() const
{
    if (spans_.empty())
        return {};
    return {spans_.front().Lane, spans_.front().Lo};
}

bool JuvSelectionRanges::TryMerge(Run& a, const Run& b) const
{
    if (a.Lane != b.Lane)
        return false;
    // A run of one has no direction yet and takes the one its neighbour gives: 5 followed by 4
    // becomes a descending run of two. A longer neighbour must already go that way.
    if (a.Count == 1 && (b.First == a.First + 1 || b.First == a.First - 1)) {
        const int step = b.First - a.First;
        if (b.Count > 1 && b.Step != step)
            return false;
        a.Step = step;
        a.Count += b.Count;
        return true;
    }
    // a.At(a.Count) is the position just past the end of the run, so 3, 4, 5 takes a following 6.
    // The Step of a single b says nothing and is ignored.
    if (b.First == a.At(a.Count) && (b.Count == 1 || b.Step == a.Step)) {
        a.Count += b.Count;
        return true;
    }
    return false;
}

void JuvSelectionRanges::MergeRuns()
{
    if (runs_.size() < 2)
        return;
    // Compacts in place: out is the last finished run, and each further run is absorbed by it or
    // copied behind it. Just neighbours in the selection order join, so entry indices do not
    // change.
    size_t out = 0;
    for (size_t i = 1; i < runs_.size(); ++i) {
        if (!TryMerge(runs_[out], runs_[i]))
            runs_[++out] = runs_[i];
    }
    runs_.resize(out + 1);
    Changed();
}

void JuvSelectionRanges::SpanAdd(int lane, int lo, int hi)
{
    // No position of lo..hi may be held yet. Then i is the first span above the range and i - 1
    // the last one below, the two it can touch. Adding 5 between 3..4 and 6..8 leaves 3..8.
    int i = SpanLowerBound(lane, lo);
    const bool joinPrev = i > 0 && spans_[i - 1].Lane == lane && spans_[i - 1].Hi + 1 == lo;
    const bool joinNext = i < static_cast<int>(spans_.size()) && spans_[i].Lane == lane && spans_[i].Lo == hi + 1;
    if (joinPrev && joinNext) {
        spans_[i - 1].Hi = spans_[i].Hi;
        spans_.erase(spans_.begin() + i);
    } else if (joinPrev) {
        spans_[i - 1].Hi = hi;
    } else if (joinNext) {
        spans_[i].Lo = lo;
    } else {
        spans_.insert(spans_.begin() + i, Span{lane, lo, hi});
    }
}

void JuvSelectionRanges::SpanErase(int lane, int pos)
{
    // pos must be held, otherwise a different span would be cut.
    const int i = SpanLowerBound(lane, pos);
    Span& s = spans_[i];
    if (s.Lo == s.Hi)
        spans_.erase(spans_.begin() + i);
    else if (pos == s.Lo)
        ++s.Lo;
    else if (pos == s.Hi)
        --s.Hi;
    else {
        // Taken before s is shortened, because it needs the old Hi. Removing 5 from 3..8 leaves
        // 3..4 and 6..8.
        const Span upper{lane, pos + 1, s.Hi};
        s.Hi = pos - 1;
        spans_.insert(spans_.begin() + i + 1, upper);
    }
}

void JuvSelectionRanges::Append(int lane, int pos)
{
    const Run r{lane, pos, 1, 1};
    if (runs_.empty() || !TryMerge(runs_.back(), r))
        runs_.push_back(r);
    SpanAdd(lane, pos, pos);
    ++count_;
    Changed();
}

void JuvSelectionRanges::AppendRange(int lane, int first, int count)
{
    if (count <= 0)
        return;
    const Run r{lane, first, count, 1};
    if (runs_.empty() || !TryMerge(runs_.back(), r))
        runs_.push_back(r);
    SpanAdd(lane, first, first + count - 1);
    count_ += count;
    Changed();
}

void JuvSelectionRanges::InsertAt(int entry, int lane, int pos)
{
    if (entry >= count_) {
        Append(lane, pos);
        return;
    }
    int run = 0;
    int offset = 0;
    Locate(std::max(entry, 0), run, offset);
    const Run single{lane, pos, 1, 1};
    if (offset == 0) {
        runs_.insert(runs_.begin() + run, single);
    } else {
        Run& r = runs_[run];
        // The tail is computed before the run is shortened, and r is not used after the insert,
        // which may move the storage. Putting 9 at entry 2 of the run 2, 3, 4, 5 gives 2, 3, then
        // 9, then 4, 5.
        const Run tail{r.Lane, r.At(offset), r.Count - offset, r.Step};
        r.Count = offset;
        runs_.insert(runs_.begin() + run + 1, {single, tail});
    }
    SpanAdd(lane, pos, pos);
    ++count_;
    MergeRuns();
    Changed();
}

void JuvSelectionRanges::RemoveFromRun(int run, int offset)
{
    Run& r = runs_[run];
    if (r.Count == 1) {
        runs_.erase(runs_.begin() + run);
        MergeRuns();  // the runs on both sides may now continue each other
    } else if (offset == 0) {
        r.First += r.Step;
        --r.Count;
    } else if (offset == r.Count - 1) {
        --r.Count;
    } else {
        // Taking offset 2 out of 2..6 leaves 2, 3 and a tail of 5 - 2 - 1 = 2 entries starting at
        // 5.
        const Run tail{r.Lane, r.At(offset + 1), r.Count - offset - 1, r.Step};
        r.Count = offset;
        runs_.insert(runs_.begin() + run + 1, tail);
    }
    --count_;
    Changed();
}

void JuvSelectionRanges::RemoveAt(int entry)
{
    if (entry < 0 || entry >= count_)
        return;
    int run = 0;
    int offset = 0;
    Locate(entry, run, offset);
    // The key is read first, because removing the entry changes the run it is computed from.
    const int lane = runs_[run].Lane;
    const int pos = runs_[run].At(offset);
    RemoveFromRun(run, offset);
    SpanErase(lane, pos);
}

bool JuvSelectionRanges::Remove(int lane, int pos)
{
    const int entry = Find(lane, pos);
    if (entry < 0)
        return false;
    RemoveAt(entry);
    return true;
}

void JuvSelectionRanges::Clear()
{
    runs_.clear();
    spans_.clear();
    count_ = 0;
    Changed();
}

void JuvSelectionRanges::OpenGap(int lane, int pos)
{
    std::vector<Run> out;
    // No key is held twice, so at most one run crosses pos and is split. With pos 5, ascending
    // 3..7 becomes 3, 4 and 6, 7, 8; descending 7..3 becomes 8, 7, 6 and 4, 3.
    out.reserve(runs_.size() + 1);
    for (const Run& r : runs_) {
        if (r.Lane != lane || r.Max() < pos) {
            out.push_back(r);
        } else if (r.Min() >= pos) {
            out.push_back({r.Lane, r.First + 1, r.Count, r.Step});
        } else if (r.Step > 0) {
            // Ascending over the gap: the part below stays, the part from pos on moves up.
            const int below = pos - r.First;
            out.push_back({r.Lane, r.First, below, 1});
            out.push_back({r.Lane, pos + 1, r.Count - below, 1});
        } else {
            // Descending over the gap: the first entries are the high ones.
            const int above = r.First - pos + 1;
            out.push_back({r.Lane, r.First + 1, above, -1});
            out.push_back({r.Lane, pos - 1, r.Count - above, -1});
        }
    }
    runs_.swap(out);

    int i = SpanLowerBound(lane, pos);
    if (i < static_cast<int>(spans_.size()) && spans_[i].Lane == lane && spans_[i].Lo < pos) {
        const Span upper{lane, pos + 1, spans_[i].Hi + 1};
        spans_[i].Hi = pos - 1;
        spans_.insert(spans_.begin() + i + 1, upper);
        // Both halves already have their final bounds, so the shift starts behind them.
        i += 2;
    }
    for (; i < static_cast<int>(spans_.size()) && spans_[i].Lane == lane; ++i) {
        ++spans_[i].Lo;
        ++spans_[i].Hi;
    }
    Changed();
}

void JuvSelectionRanges::CloseGap(int lane, int pos)
{
    // As pos is not held, no run crosses it, and moving First moves the whole run.
    for (Run& r : runs_) {
        if (r.Lane == lane && r.Min() > pos)
            --r.First;
    }
    MergeRuns();

    const int first = SpanLowerBound(lane, pos);
    int i = first;
    for (; i < static_cast<int>(spans_.size()) && spans_[i].Lane == lane; ++i) {
        --spans_[i].Lo;
        --spans_[i].Hi;
    }
    // The spans on either side of pos are the only pair that came closer, so one join is enough:
    // closing 5 turns 3..4 and 6..8 into 3..7.
    if (first > 0 && first < static_cast<int>(spans_.size()) && spans_[first - 1].Lane == lane &&
        spans_[first].Lane == lane && spans_[first - 1].Hi + 1 == spans_[first].Lo) {
        spans_[first - 1].Hi = spans_[first].Hi;
        spans_.erase(spans_.begin() + first);
    }
    Changed();
}

void JuvSelectionRanges::MoveKey(int lane, int from, int to)
{
    if (from == to)
        return;
    // The order index stays valid through the steps below, since closing and opening a gap neither
    // add nor drop entries. The removal comes before CloseGap, which needs from to be free. Moving
    // 2 to 5 shifts 3, 4, 5 to 2, 3, 4.
    const int entry = Find(lane, from);
    if (entry >= 0)
        RemoveAt(entry);
    CloseGap(lane, from);
    OpenGap(lane, to);
    if (entry >= 0)
        InsertAt(entry, lane, to);
}

void JuvSelectionRanges::RemoveLane(int lane)
{
    std::erase_if(runs_, [lane](const Run& r) { return r.Lane == lane; });
    std::erase_if(spans_, [lane](const Span& s) { return s.Lane == lane; });
    count_ = 0;
    for (const Run& r : runs_)
        count_ += r.Count;
    // Runs that the dropped lane kept apart may now be neighbours that continue each other.
    MergeRuns();
    Changed();
}

void JuvSelectionRanges::OpenLaneGap(int lane)
{
    for (Run& r : runs_)
        if (r.Lane >= lane && r.Lane != ParkedLane)
            ++r.Lane;
    for (Span& s : spans_)
        if (s.Lane >= lane && s.Lane != ParkedLane)
            ++s.Lane;
    Changed();
}

void JuvSelectionRanges::CloseLaneGap(int lane)
{
    for (Run& r : runs_)
        if (r.Lane > lane)
            --r.Lane;
    for (Span& s : spans_)
        if (s.Lane > lane)
            --s.Lane;
    // The cached sums depend on run counts alone, so a mere shift of lanes does not make them
    // stale.
    MergeRuns();
}

void JuvSelectionRanges::Relabel(int from, int to)
{
    for (Run& r : runs_)
        if (r.Lane == from)
            r.Lane = to;
    for (Span& s : spans_)
        if (s.Lane == from)
            s.Lane = to;
    // Spans are sorted by lane first, so a new label can put them out of place for the binary
    // search.
    std::stable_sort(spans_.begin(), spans_.end(),
                     [](const Span& a, const Span& b) { return a.Lane < b.Lane || (a.Lane == b.Lane && a.Lo < b.Lo); });
    MergeRuns();
    Changed();
}

void JuvSelectionRanges::MoveLane(int from, int to)
{
    if (from == to)
        return;
    // Parking empties from, as CloseLaneGap requires, and keeps its entries out of both shifts.
    // Moving lane 1 to 3: closing turns 2, 3, 4 into 1, 2, 3, opening at 3 turns the last back
    // into 4, and the parked entries get 3.
    Relabel(from, ParkedLane);
    CloseLaneGap(from);
    OpenLaneGap(to);
    Relabel(ParkedLane, to);
}
