// JuvView: dragging the selected items, showing where a drag would land, reordering on a drop
// of the view's own items, and the picture of the dragged item that follows the mouse. The drag
// controller says where things land and go; this carries it out and paints.
#include "itemview/view/JuvView.h"

#include "Externals/Subprojects/YOXComponents/JuvAnimation.h"
#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/draw/JuvRects.h"
#include "itemview/model/JuvCollection.h"
#include "itemview/model/JuvItemList.h"
#include "itemview/model/JuvSelectedItems.h"
#include "itemview/view/JuvContainer.h"
#include "itemview/view/JuvDragControlObject.h"
#include "itemview/view/JuvItemView.h"
#include "itemview/view/JuvViewHost.h"
#include "platform/vcl/Bitmap.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <vector>

// --- Drag events ----------------------------------------------------------------------------

void JuvView::OnStartDrag(JuvDragControlObject*)
{
    HideHint();
    // Without this option the drag runs with no picture, and the window methods below return at
    // their dragWindowShown_ test.
    if (Options.AllowShowDragInfo) ShowDragInfo();
}

void JuvView::OnEndDrag(JuvContainer*, int, int)
{
    // This also resets dragStart_, so nothing after it can ask where the drag began.
    HideDragInfo();
    dragOver_ = dragAccepted_ = false;
    StopAutoScroll();
    SetDropTarget({});
    EndDragGesture();
}

void JuvView::EndDragGesture()
{
    gesture_.Release(mbLeft);
    // Only the view's own capture is dropped here; one held by a delegate stays.
    if (captureOwner_ == this) ReleaseCapture();
    // The press is settled even without a container; only the cursor and the repaint need one.
    if (!container_) return;
    const TPoint at = container_->Host()->MousePos();
    CheckCursorPointer(at.X, at.Y);
    Invalidate();
}

void JuvView::OnDragOver(JuvDragControlObject*, int x, int y, TDragState state, bool accepted)
{
    if (state == dsDragLeave) {
        dragOver_ = dragAccepted_ = false;
        StopAutoScroll();
        SetDropTarget({});
        return;
    }
    dragOver_ = true;
    dragAccepted_ = accepted;
    dragPoint_ = {x, y};
    UpdateAutoScrollState(x, y);
    // A refused drag shows an empty target, just as a drag that has left does.
    SetDropTarget(accepted ? GetDropPosition(x, y) : JuvDropPosition{});
}

void JuvView::OnDragDrop(JuvDragControlObject* source, int x, int y)
{
    // The landing place is worked out afresh, since dropTarget_ holds the target only after Shown
    // has adapted it to DropFeedback.
    const JuvDropPosition at = GetDropPosition(x, y);
    dragOver_ = dragAccepted_ = false;
    StopAutoScroll();
    SetDropTarget({});
    // Items dragged in from another container pass through without any change to the collection.
    if (AcceptsOwnDrop(source) && at.InsertIndex >= 0) MoveSelectedItems(at.InsertIndex);
}

bool JuvView::AcceptsOwnDrop(const JuvDragControlObject* source)
{
    // The test is for the same container, not the same collection: a second container showing
    // these items counts as foreign.
    return source && container_ && source->Source() == container_ && Options.AllowDragDrop && CanMoveItems();
}

void JuvView::SetDropTarget(const JuvDropPosition& target)
{
    // Comparing the adapted target rather than the raw one spares a repaint for each mouse move
    // that leaves the visible mark as it is.
    const JuvDropPosition shown = JuvDragController::Shown(target, DropFeedback);
    if (shown == dropTarget_) return;
    dropTarget_ = shown;
    Invalidate();
}

// Items follow each other downwards.
JuvDropPosition JuvView::GetDropPosition(int x, int y)
{
    JuvCollection* c = GetCollection();
    if (!container_ || !c) return {};
    const bool inside = JuvPointInRect(visibleArea_, {x, y});
    // An index of -1 can mean a point outside the visible area or one inside it that hits no item;
    // the inside flag tells the two apart.
    return JuvDragController::DropPosition(inside, inside ? HitIndex({x, y}) : -1, c->GetCount(), y,
                                           [this](int i) { return GetItemRect(i); });
}

void JuvView::DrawDropMark(JuvDrawDescriptor* desc)
{
    const TRect& m = dropTarget_.Mark;
    QPainter p(&desc->GetBitmap()->Image());
    // The clip keeps a mark at the edge of a partly scrolled item from running out of the visible
    // area.
    p.setClipRect(visibleArea_.Left, visibleArea_.Top, visibleArea_.Width(), visibleArea_.Height());
    p.fillRect(m.Left, m.Top, m.Width(), m.Height(), Qt::black);
}

// --- Moving items ---------------------------------------------------------------------------

bool JuvView::CanMoveItems()
{
    JuvCollection* c = GetCollection();
    return c && c->CanMoveItems();
}

bool JuvView::MoveItem(int from, int to)
{
    JuvCollection* c = GetCollection();
    return c && c->MoveItem(from, to);
}

