// TYOXExtTreeView: how the tree reacts to the user: selection with the mouse and the keys,
// expansion, check boxes, column resizing from the header, in-place editing, hints for cut
// cells, scrolling while a drag hovers and the drag events.
#include "Externals/Subprojects/YOXComponents/controls/YOXExtTreeView.h"

#include "platform/skin/SkinCustomEdit.h"
#include "platform/skin/SkinHint.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Timer.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kInputSpacing = 3;
// Pixels on each side of a column border that count as the border.
constexpr int kGrip = 5;
constexpr int kDragThreshold = 3;
// The second press must come later than this after the previous one: presses at 1000 and 1900 ms
// can open the edit box, presses at 1000 and 1500 ms cannot.
constexpr int64_t kSlowClickMs = 700;

// Esc and the loss of focus close the edit box without committing; Enter commits.
class EditBoxFilter : public QObject {
public:
    EditBoxFilter(std::function<void()> commit, std::function<void()> cancel)
        : commit_(std::move(commit)), cancel_(std::move(cancel)) {}

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Escape) {
                cancel_();
                // Returning true keeps the key from the line edit. The loss of focus below returns
                // false, so the line edit still handles it as well.
                return true;
            }
            // Qt reports the main key as Key_Return and the one on the keypad as Key_Enter.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                commit_();
                return true;
            }
        }
        if (e->type() == QEvent::FocusOut) cancel_();
        return false;
    }

private:
    std::function<void()> commit_, cancel_;
};
}  // namespace

void TYOXExtTreeView::SetUpEditBox()
{
    // The box is a child of the tree's widget, so StartEditing places it in widget coordinates.
    // One box is made and then shown and hidden as needed.
    edit_ = std::make_unique<TspSkinCustomEdit>(nullptr, Widget());
    edit_->Widget()->hide();
    editFilter_ = std::make_unique<EditBoxFilter>([this] { EndEditing(); }, [this] { CancelEditing(); });
    edit_->LineEdit()->installEventFilter(editFilter_.get());
}

// --- Selection helpers -----------------------------------------------------------------------

void TYOXExtTreeView::DeselectAllBut(TYOXExtTreeViewNode* keep)
{
    // Goes through the whole collection and not just the visible rows, so that nodes inside
    // collapsed branches are reached too. A null keep deselects everything.
    for (int i = 0; i < nodes_->GetItemsCount(); ++i) {
        TYOXExtTreeViewNode* n = nodes_->GetItem(i);
        if (n != keep && n->Selected()) n->SetSelected(false);
    }
}

// Replaces the selection by the rows from one node to the other, both included. It needs two valid
// nodes, in either order.
void TYOXExtTreeView::SelectRange(TYOXExtTreeViewNode* from, TYOXExtTreeViewNode* to)
{
    DeselectAllBut(nullptr);
    from->SetSelected(true);
    to->SetSelected(true);
    // Equal positions mean from and to are the same row; down is then false, but the loop ends
    // before its first step.
    const bool down = GetItemPosition(from) < GetItemPosition(to);
    for (TYOXExtTreeViewNode* n = from; n && n != to; n = down ? n->GetNextVisible() : n->GetPrevVisible()) n->SetSelected(true);
}

// The last row when all expanded branches are counted, whether or not it is scrolled into view;
// null for an empty tree.
TYOXExtTreeViewNode* TYOXExtTreeView::LastVisibleNode() const
{
    const auto& rows = VisibleRows().nodes;
    return rows.empty() ? nullptr : rows.back();
}

void TYOXExtTreeView::ScrollRowIntoView(TYOXExtTreeViewNode* p, bool down)
{
    // For a selected row, a is its bottom edge: at position 190 with height 16 and a client height
    // of 200, a is 206 and the view scrolls down by 6. An unselected row, as ShiftArrow can pass,
    // gets extra room ahead: going up from position 5, a is -11 and the view scrolls up by 27.
    const int a = GetItemPosition(p) + (p->Selected() ? RowHeight(p) : (down ? 3 * itemHeight_ : -itemHeight_));
    if (a > GetClientHeight()) SetVScrollPosition(VScrollPosition() + a - GetClientHeight());
    const int r = control_ && p->Selected() ? control_->Height() + 1 : itemHeight_;
    if (a - r < 0) SetVScrollPosition(VScrollPosition() + a - r);
}

