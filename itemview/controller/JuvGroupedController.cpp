/*
 * Moves the focus and the selection of grouped views in answer to presses, clicks, area selections
 * and keys. A key is first turned into a target occurrence through the row map, then focus and
 * selection follow, and the scroll request goes back to the caller. Ranges rest on the order of
 * the selection: its last entry is the anchor. The row map is counted when the controller is
 * constructed, so a controller fits the groups only while their rows stay as they were.
 */
#include "itemview/controller/JuvGroupedController.h"

#include "itemview/model/JuvGroup.h"
#include "itemview/model/JuvGroups.h"
#include "itemview/model/JuvSelectedItemsGrouped.h"

#include <algorithm>

// The walk starts at info and runs towards the anchor, so that the anchor is selected last and
// serves the next range too. With the anchor at item 3, a call for item 1 selects 1, 2, 3; a
// following call for item 5 of the same group selects 5, 4, 3.
void JuvGroupedController::ShiftSelect(JuvGroupedItemInfo info)
{
    if (!groups_ || info.ItemIndex < 0) return;
    const int count = sel_.GetCountGrouped();
    if (count == 1 && sel_.IsSelected(info)) return;
    if (count == 0) {
        sel_.Select(info);
        return;
    }
    const JuvGroupedItemInfo anchor = sel_.GetItemIndexGrouped(count - 1);
    sel_.BeginChange();
    sel_.Clear();
    const bool forward = info.GroupIndex < anchor.GroupIndex || (info.GroupIndex == anchor.GroupIndex && info.ItemIndex < anchor.ItemIndex);
    JuvGroupedItemInfo cur = info;
    // Bounded by the groups: an anchor that no longer exists ends the walk at the list's end.
    while (cur != anchor && cur.GroupIndex >= 0 && cur.GroupIndex < groups_->GetCount()) {
        // Rows hidden in a collapsed or hidden group are not part of the range.
        JuvGroup* group = groups_->GetItem(cur.GroupIndex);
        if (cur.ItemIndex >= 0 && cur.ItemIndex < group->GetItemsCount() && group->GetVisible() && group->GetExpanded()) sel_.Select(cur);
        if (forward) {
            if (++cur.ItemIndex >= groups_->GetItem(cur.GroupIndex)->GetItemsCount()) cur = {0, cur.GroupIndex + 1};
        } else if (--cur.ItemIndex < 0 && --cur.GroupIndex >= 0) {
            // The group index drops only when the items of a group have run out. An empty group
            // gives -1 here, and the next round goes on to the group before it.
            cur.ItemIndex = groups_->GetItem(cur.GroupIndex)->GetItemsCount() - 1;
        }
    }
    sel_.Select(anchor);
    sel_.EndChange();
}

void JuvGroupedController::ShiftClick(JuvGroupedItemInfo info)
{
    sel_.SetFocusedItemIndexGrouped(info);
    ShiftSelect(info);
}

bool JuvGroupedController::Press(JuvGroupedItemInfo info, TMouseButton button, TShiftState shift, bool allowSelectionClear)
{
    sel_.SetFocusedItemIndexGrouped(info);
    const bool ctrl = shift.Contains(ssCtrl);
    if (!sel_.IsSelected(info)) {
        // Without multiple selection Ctrl cannot add to the selection, so the old one goes first.
        if (!(ctrl && sel_.GetMultiSelect())) sel_.Clear();
        sel_.Select(info);
        return true;
    }
    if (ctrl && (allowSelectionClear || sel_.GetMultiSelect())) {
        sel_.Deselect(info);
        return false;
    }
    // A plain left press on one of several selected occurrences leaves them all selected and
    // returns false; Click is what narrows the selection to one.
    return sel_.GetCountGrouped() == 1 || button == mbRight;
}

void JuvGroupedController::Click(JuvGroupedItemInfo info, bool allowSelectionClear)
{
    if (!allowSelectionClear && !sel_.GetMultiSelect()) return;
    sel_.Clear();
    // An invalid info, a click on no occurrence, leaves the selection empty.
    if (info.IsValid()) sel_.Select(info);
}

void JuvGroupedController::SelectBand(const std::vector<JuvGroupRowRun>& runs, TShiftState pressShift)
{
    const bool ctrl = pressShift.Contains(ssCtrl);
    if (!ctrl && !pressShift.Contains(ssShift)) sel_.Clear();
    for (const JuvGroupRowRun& run : runs) {
        for (int j = run.First; j <= run.Last; ++j) {
            const JuvGroupedItemInfo info(j, run.Group);
            // With both Ctrl and Shift held at the press, Ctrl wins and the occurrences are
            // toggled.
            if (ctrl && sel_.IsSelected(info)) sel_.Deselect(info);
            else sel_.Select(info);
        }
    }
}

JuvScrollRequest JuvGroupedController::StackArrowKey(int key, TShiftState keys, bool& handled)
{
    if (!groups_) return {};
    const JuvGroupedItemInfo f = sel_.GetFocusedItemGrouped();
    JuvGroupedItemInfo target = f;
    // Without a usable focus, whatever the key, the first item of the first group becomes the
    // target, and handled stays as the caller set it.
    if (f.ItemIndex == -1 || f.GroupIndex < 0 || f.GroupIndex >= groups_->GetCount()) {
        if (groups_->GetCount() == 0 || groups_->GetItem(0)->GetItemsCount() == 0) return {};
        target = {0, 0};
    } else if (key == kUp || key == kDown) {
        handled = true;
        target = rows_.Neighbour(f, key == kDown);
    }
    // At either end of the list Neighbour returns f itself, so the selection stays and only the
    // scroll request is made.
    if (target != f) {
        sel_.SetFocusedItemIndexGrouped(target);
        if (keys.Contains(ssShift) && !keys.Contains(ssCtrl) && sel_.GetMultiSelect()) {
            ShiftSelect(target);
        } else if (!keys.Contains(ssCtrl)) {
            sel_.Clear();
            sel_.Select(target);
        }
    }
    return Show(target);
}

