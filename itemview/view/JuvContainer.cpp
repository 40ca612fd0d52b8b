/*
 * Joins a view, a collection and an item view, and routes window input, scroll changes and
 * collection notices to them. Input goes to the view unless a drag runs on the mouse capture; then
 * moves, releases and key presses steer the drag instead. Repaint requests only set flags and ask
 * the host for a repaint, and Paint later draws into the cached picture and clears them. Attached
 * objects are not owned: the setters detach the old one and attach the new one, while the drag
 * object, the cache and the pending repaint info belong to the container.
 */
#include "itemview/view/JuvContainer.h"

#include "Externals/Subprojects/YOXComponents/JuvAnimationManager.h"
#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/draw/JuvInvalidateInfo.h"
#include "itemview/draw/JuvRects.h"
#include "itemview/view/JuvDragControlObject.h"
#include "itemview/model/JuvCollection.h"
#include "itemview/view/JuvItemView.h"
#include "itemview/view/JuvView.h"
#include "itemview/view/JuvViewHost.h"
#include "platform/vcl/Bitmap.h"

#include <QPainter>

#include <cstdlib>

namespace {

// One animation manager serves every container of the process.
JuvAnimationManager* g_manager = nullptr;
// Counts the living containers. It is a plain int without locking, so containers have to be
// created and destroyed on one thread.
int g_managerRefs = 0;

} // namespace

JuvContainer::JuvContainer(JuvViewHost* host) : host_(host)
{
    if (g_managerRefs++ == 0) g_manager = new JuvAnimationManager();
    manager_ = g_manager;
    vertical_.OnChange = [this](JuvScrollBarModel* s) { OnScrollChange(s); };
    horizontal_.OnChange = [this](JuvScrollBarModel* s) { OnScrollChange(s); };
}

JuvContainer::~JuvContainer()
{
    // The order matters. The drag ends while the view and item view are still attached and can
    // hear of it. The scroll handlers go before SetView, which resets the old view's scroll
    // position. With the view gone first, the two setters after it find view_ null and notify
    // nobody.
    EndDrag();
    vertical_.OnChange = nullptr;
    horizontal_.OnChange = nullptr;
    SetView(nullptr);
    SetItemView(nullptr);
    SetCollection(nullptr);
    if (--g_managerRefs == 0) {
        delete g_manager;
        g_manager = nullptr;
    }
}

JuvViewInterface* JuvContainer::GetViewInterface() const
{
    // Defined here because converting to the base class needs the complete JuvView, which the
    // header only declares.
    return view_;
}

// --- Wiring ---------------------------------------------------------------------------------

void JuvContainer::SetView(JuvView* view)
{
    if (view == view_) return;
    vertical_.Visible = horizontal_.Visible = true;
    // Both bars start disabled for the new view, and MouseWheel ignores a bar until it is enabled.
    vertical_.Enabled = horizontal_.Enabled = false;
    JuvView* old = view_;
    // Cleared before the old view is detached, so a call back into the container meanwhile finds
    // no view, and a nested SetView(nullptr) returns at once.
    view_ = nullptr;
    if (old) {
        old->SetScrollsPosHard(0, 0);
        old->SetContainer(nullptr);
    }
    view_ = view;
    if (view_) {
        view_->SetContainer(this);
        view_->SetSkinData(skinData_);
    } else {
        Invalidate();
    }
}

void JuvContainer::SetCollection(JuvCollection* collection)
{
    if (collection == collection_) return;
    JuvCollection* old = collection_;
    // Cleared first for the same reason as in SetView: a nested SetCollection(nullptr) from the
    // detaching collection ends at the equality test.
    collection_ = nullptr;
    if (old) old->DetachContainer(this);
    collection_ = collection;
    // The collection calls back SetCollection with itself, which is then a no-op.
    if (collection_) collection_->AttachContainer(this);
    // Runs after a disconnect as well, so the view also learns that the collection is now null.
    if (view_) view_->OnCollectionConnected();
}

void JuvContainer::SetItemView(JuvItemView* itemView)
{
    if (itemView == itemView_) return;
    JuvItemView* old = itemView_;
    itemView_ = nullptr;
    if (old) old->SetContainer(nullptr);
    itemView_ = itemView;
    if (itemView_) {
        itemView_->SetContainer(this);
        // An item view attached later receives the skin data already set on the container.
        itemView_->SetSkinData(skinData_);
    }
    if (view_) view_->OnItemViewConnected();
}

void JuvContainer::SetSkinData(TspSkinData* skinData)
{
    skinData_ = skinData;
    if (view_) view_->SetSkinData(skinData);
    if (itemView_) itemView_->SetSkinData(skinData);
    Invalidate();
}