void TYOXExtTreeView::PlainArrow(bool down)
{
    if (!nodes_->GetFirstNode()) return;
    // The anchor takes precedence over the first selected node, so after a Ctrl click the arrows
    // go on from the row last clicked.
    TYOXExtTreeViewNode* p = anchor_ ? anchor_ : GetSelectedNodes(0);
    if (p) {
        // On the first or last row there is no neighbour; p stays, and the selection shrinks to
        // that row.
        if (TYOXExtTreeViewNode* q = down ? p->GetNextVisible() : p->GetPrevVisible()) p = q;
        DeselectAllBut(p);
        p->SetSelected(true);
        if (multiSelect_) anchor_ = p;
    } else {
        // With nothing selected, both arrows begin at the first node.
        p = nodes_->GetFirstNode();
        p->SetSelected(true);
    }
    ScrollRowIntoView(p, down);
}

void TYOXExtTreeView::ShiftArrow(bool down)
{
    TYOXExtTreeViewNode* p = anchor_ ? anchor_ : GetSelectedNodes(0);
    if (!p) return;
    TYOXExtTreeViewNode* above = p->GetPrevVisible();
    TYOXExtTreeViewNode* below = p->GetNextVisible();
    // True when the selected run lies below the anchor, or would start to grow there. Down with a
    // selected row above the anchor means the run goes upwards, so the key has to shorten it.
    const bool growsDown = (down && !(above && above->Selected())) || (!down && below && below->Selected());
    while (p && p->Selected()) p = growsDown ? p->GetNextVisible() : p->GetPrevVisible();
    // p is now the first unselected row past the run's far end, or null at the edge of the tree.
    // Moving away from the anchor adds p; moving towards it removes the run's last row. With the
    // anchor at row 5 and rows 5 to 7 selected, Up walks to row 8, steps back to 7 and deselects
    // it.
    if (down == growsDown) {
        if (p) p->SetSelected(true);
    } else {
        // A null p means the run reaches the edge of the tree, so its end row is the first node or
        // the last visible one.
        TYOXExtTreeViewNode* q = p ? (down ? p->GetNextVisible() : p->GetPrevVisible())
                                   : (down ? nodes_->GetFirstNode() : LastVisibleNode());
        if (q) q->SetSelected(false);
    }
    if (p) ScrollRowIntoView(p, down);
}

void TYOXExtTreeView::ToggleExpansion(TYOXExtTreeViewNode* node)
{
    if (node->Expanded()) {
        // Rows about to disappear lose their selection first.
        const int level = node->GetLevel();
        // Visible descendants follow their parent directly and are deeper than it. For a node at
        // level 1, rows at levels 2, 3 and 2 are visited and the next row at level 1 ends the
        // walk.
        for (TYOXExtTreeViewNode* n = node->GetFirstChild(); n && n->GetLevel() > level; n = n->GetNextVisible())
            if (n->Selected()) n->SetSelected(false);
    }
    node->SetExpanded(!node->Expanded());
    // The number of rows has changed, so the scroll range has to follow.
    ChangeScrollSize();
}

// Common path for the mouse and the space key, which gives OnChangeState its chance to refuse.
void TYOXExtTreeView::SetCheckedAsUser(TYOXExtTreeViewNode* node, TYOXCheckState state)
{
    bool allow = true;
    if (OnChangeState) OnChangeState(this, node, state, allow);
    if (allow) node->SetChecked(state);
}

