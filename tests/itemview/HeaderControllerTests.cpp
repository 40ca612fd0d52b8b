// The column header's layouter, controller and router on their own: column widths, points and
// buttons go in; cells, dividers, requests (click, resize, cursor, repaint) and routes come out.
#include "itemview/controller/JuvHeaderController.h"
#include "itemview/controller/JuvHeaderRouter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Columns 100, hidden 50 and 80 wide, starting 10 px in, under a strip 300 x 20.
JuvColumnsLayouter ThreeColumns()
{
    return {{{100, true}, {50, false}, {80, true}}, 10, {0, 0, 300, 20}};
}

TEST(ColumnsLayouter, CellsAndDividersSkipHiddenColumns)
{
    const JuvColumnsLayouter l = ThreeColumns();
    EXPECT_EQ(l.VisibleWidth(), 180);
    EXPECT_EQ(l.ColumnPosition(2), 100);
    EXPECT_EQ(l.ColumnPosition(3), 0);

    struct Case { int x, y; int column; };
    const Case cells[] = {
        {9, 5, -1},    // left of the first column
        {10, 5, 0},
        {109, 20, 0},  // the strip's bottom edge counts
        {110, 5, 2},   // a divider belongs to the cell after it; the hidden one has none
        {189, 0, 2},
        {190, 5, -1},  // past the last column
        {50, 21, -1},  // below the strip
    };
    for (const Case& c : cells) EXPECT_EQ(l.ColumnAt(c.x, c.y), c.column) << c.x << "," << c.y;

    const Case dividers[] = {{103, 0, 0}, {117, 0, 0}, {118, 0, -1}, {183, 0, 2}, {197, 0, 2}, {198, 0, -1}};
    for (const Case& c : dividers) EXPECT_EQ(l.DividerAt(c.x, 7), c.column) << c.x;
    // Two dividers in reach: the later one, so a squeezed column can still be widened.
    const JuvColumnsLayouter squeezed{{{100, true}, {5, true}}, 10, {0, 0, 300, 20}};
    EXPECT_EQ(squeezed.DividerAt(112, 7), 1);
}

// One step of pointer input over the header and the request it must give.
struct Step {
    enum Kind { Move, Press, Release, Leave } kind;
    TPoint p;
    JuvHeaderRequest expected;
    TMouseButton button = mbLeft;
    bool grabbable = true;
};

using R = JuvHeaderRequest;

R Req(int click, bool repaint, R::JuvTrackKind track = R::tkNone, int column = -1, int width = 0, R::JuvCursorChange cursor = R::ccKeep)
{
    return {click, repaint, track, column, width, cursor};
}

void RunSteps(const std::vector<Step>& steps, JuvColumnsLayouter layout, const char* name)
{
    JuvHeaderController h;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        R got;
        switch (s.kind) {
        case Step::Move: got = h.Move(s.p, layout, 7, 10, s.grabbable); break;
        case Step::Press: got = h.Press(s.button, s.p, layout); break;
        case Step::Release: got = h.Release(s.p, layout); break;
        case Step::Leave: got = h.Leave(); break;
        }
        EXPECT_EQ(got, s.expected) << name << " step " << i;
        // The columns carry out a resize by taking the width.
        if (got.Track == R::tkMove) layout.Cells[got.Column].Width = got.Width;
    }
}