JuvScrollRequest JuvGroupedController::StackNavigateKey(int key, const JuvScrollState& bar, int itemHeight,
                                                        const std::function<int(JuvGroupedItemInfo)>& position,
                                                        const std::function<int(int)>& groupTop, bool& handled)
{
    if (!groups_) return {};
    handled = true;
    if (rows_.Count() == 0) return {};
    auto last = [&](int g) { return groups_->GetItem(g)->GetItemsCount() - 1; };
    JuvGroupedItemInfo f = sel_.GetFocusedItemGrouped();
    const bool focusValid = f.ItemIndex >= 0 && f.GroupIndex >= 0 && f.GroupIndex < groups_->GetCount() && f.ItemIndex <= last(f.GroupIndex);
    if (!focusValid) f = rows_.First();
    JuvGroupedItemInfo target = f;
    const int page = bar.PageSize;
    const int start = position(f);
    // Steps occurrence by occurrence while the page has not been covered.
    auto walk = [&](bool forward) {
        // The walk stops at the first occurrence a full page away: with rows 20 high, a page of
        // 100 and a start at y 0, that is the one at y 100.
        while (forward ? position(target) - start < page : start - position(target) < page) {
            const JuvGroupedItemInfo next = rows_.Neighbour(target, forward);
            // Neighbour gives back its argument at the ends of the list; without this exit a short
            // list would loop forever.
            if (next == target) break;
            target = next;
        }
        target.ItemIndex = std::min(target.ItemIndex, last(target.GroupIndex));
    };
    if (key == kHome) {
        target = rows_.First();
    } else if (key == kEnd) {
        target = rows_.Last();
    } else if (key == kPageUp) {
        walk(false);
        if (start - position(target) < page / 2) target.ItemIndex = 0;
    } else {
        walk(true);
        if (position(target) - start < page / 2) target.ItemIndex = last(target.GroupIndex);
    }
    const bool selected = sel_.IsSelected(target);
    const int count = sel_.GetCountGrouped();
    // Nothing is touched when the target already has the focus and is the only one selected.
    if (target != sel_.GetFocusedItemGrouped() || count != 1 || !selected) {
        sel_.SetFocusedItemIndexGrouped(target);
        if (count != 1 || !selected) {
            if (count > 0) sel_.Clear();
            sel_.Select(target);
        }
    }
    if (key == kHome || key == kEnd) return Show(target);
    if (!bar.Visible) return {};
    int pos = bar.Position;
    if (key == kPageUp && target.ItemIndex == 0 && rows_.GroupStart(target.GroupIndex) == 0) {
        // At the top the first header comes into view too.
        pos = groupTop(target.GroupIndex);
    } else {
        const int g1 = position(target);
        // If the old focus was at least partly in view, the view first moves just enough to show
        // it whole, then by the distance to the target, which so keeps its place in the view. With
        // position 100, page 200 and rows 20 high, a start at 290 gives 110, and a target at 490
        // then gives 310: both rows sit 180 below the top.
        if (focusValid && pos < start + itemHeight && start < pos + page) {
            if (start < pos) pos = start;
            else if (start > pos + page - itemHeight) pos = start + itemHeight - page;
            pos += g1 - start;
        } else {
            // The old focus was out of view or not valid, so the target goes to the top.
            pos = g1;
        }
    }
    return {JuvScrollRequest::srPosition, -1, target, pos};
}

JuvScrollRequest JuvGroupedController::RowsViewKey(int key, TShiftState keys, int pageRows, bool& handled)
{
    if (key == kKeyA) {
        if (keys.Contains(ssCtrl)) {
            sel_.SelectAll();
            handled = true;
        }
        return {};
    }
    // The codes from kPageUp to kHome are taken as one unbroken run.
    const bool navigation = key == kUp || key == kDown || (key >= kPageUp && key <= kHome);
    if (!navigation) return {};
    handled = true;
    if (rows_.Count() == 0) return {};
    const JuvGroupedItemInfo focus = sel_.GetFocusedItemGrouped();
    // A focus inside a collapsed or hidden group has no row and counts as not shown.
    const bool focusShown = rows_.RowOf(focus) >= 0;
    JuvGroupedItemInfo target;
    if (key == kHome) {
        target = rows_.First();
    } else if (key == kEnd) {
        target = rows_.Last();
    } else if (!focusShown) {
        // Without a focused row the first key lands on the first one.
        target = rows_.First();
    } else {
        const int rows = key == kUp ? -1 : key == kDown ? 1 : key == kPageUp ? -pageRows : pageRows;
        target = rows_.Step(focus, rows);
    }
    // Shift selects a range here even when Ctrl is held too, unlike in StackArrowKey.
    if (keys.Contains(ssShift) && sel_.GetMultiSelect()) {
        // The anchor stays where the range began: keep it the last selected entry.
        if (sel_.GetCountGrouped() == 0 && focusShown) sel_.Select(focus);
        sel_.SetFocusedItemIndexGrouped(target);
        ShiftSelect(target);
    } else {
        sel_.SetFocusedItemIndexGrouped(target);
        if (!keys.Contains(ssCtrl)) {
            sel_.BeginChange();
            sel_.Clear();
            sel_.Select(target);
            sel_.EndChange();
        }
    }
    return Show(target);
}