void TYOXExtTreeView::ChangeCheckState(TYOXExtTreeViewNode* node)
{
    // Any state other than ckChecked becomes ckChecked. A null node is ignored.
    if (node) SetCheckedAsUser(node, node->CheckState() == ckChecked ? ckUnchecked : ckChecked);
}

// --- Mouse -----------------------------------------------------------------------------------

void TYOXExtTreeView::UpdateHeaderHover(int x)
{
    hotSection_ = GetColumn(x);
    overBorder_ = false;
    if (hotSection_ < 0) return;
    const int left = SectionLeft(hotSection_), right = left + GetSectionWidth(hotSection_);
    // For a column from 100 to 180, x up to 105 or from 175 on is over a border. The left edge of
    // column 0 is left out because no column ends there.
    overBorder_ = (x <= left + kGrip && !(hotSection_ == 0 && x <= kGrip)) || x >= right - kGrip;
}

void TYOXExtTreeView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The second press of a double click is the double-click handler's alone.
    if (shift.Contains(ssDouble) && button == mbLeft) return;
    // From here on x is in content pixels: a press at 50 with the view scrolled by 30 becomes 80.
    x += HScrollPosition();
    if (!Focused()) SetFocus();
    // These three describe a single press and are cleared here so that nothing left from an
    // earlier press can act on this one.
    editPending_ = false;
    trackedThisPress_ = false;
    clickedSection_ = -1;
    if (Editing()) EndEditing();
    const int h = HeaderShown();
    const int64_t now = Now();

    if (y < h) {
        UpdateHeaderHover(x);
        if (hotSection_ != -1 && !overBorder_) {
            pressedSection_ = hotSection_;
            Invalidate();
        }
        clickedSection_ = GetColumn(x);
        if (overBorder_) {
            int right = 0;
            for (int i = 0; i < GetSectionsCount(); ++i) {
                right += GetSectionWidth(i);
                // Picks the column that ends at the border, on whichever side of it the press
                // fell. With widths 100 and 80, x 103 gives column 0 since 105 reaches it, and x
                // 176 gives column 1.
                if (right + kGrip >= x) {
                    trackedSection_ = i;
                    break;
                }
            }
            if (trackedSection_ >= 0) {
                trackStartX_ = x;
                trackStartWidth_ = GetSectionWidth(trackedSection_);
                if (OnSectionTrack) OnSectionTrack(this, trackedSection_, trackStartWidth_, tsTrackBegin);
            }
        }
        lastHeaderPressX_ = x;
        if (OnHeaderMouseDown) OnHeaderMouseDown(this, button, shift, x, y);
        return;
    }

    TYOXExtTreeViewNode* node = GetItemAt(x, y - h);
    if (node && button == mbLeft) {
        const int textOffset = GetItemOffSet(node, 0);
        // Must be worked out before the selection changes below: only a press on a row that was
        // already the first selected one, within its text area in column 0, may lead to editing.
        editPending_ = !shift.Contains(ssShift) && !shift.Contains(ssCtrl) && node->Selected() && node == GetSelectedNodes(0) &&
                       !readOnly_ && x >= textOffset && x <= GetSectionWidth(0) && now - lastPress_ > kSlowClickMs;
        mouseDownPoint_ = TPoint(x, y);
        mouseDown_ = true;
        const int top = GetItemPosition(node);
        auto inside = [&](const TRect& r) {
            return !r.IsEmpty() && x >= r.Left && x <= r.Right && y - h >= top + r.Top && y - h <= top + r.Bottom;
        };
        // The order decides what a press means: check box first, then expand button, then
        // selection. A press on either box therefore leaves the selecting branches alone.
        if (inside(GetCheckRect(node))) {
            ChangeCheckState(node);
        } else if (inside(GetExpandRect(node)) || AutoExpand) {
            ToggleExpansion(node);
        } else if (multiSelect_) {
            if (shift.Contains(ssShift)) {
                TYOXExtTreeViewNode* start = anchor_ ? anchor_ : GetSelectedNodes(0);
                if (!start) {
                    anchor_ = node;
                    node->SetSelected(true);
                } else {
                    // The anchor is not moved, so further Shift presses select ranges from the
                    // same row.
                    SelectRange(start, node);
                }
            } else {
                if (shift.Contains(ssCtrl)) node->SetSelected(!node->Selected());
                else {
                    DeselectAllBut(node);
                    node->SetSelected(true);
                }
                anchor_ = node;
            }
        } else {
            const bool none = GetSelectionCount() == 0;
            node->SetSelected(true);
            // With an embedded control the first selected row becomes taller and the content
            // grows. A later change of selection finds that height already counted.
            if (none) ChangeScrollSize();
            const int p = GetItemPosition(node);
            const int r = control_ ? control_->Height() + 1 : itemHeight_;
            // Scrolls no further than needed: a row at 190 with height 16 in an area of 200 moves
            // the view by 6.
            if (p < 0) SetVScrollPosition(VScrollPosition() + p);
            else if (p + r > GetClientHeight()) SetVScrollPosition(VScrollPosition() + p + r - GetClientHeight());
        }
    } else if (node && button == mbRight && !node->Selected()) {
        // A right press on a row that is already selected does not get here, so a selection of
        // several rows survives it.
        DeselectAllBut(node);
        node->SetSelected(true);
    }
    if (node) Invalidate();
    // Raised after the selection was updated, so the handler sees the new one.
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y - h);
    lastPress_ = now;
}

