/*
 * Changes the selection and its focused item in answer to input, and returns the scroll to make
 * rather than scrolling itself. The selection is held by reference and must outlive the
 * controller, while the row layout is a copy, so a changed row count or height needs a new
 * controller. Arrow keys with Shift and Shift-clicks both end in ShiftSelect, which relies on the
 * order of the selected entries to find its anchor.
 */
#include "itemview/controller/JuvRowsController.h"

#include "itemview/model/JuvSelectedItems.h"

#include <algorithm>

bool JuvRowsController::Press(int index, TMouseButton button, TShiftState shift, bool allowSelectionClear)
{
    sel_.SetFocusedItemIndex(index);
    const bool ctrl = shift.Contains(ssCtrl);
    if (!sel_.IsSelected(index)) {
        if (!(ctrl && sel_.GetMultiSelect())) sel_.Clear();
        sel_.Select(index);
        return true;
    }
    if (ctrl && (allowSelectionClear || sel_.GetMultiSelect())) {
        sel_.Deselect(index);
        return false;
    }
    // A right press on one of several selected rows answers true, so the whole group survives the
    // click. A plain left press there answers false, which leaves the click free to reduce the
    // group to that row.
    return sel_.GetCount() == 1 || button == mbRight;
}

void JuvRowsController::Click(int index, bool allowSelectionClear)
{
    if (!allowSelectionClear && !sel_.GetMultiSelect()) return;
    sel_.Clear();
    if (index >= 0) sel_.Select(index);
}

JuvScrollRequest JuvRowsController::ArrowKey(int key, TShiftState keys, bool& handled)
{
    if (rows_.Count == 0) return {};
    const int f = sel_.GetFocusedItemIndex();
    // With no focused row any arrow key goes to row 0, but handled is left as the caller set it.
    int target = 0;
    if (f != -1) {
        target = f;
        if (key == kUp || key == kDown) {
            target = key == kUp ? f - 1 : f + 1;
            handled = true;
        }
        // At either end the clamp gives back the focused row, so the selection stays untouched
        // although the key counts as handled.
        target = std::clamp(target, 0, rows_.Count - 1);
    }
    if (target != f) {
        sel_.SetFocusedItemIndex(target);
        if (!keys.Contains(ssCtrl)) {
            if (keys.Contains(ssShift) && sel_.GetMultiSelect()) {
                ShiftSelect(target);
            } else {
                sel_.Clear();
                sel_.Select(target);
            }
        }
    }
    return {JuvScrollRequest::srMakeVisible, target, {}, 0};
}

JuvScrollRequest JuvRowsController::NavigateKey(int key, int rowsPerPage, const JuvScrollState& bar, bool& handled)
{
    if (rows_.Count == 0) return {};
    const int f = sel_.GetFocusedItemIndex();
    int target = f;
    switch (key) {
    case kPageUp: target = f - rowsPerPage; break;
    case kPageDown: target = f + rowsPerPage; break;
    case kEnd: target = rows_.Count - 1; break;
    default: target = 0; break;
    }
    handled = true;
    // This also covers a missing focus: from -1, Page Down by 8 lands on row 7 and Page Up on row
    // 0.
    target = std::clamp(target, 0, rows_.Count - 1);
    const bool selected = sel_.IsSelected(target);
    const int count = sel_.GetCount();
    if (target != f || count != 1 || !selected) {
        sel_.SetFocusedItemIndex(target);
        if (count != 1 || !selected) {
            if (count > 0) sel_.Clear();
            sel_.Select(target);
        }
    }
    if (key == kHome || key == kEnd) return {JuvScrollRequest::srMakeVisible, target, {}, 0};
    if (!bar.Visible) return {};
    int pos = bar.Position;
    const int page = bar.PageSize;
    const int g = rows_.RowTop(f);
    // True when at least part of the old focused row was on the page. With a pitch of 25, a page
    // of 200 and position 100, row 5 (top 125) is whole; Page Down by 8 gives 300, and row 13 (top
    // 325) again sits 25 below the page top. A cut-off row is first aligned to the edge that cuts
    // it.
    if (f >= 0 && pos < g + rows_.ItemHeight && g < pos + page) {
        // Keep the old focused row where it was on screen, one page further on.
        if (g < pos) pos = g;
        else if (g > pos + page - rows_.ItemHeight) pos = g + rows_.ItemHeight - page;
        pos += (key == kPageUp ? -rowsPerPage : rowsPerPage) * rows_.Pitch();
    } else {
        pos = rows_.RowTop(target);
    }
    return {JuvScrollRequest::srPosition, target, {}, pos};
}

void JuvRowsController::ShiftClick(int row)
{
    sel_.SetFocusedItemIndex(row);
    ShiftSelect(row);
}

void JuvRowsController::ShiftSelect(int row)
{
    if (row < 0) return;
    const int count = sel_.GetCount();
    if (count == 1 && sel_.IsSelected(row)) return;
    if (count == 0) {
        sel_.Select(row);
        return;
    }
    // Read before Clear, which drops the entry. Selecting the anchor last makes it the last entry
    // again, so a further Shift step pivots on the same row: anchor 5 and row 2 select 2, 3, 4, 5.
    const int anchor = sel_.GetItemIndex(count - 1);
    sel_.BeginChange();
    sel_.Clear();
    const int step = row < anchor ? 1 : -1;
    for (int k = row; k != anchor; k += step) sel_.Select(k);
    sel_.Select(anchor);
    sel_.EndChange();
}

void JuvRowsController::SelectBand(int first, int last, TShiftState pressShift)
{
    const bool ctrl = pressShift.Contains(ssCtrl);
    // This happens even when first > last, so a plain band over no rows empties the selection.
    if (!ctrl && !pressShift.Contains(ssShift)) sel_.Clear();
    for (int i = first; i <= last; ++i) {
        if (ctrl && sel_.IsSelected(i)) sel_.Deselect(i);
        else sel_.Select(i);
    }
}