void JuvView::MoveSelectedItems(int insertIndex)
{
    JuvCollection* c = GetCollection();
    if (!c || insertIndex < 0 || !CanMoveItems()) return;
    std::vector<int> positions;
    // The positions are copied before anything moves, because every move can shift the indexes of
    // the items still to come.
    for (int i = 0; i < selection_->GetCount(); ++i) positions.push_back(selection_->GetItemIndex(i));
    const auto moves = JuvDragController::PlanMoves(std::move(positions), insertIndex, c->GetCount());
    // An empty plan ends here, before BeginUpdate, so the collection is not put through an update
    // for nothing.
    if (moves.empty()) return;
    c->BeginUpdate();
    // The pairs are applied in the order planned, through the view's virtual MoveItem, so a
    // derived view can move items its own way.
    for (const auto& [from, to] : moves) MoveItem(from, to);
    c->EndUpdate();
}

// --- Drag picture ---------------------------------------------------------------------------

void JuvView::ShowDragInfo()
{
    JuvItemView* iv = GetItemView();
    if (dragWindowShown_ || !container_ || !iv) return;
    // The item is looked up where the drag started, not under the mouse, which may have reached
    // another item by now.
    draggedItemIndex_ = HitIndex(dragStart_);
    // No item gives a zero size, so the test below covers both a missing item and an item view
    // that wants no picture.
    const TSize size = draggedItemIndex_ >= 0 ? iv->GetDraggedItemsWindowSize(draggedItemIndex_) : TSize();
    if (size.cx < 1 || size.cy < 1) {
        draggedItemIndex_ = -1;
        return;
    }
    draggedItemRect_ = JuvDragController::DraggedItemRect(GetItemRect(draggedItemIndex_), size, dragStart_);
    const TRect window = JuvDragController::CentredOn(container_->Host()->MousePos(), size);
    // Has to be set before the call below, which returns at once while no window is shown.
    dragWindowShown_ = true;
    UpdateDraggedItemsWindow(lastAccepted_, &window);
    dragWindow_->Stop();
    dragWindow_->Play();
}

void JuvView::UpdateDraggedItemsWindow(bool accepted, const TRect* rect)
{
    JuvItemView* iv = GetItemView();
    if (!dragWindowShown_ || !container_ || !iv) return;
    // With a null rect the stored bounds stay, so only the picture is drawn again.
    if (rect) dragWindowRect_ = *rect;
    const int w = dragWindowRect_.Width(), h = dragWindowRect_.Height();
    TBitmap bitmap(w, h, pf32bit);
    // Whatever DrawDragInfo leaves unpainted shows as black.
    bitmap.Image().fill(Qt::black);
    JuvDrawDescriptor desc(&bitmap, TRect(0, 0, w, h));
    // Starts opaque; the item view can change it while drawing, which is why it is clamped
    // afterwards.
    int alpha = 255;
    desc.PushState();
    iv->DrawDragInfo(&desc, accepted, alpha, draggedItemRect_, draggedItemIndex_);
    desc.PopState();
    QImage picture = bitmap.Image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    alpha = std::clamp(alpha, 0, 255);
    // The finished picture is drawn once more onto a transparent image at reduced opacity. An
    // alpha of 128 gives 128 / 255, about half; 255 skips the extra pass.
    if (alpha < 255) {
        QImage faded(picture.size(), QImage::Format_ARGB32_Premultiplied);
        faded.fill(Qt::transparent);
        QPainter p(&faded);
        p.setOpacity(alpha / 255.0);
        p.drawImage(0, 0, picture);
        // The painter has to let go of the image before it is handed on.
        p.end();
        picture = faded;
    }
    container_->Host()->ShowDragWindow({dragWindowRect_.Left, dragWindowRect_.Top}, picture);
}

void JuvView::SetDraggedItemsWindowPosition(TPoint topLeft)
{
    if (!dragWindowShown_ || !container_) return;
    // A mouse at rest thus costs no call to the host on each tick.
    if (topLeft == TPoint(dragWindowRect_.Left, dragWindowRect_.Top)) return;
    // The old width and height are read before the assignment, so the size is kept: {10, 20, 110,
    // 60} moved to (30, 50) becomes {30, 50, 130, 90}.
    dragWindowRect_ = {topLeft.X, topLeft.Y, topLeft.X + dragWindowRect_.Width(), topLeft.Y + dragWindowRect_.Height()};
    container_->Host()->MoveDragWindow(topLeft);
}

void JuvView::OnDragWindowTick()
{
    if (!dragWindowShown_ || !container_) return;
    const JuvDragControlObject* drag = container_->DragObject();
    // Without a drag object the last answer is passed as the current one, so there is no change to
    // redraw for. The use of drag->Accepted below relies on Redraw staying false in that case.
    const JuvDragWindowStep step = JuvDragController::DragWindowTick(dragWindowRect_, container_->Host()->MousePos(),
                                                                     drag ? drag->Accepted : lastAccepted_, lastAccepted_);
    // The move comes first, as a redraw with a null rect places the window at the bounds stored
    // here.
    SetDraggedItemsWindowPosition(step.TopLeft);
    if (step.Redraw) {
        lastAccepted_ = drag->Accepted;
        UpdateDraggedItemsWindow(lastAccepted_, nullptr);
    }
}

void JuvView::HideDragInfo()
{
    // OnEndDrag calls this for drags without a picture too, so the resets below do not depend on a
    // window having been shown.
    dragWindow_->Stop();
    if (dragWindowShown_ && container_) container_->Host()->HideDragWindow();
    dragWindowShown_ = false;
    // ShowDragInfo draws its first picture with this value, so each drag starts out looking
    // accepted.
    lastAccepted_ = true;
    draggedItemIndex_ = -1;
    draggedItemRect_ = {};
    dragWindowRect_ = {};
    dragStart_ = {-1, -1};
}
