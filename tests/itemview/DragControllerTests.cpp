// The drag controller on its own: presses, rows, bars and the drag picture's place go in as plain
// values; the drag decision, the drop position, the moves and the scroll steps come out.
#include "itemview/controller/JuvDragController.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ctl = JuvDragController;

TEST(DragController, OnlyALeftDragFromASelectedItemStartsDragAndDrop)
{
    struct Case { TMouseButton button; bool allow, selected, multi; Ctl::JuvDragStart start; };
    const Case cases[] = {
        {mbLeft, true, true, false, Ctl::dsDragDrop},
        {mbLeft, true, false, true, Ctl::dsAreaSelection},  // empty space or an unselected item
        {mbLeft, true, false, false, Ctl::dsNothing},
        {mbLeft, false, true, true, Ctl::dsAreaSelection},  // drag and drop switched off
        {mbRight, true, true, true, Ctl::dsAreaSelection},  // a right drag never drags items
        {mbRight, true, true, false, Ctl::dsNothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ctl::DecideDrag(c.button, c.allow, c.selected, c.multi), c.start)
            << c.button << c.allow << c.selected << c.multi;
}

TEST(DragController, DropGoesBeforeTheFirstItemWhoseMiddleLiesBelowAndMarksTheGap)
{
    // Rows of different heights with gaps: [0, 20), [26, 46), [50, 90); middles 10, 36, 70.
    const std::vector<TRect> rows = {{5, 0, 95, 20}, {5, 26, 95, 46}, {5, 50, 95, 90}};
    auto rect = [&](int i) { return rows.at(i); };
    struct Case { int y; int insert; int line; };
    const Case cases[] = {
        {-3, 0, 0},   // above the first row: its top
        {9, 0, 0},
        {10, 1, 23},  // the first middle itself goes below; the mark sits mid-gap
        {69, 2, 48},
        {70, 3, 90},  // past the last middle: the last row's bottom
        {500, 3, 90},
    };
    for (const Case& c : cases) {
        const JuvDropPosition p = Ctl::DropPosition(true, 1, 3, c.y, rect);
        EXPECT_EQ(p.ItemIndex, 1) << c.y;
        EXPECT_EQ(p.InsertIndex, c.insert) << c.y;
        EXPECT_EQ(p.Mark, (TRect{5, c.line - 1, 95, c.line + 1})) << c.y;
    }
    // No rows: the drop goes first with nothing to mark; outside the view nothing lands.
    EXPECT_EQ(Ctl::DropPosition(true, -1, 0, 40, rect), (JuvDropPosition{-1, 0, {}}));
    EXPECT_EQ(Ctl::DropPosition(false, 1, 3, 40, rect), JuvDropPosition{});

    const JuvDropPosition target{2, 3, {5, 89, 95, 91}};
    EXPECT_EQ(Ctl::Shown(target, dfInsertMark), (JuvDropPosition{-1, 3, {5, 89, 95, 91}}));
    EXPECT_EQ(Ctl::Shown(target, dfItem), (JuvDropPosition{2, 3, {}}));
}

TEST(DragController, PlannedMovesPutTheItemsInTheirOrderBeforeTheInsertPosition)
{
    struct Case { std::vector<int> positions; int insert; int count; std::vector<int> expected; };
    const Case cases[] = {
        {{0, 1}, 4, 6, {2, 3, 0, 1, 4, 5}},
        {{4, 3}, 1, 6, {0, 3, 4, 1, 2, 5}},          // any order in, list order out
        {{1, 3}, 3, 6, {0, 2, 1, 3, 4, 5}},          // around an item of the selection itself
        {{5, 3, 3}, 0, 6, {3, 5, 0, 1, 2, 4}},       // duplicates count once
        {{1, 9}, 99, 6, {0, 2, 3, 4, 5, 1}},         // past the end: to the end, stale positions skipped
        {{2}, 2, 6, {0, 1, 2, 3, 4, 5}},             // onto itself
        {{2}, -1, 6, {0, 1, 2, 3, 4, 5}},            // no insert position
        {{-1, 2}, 0, 6, {0, 1, 2, 3, 4, 5}},         // a position that is none
        {{}, 0, 6, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        std::vector<int> list;
        for (int i = 0; i < c.count; ++i) list.push_back(i);
        for (const auto& [from, to] : Ctl::PlanMoves(c.positions, c.insert, c.count)) {
            ASSERT_TRUE(from >= 0 && from < c.count && to >= 0 && to < c.count) << from << " " << to;
            const int v = list[from];
            list.erase(list.begin() + from);
            list.insert(list.begin() + to, v);
        }
        EXPECT_EQ(list, c.expected) << c.insert;
    }
}

TEST(DragController, ThePictureKeepsTheGrabPointUnderTheMouse)
{
    // A 100 x 20 item grabbed 50 px in and 5 px down, in a 40 x 20 picture: that point is its centre.
    EXPECT_EQ(Ctl::DraggedItemRect({10, 30, 110, 50}, {40, 20}, {60, 35}), (TRect{-30, 5, 70, 25}));
    EXPECT_EQ(Ctl::CentredOn({120, 110}, {40, 21}), (TRect{100, 100, 140, 121}));

    struct Case { TPoint mouse; bool accepted, last; bool move; TPoint topLeft; bool redraw; };
    const Case cases[] = {
        {{120, 110}, true, true, false, {100, 100}, false},
        {{121, 108}, true, true, true, {101, 98}, false},
        {{120, 110}, false, true, false, {100, 100}, true},
        {{120, 110}, true, false, false, {100, 100}, true},
    };
    for (const Case& c : cases) {
        const JuvDragWindowStep s = Ctl::DragWindowTick({100, 100, 140, 120}, c.mouse, c.accepted, c.last);
        EXPECT_EQ(s.Move, c.move) << c.mouse.X;
        EXPECT_EQ(s.TopLeft, c.topLeft) << c.mouse.X;
        EXPECT_EQ(s.Redraw, c.redraw) << c.accepted << c.last;
    }
}

TEST(DragController, AutoScrollOnlyPastTheZoneAndOnlyWhereTheBarCanMove)
{
    // A 200 x 100 area; the zone is 5 px in from every side. Range 1000, page 100.
    const TRect area{0, 0, 200, 100};
    const JuvScrollAxis middle{true, true, 450, 0, 1000, 100};
    const JuvScrollAxis atStart{true, true, 0, 0, 1000, 100};
    const JuvScrollAxis atEnd{true, true, 900, 0, 1000, 100};
    const JuvScrollAxis hidden{true, false, 450, 0, 1000, 100};
    const JuvScrollAxis disabled{false, true, 450, 0, 1000, 100};
    // One pixel past the zone: a twentieth of the page times the scrollable share, 100 / 20 * 0.9.
    const int near = Ctl::AutoScrollSpeed(1, middle);
    EXPECT_EQ(near, 4);
    EXPECT_EQ(Ctl::AutoScrollSpeed(-1, middle), -near);
    EXPECT_GT(Ctl::AutoScrollSpeed(150, middle), 10 * near);  // 300 ^ (150 / 300) times as fast
    EXPECT_EQ(Ctl::AutoScrollSpeed(100000, middle), 1000);  // one range per tick at most

    struct Case { TPoint p; JuvScrollAxis h, v; TPoint step; };
    const Case cases[] = {
        {{100, 50}, middle, middle, {0, 0}},
        {{5, 95}, middle, middle, {0, 0}},       // the zone's edges still hold still
        {{100, 96}, middle, middle, {0, near}},
        {{100, 4}, middle, middle, {0, -near}},
        {{4, 96}, middle, middle, {-near, near}},
        {{196, 50}, middle, middle, {near, 0}},
        {{100, 4}, middle, atStart, {0, 0}},     // nothing left to scroll that way
        {{100, 96}, middle, atStart, {0, near}},
        {{100, 96}, middle, atEnd, {0, 0}},
        {{100, 96}, middle, hidden, {0, 0}},
        {{4, 96}, disabled, middle, {0, near}},
    };
    for (const Case& c : cases) EXPECT_EQ(Ctl::AutoScrollStep(area, c.p, c.h, c.v), c.step) << c.p.X << "," << c.p.Y;
}

}  // namespace
