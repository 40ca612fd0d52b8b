// The decisions of dragging items, without a window: whether a drag from a press starts drag and
// drop or an area selection, where a drop lands and what the view shows of it, the moves that put
// dropped items in place, where the picture of the dragged item goes, and how fast the view
// scrolls by itself while the pointer is near or past its edges. The view keeps the drag state,
// runs the class library's drag and paints; it hands these plain geometry and gets answers back.
#pragma once

#include "platform/vcl/ControlTypes.h"
#include "platform/vcl/Types.h"

#include <functional>
#include <utility>
#include <vector>

// Where a drag over the view would land.
struct JuvDropPosition {
    // The item under the mouse, -1 for none.
    int ItemIndex = -1;
    // The position dropped items would take, -1 for none.
    int InsertIndex = -1;
    // The insert mark in client coordinates; empty when none is drawn.
    TRect Mark;
    friend bool operator==(const JuvDropPosition&, const JuvDropPosition&) = default;
};

// How the view shows the target of a drag it would take: a line where the items would be
// inserted, or the item under the mouse drawn activated.
enum JuvDropFeedback { dfInsertMark, dfItem };

// One scroll bar as auto scroll reads it. Usable positions run from Min to Max - PageSize + 1.
struct JuvScrollAxis {
    bool Enabled = false;
    bool Visible = false;
    int Position = 0;
    int Min = 0;
    int Max = 0;
    int PageSize = 0;
};

// The picture of the dragged item: where it goes on the screen and whether it is drawn anew.
struct JuvDragWindowStep {
    bool Move = false;
    TPoint TopLeft;
    bool Redraw = false;
};

struct JuvDragController {
    // What a move past the threshold with a button held starts.
    enum JuvDragStart { dsNothing, dsDragDrop, dsAreaSelection };
    // Drag and drop for the left button when the view allows it and the item under the press is
    // selected; otherwise an area selection when the selection takes several items.
    static JuvDragStart DecideDrag(TMouseButton button, bool allowDragDrop, bool pressedItemSelected, bool multiSelect);

    // A drop at content-ordered rows (item rectangles in client coordinates, following each other
    // downwards): the insert position is the first item whose middle lies below y, and the mark
    // sits in the middle of the gap above it. hit is the item under the point (-1 for none);
    // outside the visible area nothing is hit and nothing inserted.
    static JuvDropPosition DropPosition(bool inVisibleArea, int hit, int count, int y, const std::function<TRect(int)>& itemRect);
    // What the view shows of a target: the mark with dfInsertMark, the item with dfItem.
    static JuvDropPosition Shown(const JuvDropPosition& target, JuvDropFeedback feedback);
    // The moves (from, to), run in order, that put the items at positions (before the move) in
    // their order before insertIndex. Items before the insert point close up towards it; those
    // after it line up behind it. Positions past count and a negative insertIndex move nothing.
    static std::vector<std::pair<int, int>> PlanMoves(std::vector<int> positions, int insertIndex, int count);

    // The item's rectangle in the picture of size, placed so that the point it was grabbed at is
    // the picture's centre.
    static TRect DraggedItemRect(const TRect& item, TSize size, TPoint grab);
    // A rectangle of size whose centre is at p.
    static TRect CentredOn(TPoint p, TSize size);
    // A tick of the picture: it follows the mouse when its place differs, and is drawn anew when
    // the drag's accepted state differs from the one last drawn.
    static JuvDragWindowStep DragWindowTick(const TRect& window, TPoint mouse, bool accepted, bool lastAccepted);

    // The auto-scroll step per tick for a pointer at p over a visible area: a bar that can still
    // move scrolls when p lies past the area shrunk by 5 pixels, faster the further out.
    static TPoint AutoScrollStep(const TRect& visibleArea, TPoint p, const JuvScrollAxis& horizontal, const JuvScrollAxis& vertical);
    // The speed for a distance d past the zone: a twentieth of a page scaled by the scrollable
    // share of the range at its edge, times 300 for every 300 pixels further out.
    static int AutoScrollSpeed(int d, const JuvScrollAxis& bar);
};