TEST(HeaderController, PressesOnCellsClickAndDividersResize)
{
    RunSteps({{Step::Move, {50, 5}, Req(-1, true)},         // column 0 turns hot
         {Step::Press, {50, 5}, Req(-1, true)},
         {Step::Move, {60, 5}, Req(-1, false)},
         {Step::Release, {60, 5}, Req(0, true)}},      // released on the pressed, hot cell
        ThreeColumns(), "click");

    RunSteps({{Step::Move, {50, 5}, Req(-1, true)},
         {Step::Press, {50, 5}, Req(-1, true)},
         {Step::Move, {150, 5}, Req(-1, true)},        // column 2 turns hot
         {Step::Release, {150, 5}, Req(-1, true)}},    // released elsewhere: no click
        ThreeColumns(), "released on another cell");

    RunSteps({{Step::Move, {50, 5}, Req(-1, true)},
         {Step::Press, {50, 5}, Req(-1, true)},
         {Step::Release, {50, 40}, Req(-1, true)}},    // below the strip: no click, hot goes
        ThreeColumns(), "released below");

    RunSteps({{Step::Move, {112, 5}, Req(-1, true, R::tkNone, -1, 0, R::ccSplit)},  // over column 0's divider
         {Step::Press, {112, 5}, Req(-1, false, R::tkBegin, 0, 100)},
         {Step::Move, {132, 5}, Req(-1, true, R::tkMove, 0, 120)},
         {Step::Move, {132, 8}, Req(-1, false)},                             // same width: nothing
         {Step::Leave, {}, Req(-1, false)},                                  // resizing holds on
         {Step::Move, {0, 5}, Req(-1, true, R::tkMove, 0, 10)},              // never under the minimum
         {Step::Release, {0, 30}, Req(-1, true, R::tkEnd, 0, 0, R::ccRestore)}},  // the hot cell goes too
        ThreeColumns(), "resize");

    RunSteps({{Step::Move, {112, 5}, Req(-1, true, R::tkNone, -1, 0, R::ccSplit)},
         {Step::Press, {112, 5}, Req(-1, false, R::tkBegin, 0, 100), mbRight},
         {Step::Release, {112, 5}, Req(-1, false, R::tkEnd, 0)},             // still on the strip: the divider stays
         {Step::Press, {112, 5}, Req(-1, true), mbMiddle},                   // the middle button only presses the cell
         {Step::Leave, {}, Req(-1, true, R::tkNone, -1, 0, R::ccRestore)}},
        ThreeColumns(), "right button resizes, middle presses");

    RunSteps({{Step::Move, {112, 5}, Req(-1, true), mbLeft, false},              // resizing off or capture held
         {Step::Press, {112, 5}, Req(-1, true)}},
        ThreeColumns(), "dividers not grabbable");
}

TEST(HeaderRouter, TheHeaderGetsWhatHappensOverItOrWhileItHoldsTheMouse)
{
    using Rt = JuvHeaderRouter;
    using M = Rt::JuvMoveRoute;
    struct Case { bool shown; Rt::JuvCapture capture; bool inside; M route; bool inAfter; };
    // Each case starts from a router that saw the pointer outside, then inside the header.
    const Case fromOutside[] = {
        {true, Rt::hcFree, true, {false, true, false, false}, true},     // entering: enter, then move
        {true, Rt::hcFree, false, {false, false, false, true}, false},
        {true, Rt::hcColumns, true, {true, true, false, false}, true},
        {true, Rt::hcOther, true, {false, false, false, true}, false},   // the rows' capture keeps the move
        {false, Rt::hcFree, true, {false, false, false, true}, false},
    };
    for (const Case& c : fromOutside) {
        Rt r;
        EXPECT_EQ(r.Move(c.shown, c.capture, c.inside), c.route) << c.shown << c.capture << c.inside;
        EXPECT_EQ(r.InHeader(), c.inAfter);
    }
    const Case fromInside[] = {
        {true, Rt::hcFree, true, {true, false, false, false}, true},
        {true, Rt::hcFree, false, {false, false, true, true}, false},    // leaving: the rows get the move
        {true, Rt::hcColumns, false, {true, false, true, true}, false},  // dragging a divider out
        {true, Rt::hcOther, false, {false, false, false, true}, true},
    };
    for (const Case& c : fromInside) {
        Rt r;
        r.Move(true, Rt::hcFree, true);
        EXPECT_EQ(r.Move(c.shown, c.capture, c.inside), c.route) << c.capture << c.inside;
        EXPECT_EQ(r.InHeader(), c.inAfter);
        EXPECT_EQ(r.LeaveToHeader(true), c.inAfter);
        EXPECT_FALSE(r.HintToHeader(false));
    }

    EXPECT_TRUE(Rt::PressToHeader(true, true));
    EXPECT_FALSE(Rt::PressToHeader(false, true));
    struct Up { Rt::JuvCapture capture; bool inside; bool header; };
    for (const Up u : {Up{Rt::hcFree, true, true}, Up{Rt::hcFree, false, false}, Up{Rt::hcColumns, false, true},
                       Up{Rt::hcOther, true, false}})
        EXPECT_EQ(Rt::ReleaseToHeader(true, u.capture, u.inside), u.header) << u.capture << u.inside;
}

}  // namespace
