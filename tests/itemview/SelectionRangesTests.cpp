// The run store against a plain list of keys: random edits of every kind must leave both
// with the same entries in the same order.
#include "itemview/model/JuvSelectionRanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using Keys = std::vector<JuvRangeKey>;

// Compares the two stores in both directions: each entry of the list must be in the ranges at the
// same place, and keys absent from the list must be absent there too.
void ExpectSame(const JuvSelectionRanges& ranges, const Keys& model, const std::string& step)
{
    // Equal counts come first, so that the loop below asks At only for entries that exist.
    ASSERT_EQ(ranges.Count(), static_cast<int>(model.size())) << step;
    for (int i = 0; i < static_cast<int>(model.size()); ++i) {
        ASSERT_EQ(ranges.At(i), model[i]) << step << " entry " << i;
        // Find is the inverse of At: it gives the place in selection order, which is unambiguous
        // because a key is held at most once.
        ASSERT_EQ(ranges.Find(model[i].Lane, model[i].Pos), i) << step;
    }
    // Lanes stay within 0 to 2 in the random test. Repeated gaps can push positions past 39; such
    // keys are still compared by the loop above.
    for (int lane = 0; lane < 3; ++lane)
        for (int pos = 0; pos < 40; ++pos) {
            const bool held = std::find(model.begin(), model.end(), JuvRangeKey{lane, pos}) != model.end();
            ASSERT_EQ(ranges.Contains(lane, pos), held) << step << " key " << lane << "/" << pos;
        }
    if (!model.empty()) {
        // Lowest goes by lane and then position, not by selection order: with 1/0 selected before
        // 0/9 it is 0/9.
        const JuvRangeKey lowest = *std::min_element(model.begin(), model.end(), [](auto a, auto b) {
            return a.Lane < b.Lane || (a.Lane == b.Lane && a.Pos < b.Pos);
        });
        ASSERT_EQ(ranges.Lowest(), lowest) << step;
    }
}

// Guards Append and InsertAt in the random test, so neither is given a key that is already held.
bool Held(const Keys& m, int lane, int pos)
{
    return std::find(m.begin(), m.end(), JuvRangeKey{lane, pos}) != m.end();
}

}  // namespace

