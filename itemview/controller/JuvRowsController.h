// Turns presses and clicks on the items of a plain view, and the stack view's keys, Shift-clicks
// and area selections over its rows, into changes of the selection and a scroll request for the
// view to carry out. It needs no window: the view hands it the selection, the row layout and the
// scroll bar's state, so tests drive it alone.
#pragma once

#include "itemview/controller/JuvInputRequests.h"
#include "itemview/controller/JuvStackLayouter.h"
#include "platform/vcl/ControlTypes.h"

class JuvSelectedItems;

class JuvRowsController : public JuvKeyCodes {
public:
    explicit JuvRowsController(JuvSelectedItems& selection, const JuvStackLayouter& rows = {}) : sel_(selection), rows_(rows) {}

    // A press on an item the item view hit: the focus goes there; an unselected item becomes the
    // selection (joins it with Ctrl under multi-select), Ctrl on a selected one deselects it when
    // the selection may be cleared. True when the click that follows should leave the selection.
    bool Press(int index, TMouseButton button, TShiftState shift, bool allowSelectionClear);
    // A click no press claimed, when the selection may be cleared: the selection becomes the
    // item hit, or nothing (-1).
    void Click(int index, bool allowSelectionClear);

    // Up and Down move the focus by a row (handled); Left and Right keep it. Shift selects the
    // range from the anchor, Ctrl moves the focus alone. The target row is always brought into view.
    JuvScrollRequest ArrowKey(int key, TShiftState keys, bool& handled);
    // Page Up/Down move by rowsPerPage and scroll the old focused row's place on by as many rows;
    // Home and End go to the ends. The target becomes the only selected row.
    JuvScrollRequest NavigateKey(int key, int rowsPerPage, const JuvScrollState& bar, bool& handled);
    // A Shift-click on a row: the focus goes there and the range from the anchor is selected.
    void ShiftClick(int row);
    // Selects the range between row and the anchor (the last selected entry), walking from row
    // towards the anchor and selecting the anchor last.
    void ShiftSelect(int row);
    // An area selection ended over rows first to last: without Ctrl or Shift at its start it
    // replaces the selection, with Ctrl it toggles each row.
    void SelectBand(int first, int last, TShiftState pressShift);

private:
    JuvSelectedItems& sel_;
    JuvStackLayouter rows_;
};