// --- Repaint --------------------------------------------------------------------------------

void JuvContainer::Invalidate()
{
    // A full repaint replaces any partial one: with the info dropped, Paint sets no clip and the
    // view draws everything.
    partialPending_ = false;
    pendingInfo_.reset();
    cacheValid_ = false;
    host_->RequestRepaint();
}

bool JuvContainer::PartialInvalidate(const JuvInvalidateInfo* info)
{
    pendingInfo_.reset();
    if (!info || !HasCache() || partialPending_) {
        Invalidate();
        return false;
    }
    partialPending_ = true;
    // Keeps a copy, so the caller's info need not outlive the call.
    pendingInfo_ = info->Clone();
    host_->RequestRepaint();
    return true;
}

const QImage& JuvContainer::Paint()
{
    const TRect client = host_->ClientRect();
    // The cache follows the client size. A new bitmap starts white, which is what shows if the
    // view is inside an update and cannot draw yet.
    if (!cache_ || cache_->Width() != client.Width() || cache_->Height() != client.Height()) {
        cache_ = std::make_unique<TBitmap>();
        cache_->SetSize(client.Width(), client.Height());
        cache_->Image().fill(Qt::white);
        cacheValid_ = false;
    }
    if (cacheValid_ && !partialPending_) return cache_->Image();
    // A view inside an update bracket draws nothing: keep showing the last picture until it ends.
    if (view_ && view_->IsUpdating()) return cache_->Image();
    if (view_) {
        JuvDrawDescriptor desc(cache_.get(), TRect(0, 0, client.Width(), client.Height()), pendingInfo_.get());
        desc.PushState();
        if (pendingInfo_) {
            const QRect r = pendingInfo_->GetRegion().boundingRect();
            // QRect's right and bottom are the last pixels inside, while TRect's are one past
            // them. A region from x 10 with width 20 has right() 29 and needs Right 30.
            cache_->Canvas()->SetClipRect(TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
        }
        ++draws_;
        view_->Draw(&desc);
        desc.PopState();
    } else {
        DrawPlaceholder(*cache_);
    }
    // The flags change only after a draw. The early return for an updating view leaves them alone,
    // so the request is still there for the next Paint.
    cacheValid_ = true;
    partialPending_ = false;
    pendingInfo_.reset();
    return cache_->Image();
}

void JuvContainer::DrawPlaceholder(TBitmap& target)
{
    QPainter p(&target.Image());
    p.fillRect(0, 0, target.Width(), target.Height(), QColor(127, 127, 127));
    p.setPen(Qt::black);
    // A one-pixel outline covers one pixel more than the given width and height, so one is
    // subtracted to keep the right and bottom lines inside the picture.
    p.drawRect(0, 0, target.Width() - 1, target.Height() - 1);
}

// --- Input ----------------------------------------------------------------------------------

void JuvContainer::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Button and shift state are remembered so that EnabledChanged can send the matching release
    // if the real one never arrives.
    buttonHeld_ = true;
    lastButton_ = button;
    lastShift_ = shift;
    if (!view_) return;
    view_->DispatchMouseDown(button, shift, x, y);
    if (host_->CanFocus() && !host_->HasFocus() && !view_->FocusedObject()) view_->SetFocused(view_);
}

void JuvContainer::MouseMove(TShiftState shift, int x, int y)
{
    // A capture drag consumes the move, and the view sees no ordinary mouse move. dragInside_
    // holds the previous answer, so crossing the edge gives one enter or one leave, and moves that
    // stay outside report nothing.
    if (CaptureDrag()) {
        const bool inside = JuvPointInRectStrict(host_->ClientRect(), {x, y});
        if (inside) DragOver(dragObject_.get(), x, y, dragInside_ ? dsDragMove : dsDragEnter);
        else if (dragInside_) DragOver(dragObject_.get(), x, y, dsDragLeave);
        dragInside_ = inside;
        return;
    }
    if (view_) view_->DispatchMouseMove(shift, x, y);
}

void JuvContainer::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    buttonHeld_ = false;
    if (CaptureDrag()) {
        // Other buttons neither drop nor end the drag. The left release always ends it, but drops
        // only inside the client area and with the object marked Accepted.
        if (button != mbLeft) return;
        if (dragInside_ && dragObject_->Accepted) DragDrop(dragObject_.get(), x, y);
        EndDrag();
        return;
    }
    if (view_) view_->DispatchMouseUp(button, shift, x, y);
}

void JuvContainer::MouseDblClick(TShiftState shift, int x, int y)
{
    if (view_) view_->DispatchMouseDblClick(mbLeft, shift, x, y);
}

