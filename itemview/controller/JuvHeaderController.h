// The column header's mouse handling without a window: which cell a press hits and whether it
// grabs a divider, the hot cell under the pointer, and what follows a release. It keeps the
// pressed, hot, divider and tracked columns and answers each event with a request the columns
// carry out: repaint, switch the split cursor, report a click on a cell (the application sorts
// by it) and begin, move or end resizing a column.
#pragma once

#include "itemview/controller/JuvColumnsLayouter.h"
#include "platform/vcl/ControlTypes.h"
#include "platform/vcl/Types.h"

struct JuvHeaderRequest {
    enum JuvCursorChange { ccKeep, ccSplit, ccRestore };
    enum JuvTrackKind { tkNone, tkBegin, tkMove, tkEnd };
    // Carried out in this order: the click, the repaint, the resize, the cursor.
    int Click = -1;
    bool Repaint = false;
    JuvTrackKind Track = tkNone;
    // The column resized and, for tkBegin and tkMove, its width.
    int Column = -1;
    int Width = 0;
    JuvCursorChange Cursor = ccKeep;
    friend bool operator==(const JuvHeaderRequest&, const JuvHeaderRequest&) = default;
};

class JuvHeaderController {
public:
    // A press: the left or right button on a divider in reach begins resizing its column; any
    // other press presses the cell under it.
    JuvHeaderRequest Press(TMouseButton button, TPoint p, const JuvColumnsLayouter& layout);
    // While resizing, the column follows the pointer but stays at least minWidth wide; otherwise
    // the hot cell follows the pointer and, when dividers may be grabbed (resizing allowed and
    // nothing holds the capture), the divider within reach and the cursor with it.
    JuvHeaderRequest Move(TPoint p, const JuvColumnsLayouter& layout, int reach, int minWidth, bool dividersGrabbable);
    // A release: a click when it ends on the pressed cell while it is hot; the hot cell goes when
    // the pointer left the strip; resizing ends, and the divider with its cursor when the
    // pointer is above or below the strip.
    JuvHeaderRequest Release(TPoint p, const JuvColumnsLayouter& layout);
    // The pointer left the header: hot cell and divider go, unless a column is being resized.
    JuvHeaderRequest Leave();

    int PressedColumn() const { return pressed_; }
    int HotColumn() const { return hot_; }
    int DividerColumn() const { return divider_; }
    int TrackedColumn() const { return tracked_; }

private:
    int pressed_ = -1;
    int hot_ = -1;
    int divider_ = -1;
    int tracked_ = -1;
    int trackStartX_ = -1;
    int trackStartWidth_ = 0;
};