TEST(SelectionRanges, RandomEditsMatchAPlainList)
{
    // The fixed seed repeats the same edits on each run, so the round and step in a failure
    // message can be found again.
    std::mt19937 rng(26);
    for (int round = 0; round < 200; ++round) {
        JuvSelectionRanges ranges;
        Keys model;
        for (int step = 0; step < 60; ++step) {
            const int lane = static_cast<int>(rng() % 3);
            const int pos = static_cast<int>(rng() % 30);
            std::string what;
            switch (rng() % 10) {
            case 0:
            case 1: {
                // Runs up and down, as Shift ranges add them.
                const int dir = rng() % 2 ? 1 : -1;
                // Adds up to four neighbouring keys, skipping held and negative ones: from 2
                // downwards it tries 2, 1, 0 and leaves out -1.
                for (int k = 0; k < 4; ++k)
                    if (pos + k * dir >= 0 && !Held(model, lane, pos + k * dir)) {
                        ranges.Append(lane, pos + k * dir);
                        model.push_back({lane, pos + k * dir});
                    }
                what = "append";
                break;
            }
            case 2:
                // The key is often not held; then both sides must stay as they are.
                ranges.Remove(lane, pos);
                std::erase(model, JuvRangeKey{lane, pos});
                what = "remove";
                break;
            case 3:
                if (!Held(model, lane, pos)) {
                    // An index below the size puts the key in front of an existing entry, which
                    // can split a run in selection order. An empty list takes it at 0.
                    const int at = model.empty() ? 0 : static_cast<int>(rng() % model.size());
                    ranges.InsertAt(at, lane, pos);
                    model.insert(model.begin() + at, {lane, pos});
                }
                what = "insertat";
                break;
            case 4:
                // Makes room for an unselected item at pos: with 4 and 7 held, a gap at 5 gives 4
                // and 8. The selection order stays the same.
                ranges.OpenGap(lane, pos);
                for (auto& k : model)
                    if (k.Lane == lane && k.Pos >= pos)
                        ++k.Pos;
                what = "opengap";
                break;
            case 5:
                // The key has to go before its gap closes. With 5 and 6 held, closing at 5 moves 6
                // down to 5, which would otherwise be there twice.
                ranges.Remove(lane, pos);
                std::erase(model, JuvRangeKey{lane, pos});
                ranges.CloseGap(lane, pos);
                for (auto& k : model)
                    if (k.Lane == lane && k.Pos > pos)
                        --k.Pos;
                what = "closegap";
                break;
            case 6: {
                const int to = static_cast<int>(rng() % 30);
                // Keys between the two positions shift by one towards the old one: moving 2 to 5
                // turns 3, 4 and 5 into 2, 3 and 4. They shift even when the moved position itself
                // isn't selected.
                ranges.MoveKey(lane, pos, to);
                for (auto& k : model) {
                    if (k.Lane != lane)
                        continue;
                    if (k.Pos == pos)
                        k.Pos = -100;
                    else if (pos < to && k.Pos > pos && k.Pos <= to)
                        --k.Pos;
                    else if (pos > to && k.Pos >= to && k.Pos < pos)
                        ++k.Pos;
                }
                // The moved key waited at -100, which is no real position, and takes its target
                // once the others have shifted.
                for (auto& k : model)
                    if (k.Pos == -100)
                        k.Pos = to;
                what = "movekey";
                break;
            }
            case 7: {
                const int to = static_cast<int>(rng() % 3);
                // The same shift applied to whole lanes: moving lane 0 to 2 turns 1 into 0 and 2
                // into 1, while positions within the lanes stay.
                ranges.MoveLane(lane, to);
                for (auto& k : model) {
                    if (k.Lane == lane)
                        k.Lane = -100;
                    else if (lane < to && k.Lane > lane && k.Lane <= to)
                        --k.Lane;
                    else if (lane > to && k.Lane >= to && k.Lane < lane)
                        ++k.Lane;
                }
                for (auto& k : model)
                    if (k.Lane == -100)
                        k.Lane = to;
                what = "movelane";
                break;
            }
            case 8:
                if (!model.empty()) {
                    const int at = static_cast<int>(rng() % model.size());
                    ranges.RemoveAt(at);
                    model.erase(model.begin() + at);
                }
                what = "removeat";
                break;
            case 9:
                // Drops the entries of the lane without renumbering the lanes above it; that is
                // left to CloseLaneGap.
                ranges.RemoveLane(lane);
                std::erase_if(model, [lane](const JuvRangeKey& k) { return k.Lane == lane; });
                what = "removelane";
                break;
            }
            // Comparing after each edit ties a mismatch to the edit that caused it, named at the
            // end of the message.
            ExpectSame(ranges, model, "round " + std::to_string(round) + " step " + std::to_string(step) + " " + what);
        }
    }
}

TEST(SelectionRanges, AMillionSelectedStayOneRunWhileEveryOtherItemGoes)
{
    JuvSelectionRanges ranges;
    ranges.AppendRange(0, 0, 1000000);
    // Closing the gap brings the next item to pos, so stepping on by one spares it. Of items 0 to
    // 5 this removes 1, 3 and 5, and the loop ends when pos reaches the shrinking count, 3 here.
    for (int pos = 1; pos < ranges.Count(); ++pos) {
        ranges.Remove(0, pos);
        ranges.CloseGap(0, pos);
    }
    EXPECT_EQ(ranges.Count(), 500000);
    // Each removal splits the run, and closing the gap makes the two halves adjoin again, so they
    // have to merge.
    EXPECT_EQ(ranges.RunCount(), 1);
    EXPECT_EQ(ranges.At(499999), (JuvRangeKey{0, 499999}));
}

TEST(SelectionRanges, LaneGapsShiftWholeGroups)
{
    JuvSelectionRanges ranges;
    ranges.Append(0, 1);
    ranges.Append(2, 5);
    // Lane 1 holds nothing, so only the closing has an effect: it brings 2/5 down to 1/5 and
    // leaves lane 0 alone.
    ranges.RemoveLane(1);
    ranges.CloseLaneGap(1);
    EXPECT_EQ(ranges.At(1), (JuvRangeKey{1, 5}));
    // A gap at lane 0 moves both entries up one lane, with positions and selection order kept.
    ranges.OpenLaneGap(0);
    EXPECT_EQ(ranges.At(0), (JuvRangeKey{1, 1}));
    EXPECT_EQ(ranges.At(1), (JuvRangeKey{2, 5}));
}