void TYOXExtTreeView::UpdateHint(TYOXExtTreeViewNode* node, int x)
{
    const int h = HeaderShown();
    TCanvas* c = Canvas();
    // Text widths depend on the canvas font, so the node's font has to be selected before
    // TextWidth is called.
    SelectLevelFont(c, node);
    const int column = GetColumn(x);
    std::string text;
    const int top = GetItemPosition(node);
    if (column == 0) {
        const int offset = GetItemOffSet(node, 0), w0 = GetSectionWidth(0);
        // The text counts as cut when it ends within two pixels of the column's edge or beyond:
        // offset 40 plus a width of 120 is 160, which passes 148 in a column of 150.
        if (x >= offset && x <= w0 && offset + c->TextWidth(node->Text()) > w0 - 2) {
            text = node->Text();
            hintPoint_ = TPoint(offset - 5, top + 1 + h);
        }
    } else if (column > 0 && node->SubItems().Count() >= column) {
        // Column 1 shows sub-item 0, hence the shift by one and the count test above, which lets
        // columns without a sub-item through with no hint.
        const TYOXExtTreeSubItem* item = node->SubItems().GetSubItem(column - 1);
        const int left = SectionLeft(column), w = GetSectionWidth(column);
        int textLeft = left + kInputSpacing + 1;
        const int icon = node->Selected() ? item->SelectedIndex() : item->ImageIndex();
        if (images_ && icon >= 0) textLeft += images_->Width() + kInputSpacing;
        if (x >= textLeft && x <= left + w && textLeft + c->TextWidth(item->Text()) > left + w - 2) {
            text = item->Text();
            hintPoint_ = TPoint(textLeft - 5, top + 1 + h);
        }
    }
    // Compares with the cell of the previous move, so hintColumn_ and hotNode_ may be updated only
    // afterwards. Entering another cell allows a new hint.
    if (!hintArmed_ && (column != hintColumn_ || node->GetAbsoluteIndex() != hotNode_)) hintArmed_ = true;
    if (hintArmed_) {
        HideHint();
        if (!text.empty()) {
            hintText_ = text;
            SetTimerEvent(teShowHint);
            // Cleared only when a hint was queued. Moving from an icon onto the cut text of the
            // same cell can therefore still start one.
            hintArmed_ = false;
        } else if (timerMode_ == teShowHint) {
            // A pending hint for another cell must not show here.
            StopTimer();
        }
    }
    hintColumn_ = column;
    if (node->GetAbsoluteIndex() != hotNode_) {
        hotNode_ = node->GetAbsoluteIndex();
        Invalidate();
    }
}