void JuvContainer::MouseLeave()
{
    if (view_) view_->DispatchMouseLeave();
}

void JuvContainer::MouseWheel(int delta)
{
    if (!view_) return;
    auto usable = [](const JuvScrollBarModel& b) { return b.Visible && b.Enabled; };
    // Returns before the delta is added, so wheel turns over bars that cannot scroll do not pile
    // up.
    if (!usable(vertical_) && !usable(horizontal_)) return;
    // Touchpads send many small deltas: act once a whole notch has gathered.
    wheelRest_ += delta;
    // Deltas of 50, 50 and 50 reach 150: one notch is spent and 30 stays for the next call. A
    // delta of 240 runs the loop twice.
    while (std::abs(wheelRest_) >= 120) {
        const int sign = wheelRest_ > 0 ? 1 : -1;
        wheelRest_ -= sign * 120;
        // The vertical bar has priority. The choice is made again for each notch, since scrolling
        // may change which bar is usable.
        JuvScrollBarModel& bar = usable(vertical_) ? vertical_ : horizontal_;
        const bool vertical = &bar == &vertical_;
        if (view_->WheelStepSize > 0) {
            bar.SetPosition(bar.Position() - sign * view_->WheelStepSize);
            continue;
        }
        // A positive WheelStepSize was a fixed distance per notch. A negative one is a count of
        // increments, so -3 means three, and zero takes the host's line count.
        const int steps = view_->WheelStepSize != 0 ? std::abs(view_->WheelStepSize) : host_->WheelScrollLines();
        for (int i = 0; i < steps; ++i) {
            const bool forward = sign < 0;
            // The position is read again for each step, because the view may answer a different
            // increment at each place.
            const int step = vertical ? view_->GetScrollIncrementSizeY(forward, bar.Position())
                                      : view_->GetScrollIncrementSizeX(forward, bar.Position());
            bar.SetPosition(bar.Position() + step);
        }
    }
}

void JuvContainer::EnabledChanged()
{
    // Ends what the user had begun: a capture drag is cancelled, and a held button is released at
    // the current mouse position so that the view does not stay pressed. buttonHeld_ is cleared
    // before the dispatch, so a nested call sends no second release.
    if (CaptureDrag()) CancelDrag();
    if (view_ && buttonHeld_) {
        buttonHeld_ = false;
        const TPoint at = host_->MousePos();
        view_->DispatchMouseUp(lastButton_, lastShift_, at.X, at.Y);
    }
    Invalidate();
}

void JuvContainer::Resize()
{
    // With a view, the repaint is left to its OnResize; only the placeholder is invalidated here.
    if (view_) view_->OnResize();
    else Invalidate();
}

bool JuvContainer::KeyDown(int key)
{
    // Every key counts as handled during a capture drag, so none reaches the view.
    if (CaptureDrag()) {
        if (key == VK_ESCAPE) CancelDrag();
        return true;
    }
    bool handled = false;
    if (view_) view_->DispatchKeyDown(key, handled);
    return handled;
}

bool JuvContainer::KeyUp(int key)
{
    bool handled = false;
    if (view_) view_->DispatchKeyUp(key, handled);
    return handled;
}

bool JuvContainer::KeyPress(int key)
{
    bool handled = false;
    if (view_) view_->DispatchKeyPress(key, handled);
    return handled;
}

void JuvContainer::FocusIn()
{
    // The view itself takes the focus only if none of its objects has it, so an earlier focused
    // object keeps it.
    if (view_ && !view_->FocusedObject()) view_->SetFocused(view_);
}

void JuvContainer::FocusOut()
{
    if (CaptureDrag()) CancelDrag();
    if (itemView_) itemView_->DoHideHint();
    if (view_) view_->DispatchKillFocus();
}

void JuvContainer::ShowContextMenu(TPoint at)
{
    if (itemView_) itemView_->DoHideHint();
    host_->PopupContextMenu(at);
}

// --- Drag and drop --------------------------------------------------------------------------

void JuvContainer::StartDrag()
{
    // One drag at a time: a second start is ignored until EndDrag has released the object.
    if (dragObject_) return;
    dragObject_ = std::make_unique<JuvDragControlObject>(this);
    dragObject_->DragCursor = DragCursor;
    // Stays false until BeginDrag returns, so input arriving inside the window's own drag loop is
    // not mistaken for a capture drag.
    captureDrag_ = false;
    dragInside_ = false;
    if (OnStartDrag) OnStartDrag(this, dragObject_.get());
    if (view_) view_->OnStartDrag(dragObject_.get());
    if (itemView_ && dragObject_) itemView_->OnStartDrag(dragObject_.get());
    // A start handler may call CancelDrag, which empties dragObject_. The window is then never
    // asked to begin.
    if (!dragObject_) return;
    host_->BeginDrag();
    // Still running: the window has no drag loop, so the drag goes on on the mouse capture.
    captureDrag_ = dragObject_ != nullptr;
}

