// Turns keys and Shift-clicks on grouped views into changes of the occurrence selection and a
// scroll request. Steps between occurrences go through the row map, so the stack view's grouped
// mode and the grouped rows view navigate alike; what differs between them is only how a key
// changes the selection. It needs no window: tests drive it with a selection and groups alone.
#pragma once

#include "itemview/controller/JuvGroupedRowMap.h"
#include "itemview/controller/JuvInputRequests.h"
#include "platform/vcl/ControlTypes.h"

#include <functional>
#include <vector>

class JuvGroups;
class JuvSelectedItemsGrouped;

class JuvGroupedController : public JuvKeyCodes {
public:
    JuvGroupedController(JuvSelectedItemsGrouped& selection, JuvGroups* groups) : sel_(selection), groups_(groups), rows_(groups) {}

    const JuvGroupedRowMap& Rows() const { return rows_; }

    // Selects the occurrences between info and the anchor (the last selected entry), walking
    // through every group between them and selecting the anchor last.
    void ShiftSelect(JuvGroupedItemInfo info);
    // A Shift-click on an occurrence: the focus goes there and the range from the anchor is selected.
    void ShiftClick(JuvGroupedItemInfo info);
    // Press and Click as for plain views (JuvRowsController), over occurrences.
    bool Press(JuvGroupedItemInfo info, TMouseButton button, TShiftState shift, bool allowSelectionClear);
    void Click(JuvGroupedItemInfo info, bool allowSelectionClear);
    // An area selection ended over runs of rows: without Ctrl or Shift at its start it replaces
    // the selection, with Ctrl it toggles each occurrence.
    void SelectBand(const std::vector<JuvGroupRowRun>& runs, TShiftState pressShift);

    // The stack view's Up and Down (handled; Left and Right keep the focus): to the neighbouring
    // occurrence; Shift alone selects the range, Ctrl moves the focus alone.
    JuvScrollRequest StackArrowKey(int key, TShiftState keys, bool& handled);
    // The stack view's Home, End, Page Up and Page Down: the target becomes the only selected
    // occurrence. Pages step occurrence by occurrence until the content y (position) has moved a
    // page; groupTop gives a group's header y, shown when Page Up reaches the first row.
    JuvScrollRequest StackNavigateKey(int key, const JuvScrollState& bar, int itemHeight,
                                      const std::function<int(JuvGroupedItemInfo)>& position,
                                      const std::function<int(int)>& groupTop, bool& handled);
    // The grouped rows view's keys: arrows, Home/End and pages of pageRows rows move the focus over
    // the rows shown; Shift selects the range from the anchor, Ctrl moves the focus alone; Ctrl+A
    // selects everything.
    JuvScrollRequest RowsViewKey(int key, TShiftState keys, int pageRows, bool& handled);

private:
    static JuvScrollRequest Show(JuvGroupedItemInfo info) { return {JuvScrollRequest::srMakeVisible, -1, info, 0}; }

    JuvSelectedItemsGrouped& sel_;
    JuvGroups* groups_;
    JuvGroupedRowMap rows_;
};