void TYOXExtTreeView::MouseMove(TShiftState shift, int x, int y)
{
    x += HScrollPosition();
    const int oldHot = hotSection_;
    const int h = HeaderShown();
    overBorder_ = false;
    // During a resize the hot section is kept, even when the pointer runs ahead of the border.
    if (trackedSection_ == -1) hotSection_ = -1;

    if (trackedSection_ >= 0) {
        // A column of 100 pressed at x 100 becomes 130 wide at x 130; at x 5 the sum is 5 and the
        // minimum of 10 applies.
        const int width = std::max(x + trackStartWidth_ - trackStartX_, minSectionWidth_);
        if (width != GetSectionWidth(trackedSection_)) {
            SetSectionWidth(trackedSection_, width);
            ChangeScrollSize();
            if (OnSectionTrack) OnSectionTrack(this, trackedSection_, width, tsTrackMove);
            Invalidate();
        }
        // The flag was cleared above; setting it again keeps the resize cursor while the pointer
        // is off the border.
        overBorder_ = true;
        HideHint();
    } else if (y < h) {
        UpdateHeaderHover(x);
        hotNode_ = -1;
        Invalidate();
        if (OnHeaderMouseMove) OnHeaderMouseMove(this, shift, x, y);
        HideHint();
    } else if (TYOXExtTreeViewNode* node = GetItemAt(x, y - h)) {
        UpdateHint(node, x);
    } else {
        HideHint();
        hotNode_ = -1;
        Invalidate();
    }

    // The cursor changes only when the state flips, not on each move.
    if (overBorder_ && !cursorSaved_) {
        Widget()->setCursor(Qt::SplitHCursor);
        cursorSaved_ = true;
    } else if (!overBorder_ && cursorSaved_) {
        Widget()->unsetCursor();
        cursorSaved_ = false;
    }
    if (hotSection_ != oldHot) Invalidate();

    if (mouseDown_ && DragMode == dmAutomatic && !Dragging() &&
        (std::abs(x - mouseDownPoint_.X) > kDragThreshold || std::abs(y - mouseDownPoint_.Y) > kDragThreshold)) {
        // Cleared before the drag starts, so later moves of the same press cannot begin a second
        // one.
        mouseDown_ = false;
        BeginDrag(true);
        if (TYOXExtTreeViewNode* node = GetItemAt(x, y - h)) highlightNode_ = node->GetAbsoluteIndex();
        return;
    }
    if (y >= h && OnMouseMove) OnMouseMove(this, shift, x, y - h);
}

void TYOXExtTreeView::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // A release always ends the press, even one that arrives while a move is being handled:
    // a tracked column or a pending drag must never stay stuck.
    x += HScrollPosition();
    const int h = HeaderShown();
    lastMouseUp_ = TPoint(x, y);
    mouseDown_ = false;
    if (y < h && OnHeaderMouseUp) OnHeaderMouseUp(this, button, shift, x, y);
    // The selection is asked again because handlers may have changed it since the press.
    if (editPending_ && GetSelectedNodes(0)) StartEditing(GetSelectedNodes(0));
    editPending_ = false;
    bool repaint = false;
    if (trackedSection_ >= 0) {
        ChangeScrollSize();
        if (OnSectionTrack) OnSectionTrack(this, trackedSection_, GetSectionWidth(trackedSection_), tsTrackEnd);
        trackedSection_ = -1;
        // Click reads this flag, so it works only when Click arrives after MouseUp.
        trackedThisPress_ = true;
        repaint = true;
    }
    if (pressedSection_ >= 0) {
        pressedSection_ = -1;
        repaint = true;
    }
    if (repaint) Invalidate();
    if (y >= h && OnMouseUp) OnMouseUp(this, button, shift, x, y - h);
}