bool JuvContainer::DragOver(JuvDragControlObject* source, int x, int y, TDragState state)
{
    bool accept = state != dsDragLeave && view_ && view_->AcceptsOwnDrop(source);
    if (OnDragOver) OnDragOver(this, source, x, y, state, accept);
    // Forced again after the handler, so OnDragOver cannot accept a leave.
    if (state == dsDragLeave) accept = false;
    if (source) {
        const TCursor cursor = source->GetDragCursor(accept, x, y);
        // The cursor is set only for this container's own capture drag; for other drags it is
        // computed but not applied here.
        if (source->Source() == this && captureDrag_) host_->SetCursor(cursor);
    }
    if (view_) view_->OnDragOver(source, x, y, state, accept);
    if (itemView_) itemView_->OnDragOver(source, x, y, state, accept);
    return accept;
}

void JuvContainer::DragDrop(JuvDragControlObject* source, int x, int y)
{
    // The source may belong to another container. Target and point are stored on it because its
    // own container reads them in EndDrag, so the drop has to come before the end.
    if (source) {
        source->Target = this;
        source->DropPoint = {x, y};
    }
    if (OnDragDrop) OnDragDrop(this, source, x, y);
    if (view_) view_->OnDragDrop(source, x, y);
    if (itemView_) itemView_->OnDragDrop(source, x, y);
}

void JuvContainer::EndDrag()
{
    if (!dragObject_) return;
    // The object moves to a local first. Handlers then already see Dragging() as false, a nested
    // EndDrag returns at once, and the object lives until all three listeners have been told.
    const std::unique_ptr<JuvDragControlObject> ended = std::move(dragObject_);
    captureDrag_ = dragInside_ = false;
    JuvContainer* target = ended->Target;
    // Without a target the listeners get a default point, so the coordinates mean something only
    // when target is not null.
    const TPoint at = target ? ended->DropPoint : TPoint();
    if (OnEndDrag) OnEndDrag(this, target, at.X, at.Y);
    if (view_) view_->OnEndDrag(target, at.X, at.Y);
    if (itemView_) itemView_->OnEndDrag(target, at.X, at.Y);
}

// --- Scroll bars ----------------------------------------------------------------------------

void JuvContainer::OnScrollChange(JuvScrollBarModel* sender)
{
    // Both bars report here through the OnChange handlers set in the constructor; the view tells
    // them apart by the sender.
    if (view_) view_->OnScrollChange(sender);
}

void JuvContainer::OnScrollButtonDownClick(JuvScrollBarModel* sender)
{
    if (!view_) return;
    // The view decides the size of the step from the current position. Any sender other than the
    // vertical bar is taken as the horizontal one.
    if (sender == &vertical_) vertical_.SetPosition(vertical_.Position() + view_->GetScrollIncrementSizeY(false, vertical_.Position()));
    else horizontal_.SetPosition(horizontal_.Position() + view_->GetScrollIncrementSizeX(false, horizontal_.Position()));
}

void JuvContainer::OnScrollButtonUpClick(JuvScrollBarModel* sender)
{
    if (!view_) return;
    if (sender == &vertical_) vertical_.SetPosition(vertical_.Position() + view_->GetScrollIncrementSizeY(true, vertical_.Position()));
    else horizontal_.SetPosition(horizontal_.Position() + view_->GetScrollIncrementSizeX(true, horizontal_.Position()));
}

// --- Relays ---------------------------------------------------------------------------------

void JuvContainer::OnViewIdle()
{
    // The collection hears of it before the item view and is told which container is speaking.
    if (collection_) collection_->OnViewIdle(this);
    if (itemView_) itemView_->OnViewIdle();
}

void JuvContainer::OnViewIdleReset()
{
    if (collection_) collection_->OnViewIdleReset(this);
    if (itemView_) itemView_->OnViewIdleReset();
}

void JuvContainer::OnCollectionBeginUpdate()
{
    // Without a view the notice is dropped, here and in the two relays below; nothing is stored
    // for a view attached later.
    if (view_) view_->OnCollectionBeginUpdate();
}

void JuvContainer::OnCollectionEndUpdate()
{
    if (view_) view_->OnCollectionEndUpdate();
}

void JuvContainer::OnCollectionChange(JuvEventDescription* desc)
{
    if (view_) view_->OnCollectionChange(desc);
}