void TYOXExtTreeView::Click()
{
    if (clickedSection_ != -1) {
        if (!trackedThisPress_ && OnSectionClick) OnSectionClick(this, clickedSection_);
        // A click that began on the header stops here and does not reach the inherited Click.
        clickedSection_ = -1;
        return;
    }
    TspSkinCustomControl::Click();
}

void TYOXExtTreeView::AutoSizeColumn()
{
    int column = 0;
    for (int i = 0, right = 0; i < GetSectionsCount(); ++i) {
        right += GetSectionWidth(i);
        // Finds the border nearest the last header press from the left: with widths 100 and 80 and
        // a press at 176, the distances are 76 and 4, so column 1 is sized.
        if (std::abs(right - lastHeaderPressX_) <= kGrip + 2) {
            column = i;
            break;
        }
    }
    TCanvas* c = Canvas();
    int width = minSectionWidth_;
    const auto& rows = VisibleRows().nodes;
    TYOXExtTreeViewNode* first = GetFirstVisibleNode();
    auto it = std::find(rows.begin(), rows.end(), first);
    // Only rows currently on screen are measured; longer texts scrolled out of view do not count.
    for (; it != rows.end() && GetItemPosition(*it) < GetClientHeight(); ++it) {
        TYOXExtTreeViewNode* node = *it;
        SelectLevelFont(c, node);
        if (column == 0) {
            width = std::max(width, GetItemOffSet(node, 0) + kInputSpacing + c->TextWidth(node->Text()));
        } else if (node->SubItems().Count() >= column) {
            const TYOXExtTreeSubItem* item = node->SubItems().GetSubItem(column - 1);
            int w = c->TextWidth(item->Text()) + 2 * kInputSpacing;
            const int icon = node->Selected() ? item->SelectedIndex() : item->ImageIndex();
            if (images_ && icon != -1) w += images_->Width() + kInputSpacing;
            width = std::max(width, w);
        }
    }
    SetSectionWidth(column, width);
    ChangeScrollSize();
    Invalidate();
    // The border has moved under a resting pointer, so a move at the widget's corner recomputes
    // the hover state and the cursor.
    MouseMove(TShiftState(), 0, 0);
}

void TYOXExtTreeView::DblClick()
{
    if (hotSection_ != -1 && OnSectionDblClick) OnSectionDblClick(this, hotSection_);
    if (overBorder_ && hotSection_ != -1) AutoSizeColumn();
    const int h = HeaderShown();
    const TPoint p = lastMouseUp_;
    if (p.Y >= h) {
        if (TYOXExtTreeViewNode* node = GetItemAt(p.X, p.Y - h)) {
            SelectLevelFont(Canvas(), node);
            const int offset = GetItemOffSet(node, 0);
            // Only a double click on the text itself toggles the node, not one on its icon or
            // beside it.
            if (p.X >= offset && p.X <= offset + Canvas()->TextWidth(node->Text())) node->SetExpanded(!node->Expanded());
        }
    }
    TspSkinCustomControl::DblClick();
}

void TYOXExtTreeView::MouseWheelHandler(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    // The edit box is placed once, when it opens, and would not follow scrolled rows.
    if (vScroll_->Visible() && !Editing()) {
        int lines = QApplication::wheelScrollLines();
        if (lines <= 0) lines = 3;
        // Only the sign of the delta counts: three lines of 16 pixels move the view by 48 per
        // call.
        SetVScrollPosition(VScrollPosition() + (wheelDelta <= 0 ? 1 : -1) * lines * itemHeight_);
    }
    TspSkinCustomControl::MouseWheelHandler(shift, wheelDelta, mousePos);
}

void TYOXExtTreeView::CMMouseLeave()
{
    TspSkinCustomControl::CMMouseLeave();
    hotSection_ = hotNode_ = -1;
    // A press whose release happens outside must not start a drag when the pointer returns.
    mouseDown_ = false;
    hintColumn_ = -1;
    HideHint();
    // The drag-scroll timer keeps running, since it scrolls precisely while the pointer is outside
    // the tree.
    if (timerMode_ != teDragScroll) StopTimer();
    Invalidate();
}

// --- Keys ------------------------------------------------------------------------------------

bool TYOXExtTreeView::CNKeyDown(WORD& key, TShiftState shift)
{
    bool handled = true;
    switch (key) {
    case VK_SPACE:
        if (showCheckBoxes_) {
            std::vector<TYOXExtTreeViewNode*> selected;
            if (TYOXExtTreeViewNode* first = GetSelections(selected)) {
                // The first node decides for all, so a mixed selection ends up uniform: if the
                // first is unchecked, every selected node is asked to become checked.
                const TYOXCheckState state = first->CheckState() == ckChecked ? ckUnchecked : ckChecked;
                for (TYOXExtTreeViewNode* n : selected) SetCheckedAsUser(n, state);
            }
        }
        break;
    case VK_LEFT:
    case VK_RIGHT: {
        std::vector<TYOXExtTreeViewNode*> selected;
        GetSelections(selected);
        // Runs over a collected list, so selection changes caused by collapsing do not disturb the
        // loop.
        for (TYOXExtTreeViewNode* n : selected) n->SetExpanded(key == VK_RIGHT);
        break;
    }
    case VK_UP:
    case VK_DOWN:
        if (shift.Contains(ssCtrl)) {
            if (vScroll_->Visible()) SetVScrollPosition(VScrollPosition() + (key == VK_DOWN ? itemHeight_ : -itemHeight_));
        } else if (shift.Contains(ssShift) && multiSelect_ && GetSelectedNodes(0)) {
            ShiftArrow(key == VK_DOWN);
        } else {
            PlainArrow(key == VK_DOWN);
        }
        break;
    case 'A':
        if (multiSelect_ && shift.Contains(ssCtrl)) {
            for (int i = 0; i < nodes_->GetItemsCount(); ++i) nodes_->GetItem(i)->SetSelected(true);
            Invalidate();
        } else {
            handled = false;
        }
        break;
    case VK_F1 + 1:  // F2
        if (!readOnly_ && GetSelectedNodes(0)) StartEditing(GetSelectedNodes(0));
        break;
    default: handled = false;
    }
    if (OnWMChar) OnWMChar(this, key, shift);
    return handled || TspSkinCustomControl::CNKeyDown(key, shift);
}

// --- In-place editing --------------------------------------------------------------------------

bool TYOXExtTreeView::Editing() const { return editNode_ != nullptr; }

void TYOXExtTreeView::StartEditing(TYOXExtTreeViewNode* node)
{
    if (!node) return;
    bool allow = true;
    std::string text = node->Text();
    if (OnEditing) OnEditing(this, node, allow, text);
    if (!allow) return;
    int left = GetItemOffSet(node, 0) - kInputSpacing - 1 - HScrollPosition();
    // With text at 40 and no scrolling the box starts at 36; scrolled by 50 the sum is -14 and the
    // box starts at 0.
    if (left < 1) left = 0;
    const int top = HeaderShown() + GetItemPosition(node) - 1;
    // The box ends at the edge of column 0 or of the display area, whichever comes first.
    const int width = std::min(GetSectionWidth(0), GetItemsDisplayRect().Width()) - left;
    editNode_ = node;
    edit_->SetText(text);
    edit_->Widget()->setGeometry(left, top, std::max(1, width), itemHeight_ + 2);
    edit_->Widget()->show();
    edit_->Widget()->setFocus();
}

void TYOXExtTreeView::EndEditing()
{
    // The text goes to the node the box was opened for, whatever is selected now.
    TYOXExtTreeViewNode* node = editNode_;
    if (!node) return;
    std::string text = edit_->Text();
    // Must precede hide(): hiding a focused box raises a loss of focus, and CancelEditing then
    // finds no node and returns.
    editNode_ = nullptr;
    edit_->Widget()->hide();
    if (OnEdited) OnEdited(this, node, text);
    node->SetText(text);
    SetFocus();
}

void TYOXExtTreeView::CancelEditing()
{
    if (!editNode_) return;
    editNode_ = nullptr;
    // Read before hide(), which takes the focus away. If the user has already moved to another
    // control, the focus is not pulled back.
    const bool focused = edit_->Widget()->hasFocus();
    edit_->Widget()->hide();
    if (focused) SetFocus();
}

// --- Hints and the timer ---------------------------------------------------------------------------

void TYOXExtTreeView::HideHint() { hint_->HideHint(); }

bool TYOXExtTreeView::TimerActive() const { return timer_->Enabled(); }

void TYOXExtTreeView::StopTimer() { timer_->SetEnabled(false); }

void TYOXExtTreeView::SetTimerEvent(TTimerEvents mode)
{
    // Stopping first makes the new job wait its full interval.
    StopTimer();
    timer_->SetInterval(mode == teDragScroll ? 100 : mode == teShowHint ? HintPause : HintHidePause);
    timerMode_ = mode;
    timer_->SetEnabled(true);
}

void TYOXExtTreeView::OnTimer()
{
    switch (timerMode_) {
    case teDragScroll: {
        const int y = ScreenToClient(CursorPos()).Y;
        // Speed grows with the distance: 20 pixels above the tree scrolls up by 5 per tick, and 50
        // below it scrolls down by 8.
        if (y < 0) SetVScrollPosition(VScrollPosition() + y / 10 - 3);
        else if (y > Height()) SetVScrollPosition(VScrollPosition() + (y - Height()) / 10 + 3);
        break;
    }
    case teShowHint: {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int screenWidth = screen ? screen->geometry().width() : 1024;
        // The hint sits over the cell as it is shown, so it follows the horizontal scroll.
        const TPoint at = ClientToScreen(TPoint(hintPoint_.X - HScrollPosition(), hintPoint_.Y));
        const TRect r = hint_->CalcHintRect(screenWidth - hintPoint_.X - 50, hintText_);
        // Centres the hint on the row: a hint 20 high over a row of 16 starts 2 pixels higher.
        hint_->ActivateHint(TPoint(r.Left + at.X, r.Top + at.Y + (itemHeight_ - r.Height()) / 2), hintText_);
        SetTimerEvent(teHideHint);
        break;
    }
    case teHideHint:
        HideHint();
        StopTimer();
        break;
    }
}

// --- Drag and drop ---------------------------------------------------------------------------------

void TYOXExtTreeView::DragOver(TControl* source, int x, int y, TDragState state, bool& accept)
{
    // Restarting the timer on every move would keep it from ever firing.
    if (vScroll_->Visible()) {
        if (!(TimerActive() && timerMode_ == teDragScroll)) SetTimerEvent(teDragScroll);
    } else {
        StopTimer();
    }
    const int h = HeaderShown();
    if (OnTreeDragOver && y > h) {
        TYOXExtTreeViewNode* node = GetItemAt(x, y - h);
        // Repaints only on reaching another row; over empty space the last highlight stays.
        if (node && node->GetAbsoluteIndex() != highlightNode_) {
            highlightNode_ = node->GetAbsoluteIndex();
            Invalidate();
        }
        OnTreeDragOver(this, source, x, y, state, node, accept);
    } else {
        accept = false;
    }
}

void TYOXExtTreeView::DragDrop(TControl* source, int x, int y)
{
    const int h = HeaderShown();
    if (OnTreeDragDrop && y > h) OnTreeDragDrop(this, source, x, y, GetItemAt(x, y - h));
}

void TYOXExtTreeView::DoEndDrag(TControl* target, int x, int y)
{
    // The highlight and the timer are cleared before the handler runs, and the inherited part
    // comes last.
    highlightNode_ = -1;
    StopTimer();
    Invalidate();
    const int h = HeaderShown();
    if (OnTreeEndDrag && y > h) OnTreeEndDrag(this, target, x, y, GetItemAt(x, y - h));
    TspSkinCustomControl::DoEndDrag(target, x, y);
}
