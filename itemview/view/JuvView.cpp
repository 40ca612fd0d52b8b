/*
 * Lays out, scrolls and paints a container's content, and routes mouse, keys, hints and idle time
 * between the view, its item view and the selection. Changes to data, skin or size lead to
 * UpdateViewportParams, at once or when the update lock ends, which recomputes rectangles and
 * scroll bars. Input enters through the Dispatch methods, where the capture owner and the focused
 * object decide who gets it; the view's own handlers turn presses into clicks, drags or area
 * selections. Timers drive gliding, auto scroll, hints and idle state. Captures and update locks
 * are counted, so their calls must be paired.
 */
#include "itemview/view/JuvView.h"

#include "Externals/Subprojects/YOXComponents/JuvAnimation.h"
#include "Externals/Subprojects/YOXComponents/JuvAnimationConnector.h"
#include "itemview/controller/JuvRowsController.h"
#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/draw/JuvRects.h"
#include "itemview/draw/JuvSkinPainter.h"
#include "itemview/model/JuvCollection.h"
#include "itemview/model/JuvSelectedItems.h"
#include "itemview/view/JuvContainer.h"
#include "itemview/view/JuvItemView.h"
#include "itemview/view/JuvTrim.h"
#include "itemview/view/JuvViewHost.h"
#include "platform/vcl/Bitmap.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Wraps a plain callback in an animation that is not started yet. The callbacks capture the view,
// so the animations must not outlive it.
std::unique_ptr<JuvAnimation> MakeAnimation(int multiplier, std::function<void()> tick)
{
    auto a = std::make_unique<JuvAnimation>();
    a->SetIntervalMultiplier(multiplier);
    a->OnTick = [tick = std::move(tick)](JuvAnimation*) { tick(); };
    return a;
}

// Stop comes first so that a timer already running begins again; the hint and idle waits count
// from the latest activity this way.
void Restart(JuvAnimation& a)
{
    a.Stop();
    a.Play();
}

} // namespace

JuvView::JuvView(TComponent* owner)
    : TComponent(owner)
    , selection_(std::make_unique<JuvSelectedItems>(static_cast<JuvViewInterface*>(this)))
    , background_(std::make_unique<JuvSkinPainter>())
    , borders_(std::make_unique<JuvSkinPainter>())
    , connector_(std::make_unique<JuvAnimationConnector>())
{
    // The borders are painted last, over the items, so their painter is set not to draw its client
    // part.
    borders_->SetRgbaModeEnabled(true);
    borders_->SetDrawClientEnabled(false);
    autoScroll_ = MakeAnimation(4, [this] { OnAutoScrollTick(); });
    softScroll_ = MakeAnimation(4, [this] { OnSoftScrollTick(); });
    idleAnim_ = MakeAnimation(8, [this] { OnIdleTick(); });
    hintStart_ = MakeAnimation(8, [this] { OnHintStartTick(); });
    hintShow_ = MakeAnimation(8, [this] { OnHintShowTick(); });
    dragWindow_ = MakeAnimation(2, [this] { OnDragWindowTick(); });
    for (JuvAnimation* a : {autoScroll_.get(), softScroll_.get(), idleAnim_.get(), hintStart_.get(), hintShow_.get(),
                            dragWindow_.get()})
        connector_->ConnectAnimation(a);
    // Not through SetSkinPrefix: a relayout would call into the derived view before it exists.
    ApplySkinPrefix("Default");
}

JuvView::~JuvView()
{
    // Not through SetContainer: its relayout would call into the derived view, already gone.
    if (JuvContainer* c = container_) {
        if (captureCount_ > 0) c->Host()->ReleaseMouseCapture();
        if (dragWindowShown_) c->Host()->HideDragWindow();
        // Cleared before the container is told, so a call back into SetContainer with null finds
        // nothing to do and starts no relayout.
        container_ = nullptr;
        c->SetView(nullptr);
    }
    connector_->DetachManager();
    // The callbacks point at this view, so its animations leave the connector before the members
    // are destroyed.
    connector_->DisconnectAllAnimations();
}

void JuvView::ReplaceSelectedItems(std::unique_ptr<JuvSelectedItems> selection)
{
    selection_ = std::move(selection);
}

JuvContainerInterface* JuvView::GetContainerInterface() const
{
    return container_;
}

JuvCollection* JuvView::GetCollection() const
{
    return container_ ? container_->GetCollection() : nullptr;
}

JuvItemView* JuvView::GetItemView() const
{
    return container_ ? container_->GetItemView() : nullptr;
}

// --- Wiring -------------------------------------------------------------------------------

void JuvView::SetContainer(JuvContainer* container)
{
    if (container == container_) return;
    // The capture was taken on the old container's host, so it has to be given back while
    // container_ still points there. The count goes to zero at once, whatever number of captures
    // was open.
    if (container_ && captureCount_ > 0) {
        captureCount_ = 0;
        captureOwner_ = nullptr;
        container_->Host()->ReleaseMouseCapture();
    }
    JuvContainer* old = container_;
    container_ = nullptr;
    // The collection's lock is dropped together with its container, since the matching end may no
    // longer arrive here. container_ is already null, so the EndUpdate below touches neither the
    // scroll bars nor the screen of the old container.
    if (lockedByCollection_) {
        lockedByCollection_ = false;
        EndUpdate();
    }
    if (old) old->SetView(nullptr);
    container_ = container;
    if (container_) container_->SetView(this);
    OnContainerConnected();
}

void JuvView::OnContainerConnected()
{
    if (container_) {
        connector_->AttachToManager(container_->AnimationManager());
        SetSkinData(container_->GetSkinData());
        ResetIdle();
    } else {
        connector_->DetachManager();
    }
    // Runs for an unlinked view too, so its rectangles do not keep describing the former
    // container.
    Refresh();
}

void JuvView::OnCollectionConnected()
{
    selection_->OnCollectionConnected();
    Refresh();
}

void JuvView::OnItemViewConnected()
{
    // An owner other than the view itself is taken to be the former item view. Its capture is
    // dropped whole, because SetCapture would otherwise go on refusing everyone else.
    if (captureOwner_ && captureOwner_ != this) {
        captureCount_ = 0;
        captureOwner_ = nullptr;
        if (container_) container_->Host()->ReleaseMouseCapture();
    }
    Refresh();
}

void JuvView::OnResize()
{
    Refresh(true);
}

void JuvView::Refresh(bool resetIdle)
{
    // Under a lock the layout is only marked stale; the last EndUpdate does the work once for all
    // the changes made meanwhile.
    if (IsUpdating()) {
        InvalidateViewportParams();
        return;
    }
    UpdateViewportParams();
    Invalidate();
    if (resetIdle) ResetIdle();
}

void JuvView::OnCollectionBeginUpdate()
{
    selection_->OnCollectionBeginUpdate();
    // Takes one lock however often the collection reports a beginning, so that a single EndUpdate
    // undoes it.
    if (!lockedByCollection_) {
        BeginUpdate();
        lockedByCollection_ = true;
    }
}

void JuvView::OnCollectionEndUpdate()
{
    // The selection catches up first, while the view is still locked, so the relayout and repaint
    // below see its final state.
    selection_->OnCollectionEndUpdate();
    if (lockedByCollection_) {
        lockedByCollection_ = false;
        EndUpdate();
    }
}

void JuvView::OnCollectionChange(JuvEventDescription* desc)
{
    selection_->OnCollectionChange(desc);
    Refresh();
}

void JuvView::OnSelectionChanged(JuvEventDescription* desc)
{
    // Scrolling to the focused item comes before the events, so handlers already see the new
    // offsets. The view's own event runs first, then the container, then the item view.
    if (Options.AllowMakeFocusedVisible) MakeFocusedVisible(desc);
    if (OnSelectionChange) OnSelectionChange(this, desc);
    if (container_) container_->OnSelectionChanged(desc);
    if (JuvItemView* iv = GetItemView()) iv->OnSelectionChanged(desc);
    if (!IsUpdating()) Invalidate();
}

void JuvView::MakeFocusedVisible(JuvEventDescription* desc)
{
    // The cast gives null for other kinds of event and for a null desc, and both are ignored. An
    // index of -1 means there is no item to scroll to.
    auto* d = dynamic_cast<JuvSelectionChangeEventDesc*>(desc);
    if (d && d->Kind == selFocus && d->ItemIndex >= 0) MakeVisible(d->ItemIndex, true);
}

// --- Update lock and layout ----------------------------------------------------------------

void JuvView::BeginUpdate()
{
    ++updateCount_;
}

void JuvView::EndUpdate()
{
    // An unpaired call is ignored rather than leaving the view locked for good.
    if (updateCount_ <= 0) return;
    // Only the outermost call goes on. With two nested locks the count falls from 2 to 1 and
    // returns here, then from 1 to 0 and lays out.
    if (--updateCount_ > 0) return;
    if (!viewportValid_) {
        UpdateViewportParams();
        viewportValid_ = true;
    }
    // Repaints even if the layout stayed valid, because Draw paints nothing while the view is
    // locked.
    Invalidate();
}

void JuvView::InvalidateViewportParams()
{
    // Has an effect only under a lock, so callers place it between BeginUpdate and EndUpdate;
    // outside a lock the mark would have no EndUpdate to act on it.
    if (IsUpdating()) viewportValid_ = false;
}

void JuvView::UpdateRects()
{
    backgroundRect_ = ComputeBackgroundRect();
    visibleArea_ = ComputeVisibleArea();
    visibleItemsRect_ = ComputeVisibleItemsRect();
    itemsBound_ = ComputeItemsBound();
}

void JuvView::UpdateViewportParams()
{
    ++relayouts_;
    // A scroll bar that appears or disappears changes the visible area: lay out again.
    for (int round = 0; round < 3; ++round) {
        UpdateRects();
        // Three rounds at most, so bars that keep switching each other on and off cannot loop
        // forever. For example, with usmShowHide, content 300 high in an area 200 high shows the
        // vertical bar in the first round; the second lays out with that bar in place and ends if
        // no bar changes again.
        if (!UpdateScrolls()) break;
    }
}

// --- Repaint --------------------------------------------------------------------------------

void JuvView::Invalidate()
{
    if (container_) container_->Invalidate();
}

bool JuvView::PartialInvalidate(const JuvInvalidateInfo* info)
{
    // False means that nothing was repainted here and the caller still has to see to it.
    if (!Options.AllowPartialRepaint || !container_) return false;
    return container_->PartialInvalidate(info);
}

void JuvView::Draw(JuvDrawDescriptor* desc)
{
    if (IsUpdating()) return;
    using Step = void (JuvView::*)(JuvDrawDescriptor*);
    // The order is the stacking order: later steps paint over earlier ones, which puts the
    // selection frame and drop mark above the items and the borders on top.
    for (Step step : {&JuvView::DrawBackground, &JuvView::DrawBeforeItems, &JuvView::DrawItems,
                      &JuvView::DrawAfterItems, &JuvView::DrawBorders}) {
        // Saved and restored around a single step, so a changed draw rectangle, as in DrawBorders,
        // does not reach the next one.
        desc->PushState();
        (this->*step)(desc);
        desc->PopState();
    }
}

void JuvView::DrawBackground(JuvDrawDescriptor* desc)
{
    // The skin wins when it can draw. Otherwise the fallback shows the wiring: white with a
    // container and a collection, gray when either is missing, and a message only when there is no
    // container.
    if (background_->DrawSkinRect(desc, nullptr)) return;
    const TRect r = desc->GetDrawRect();
    QPainter p(&desc->GetBitmap()->Image());
    if (container_ && GetCollection()) {
        // Unskinned and connected: a plain white field in a thin frame.
        p.fillRect(r.Left, r.Top, r.Width(), r.Height(), Qt::white);
        p.setPen(QColor(180, 186, 194));
        // A one pixel outline covers one pixel more than the size given to drawRect. For a width
        // of 100 it is passed 99, so the right edge falls on the last column inside the rectangle.
        p.drawRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
        return;
    }
    p.fillRect(r.Left, r.Top, r.Width(), r.Height(), QColor(127, 127, 127));
    p.setPen(Qt::black);
    p.drawRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
    if (!container_) {
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, visibleArea_.Width(), visibleArea_.Height()), Qt::AlignCenter,
                   QStringLiteral("Connect \"Collection\" component to container."));
    }
}

void JuvView::DrawAfterItems(JuvDrawDescriptor* desc)
{
    if (gesture_.AreaSelecting()) DrawAreaSelection(desc);
    // An empty mark rectangle means there is no drop position to show.
    if (dropTarget_.Mark.Width() > 0 && dropTarget_.Mark.Height() > 0) DrawDropMark(desc);
}

void JuvView::DrawBorders(JuvDrawDescriptor* desc)
{
    desc->GetDrawRect() = backgroundRect_;
    borders_->DrawSkinRect(desc, nullptr);
}

void JuvView::DrawAreaSelection(JuvDrawDescriptor* desc)
{
    const TRect b = ComputeAreaSelectionBound();
    QPainter p(&desc->GetBitmap()->Image());
    p.fillRect(b.Left, b.Top, b.Width(), b.Height(), QColor(143, 143, 143, 127));
    p.setPen(QColor(207, 207, 207, 127));
    // An area that has just begun can have no width or height, and without the lower bound the
    // size would become -1.
    p.drawRect(b.Left, b.Top, std::max(0, b.Width() - 1), std::max(0, b.Height() - 1));
}

// --- Skin -----------------------------------------------------------------------------------

void JuvView::SetSkinData(TspSkinData* skinData)
{
    skinData_ = skinData;
    background_->SetSkinData(skinData);
    borders_->SetSkinData(skinData);
    ChangeSkinData();
}

void JuvView::SetSkinDataName(const std::string& name)
{
    skinDataName_ = name;
    background_->SetSkinDataName(name);
    borders_->SetSkinDataName(name);
    ChangeSkinData();
}

void JuvView::ChangeSkinData()
{
    BeginUpdate();
    background_->ChangeSkinData();
    borders_->ChangeSkinData();
    // Stands inside the lock because a new skin can change the sizes the layout rests on; the
    // EndUpdate below then lays out once for both painters.
    InvalidateViewportParams();
    EndUpdate();
}

void JuvView::SetSkinPrefix(const std::string& prefix)
{
    const std::string p = JuvTrimmed(prefix);
    // A blank prefix keeps the current one, and an equal one is not worth a relayout.
    if (p.empty() || p == skinPrefix_) return;
    BeginUpdate();
    ApplySkinPrefix(p);
    InvalidateViewportParams();
    EndUpdate();
}

void JuvView::ApplySkinPrefix(const std::string& prefix)
{
    skinPrefix_ = prefix;
    // The painters' names are joined with dots: with the prefix "Default" the background looks for
    // GlobalSkinPrefix followed by ".Default.Background".
    const std::string base = std::string(GlobalSkinPrefix) + "." + skinPrefix_ + ".";
    background_->SetRectName(base + "Background");
    borders_->SetRectName(base + "Borders");
}

// --- Scrolling ------------------------------------------------------------------------------

void JuvView::UpdateScrollBar(JuvScrollBarModel& bar, int range, int page, bool vertical)
{
    // The last usable position, by the same sum as the model's LastPosition. A range of 500 with a
    // page of 100 gives 401, so an old position of 450 is pulled back to 401. Content that fits
    // the page goes back to 0.
    const int last = range - page + 1;
    const int position = range > page ? std::min(last, bar.Position()) : 0;
    // The model clamps its position into the usable range; widen it first so the new values fit.
    bar.PageSize = page;
    bar.Max = range;
    bar.LargeChange = range / 10;
    if (vertical)
        SetScrollsPosHard(position, -1);
    else
        SetScrollsPosHard(-1, position);
}

// Returns true only when a bar appeared or disappeared, which tells UpdateViewportParams to lay
// out again. Merely enabling or disabling a bar leaves the visible area alone and needs no further
// round.
bool JuvView::UpdateScrolls()
{
    if (!container_) return false;
    JuvScrollBarModel& h = container_->HorizontalScrollBar();
    JuvScrollBarModel& v = container_->VerticalScrollBar();
    const int pageX = visibleArea_.Width();
    const int rangeX = std::max(itemsBound_.cx, pageX);
    const int pageY = visibleArea_.Height();
    // The range is never smaller than the page, so content that fits gives equal values and the
    // comparisons below turn the bar off.
    const int rangeY = std::max(itemsBound_.cy, pageY);
    UpdateScrollBar(h, rangeX, pageX, false);
    UpdateScrollBar(v, rangeY, pageY, true);
    switch (scrollMode_) {
    case usmEnable:
        h.Enabled = rangeX > pageX;
        v.Enabled = rangeY > pageY;
        return false;
    case usmShowHide: {
        const bool hv = h.Visible, vv = v.Visible;
        h.Enabled = h.Visible = rangeX > pageX;
        v.Enabled = v.Visible = rangeY > pageY;
        return hv != h.Visible || vv != v.Visible;
    }
    case usmNone:
        // The bars' Enabled and Visible flags stay as they were set elsewhere; only range, page
        // and position have been updated.
        break;
    }
    return false;
}

// Moves without gliding. A negative value leaves that axis alone, which is how UpdateScrollBar
// sets one axis at a time.
void JuvView::SetScrollsPosHard(int vertical, int horizontal)
{
    if (!container_) return;
    if (vertical >= 0) {
        // The offset moves before the bar does, so a handler of the bar's change finds the content
        // already moved.
        SetScrollOffsetY(ComputeAlignedScrollOffsetY(vertical));
        container_->VerticalScrollBar().SetPosition(scrollOffsetY_);
    }
    if (horizontal >= 0) {
        SetScrollOffsetX(ComputeAlignedScrollOffsetX(horizontal));
        container_->HorizontalScrollBar().SetPosition(scrollOffsetX_);
    }
}

void JuvView::SetScrollOffsetX(int offset)
{
    SetScrollOffset(scrollOffsetX_, false, offset);
}

void JuvView::SetScrollOffsetY(int offset)
{
    SetScrollOffset(scrollOffsetY_, true, offset);
}

// The one place where an offset changes. current refers to the member for the axis named by
// vertical, so both have to match.
void JuvView::SetScrollOffset(int& current, bool vertical, int offset)
{
    if (offset == current) return;
    // The gesture gets the distance moved, which must be worked out before current is overwritten:
    // going from 40 to 100 passes 60.
    if (vertical) gesture_.Scrolled(0, offset - current);
    else gesture_.Scrolled(offset - current, 0);
    current = offset;
    // Scrolling counts as activity, so the idle wait starts over.
    ResetIdle();
    if (container_ && OnScrollOffsetsChanged) OnScrollOffsetsChanged(this, scrollOffsetX_, scrollOffsetY_);
}

// The sign carries the direction: positive forward, negative backward. The alignment loops add the
// result as it is and stop on a wrong sign.
int JuvView::GetScrollIncrementSizeX(bool forward, int)
{
    const int step = container_ ? container_->HorizontalScrollBar().SmallChange : 1;
    return forward ? step : -step;
}

int JuvView::GetScrollIncrementSizeY(bool forward, int)
{
    const int step = container_ ? container_->VerticalScrollBar().SmallChange : 1;
    return forward ? step : -step;
}

int JuvView::ComputeAlignedScrollOffsetX(int position)
{
    return ComputeAlignedScrollOffset(false, position);
}

int JuvView::ComputeAlignedScrollOffsetY(int position)
{
    return ComputeAlignedScrollOffset(true, position);
}

// Walks from the current offset towards p in whole steps, so the content stops on a step edge at
// or before p. With steps of 20 and p = 50, going down from 0 passes 20 and 40 and stops, as 60 is
// too far; going up from 60 takes one step to 40.
int JuvView::ComputeAlignedScrollOffset(bool vertical, int p)
{
    const int c = vertical ? scrollOffsetY_ : scrollOffsetX_;
    if (!container_) return c;
    p = std::max(p, 0);
    if (!Options.AllowScrollAlignment) return p;
    auto increment = [&](bool forward, int at) {
        return vertical ? GetScrollIncrementSizeY(forward, at) : GetScrollIncrementSizeX(forward, at);
    };
    const JuvScrollBarModel& bar = vertical ? container_->VerticalScrollBar() : container_->HorizontalScrollBar();
    if (p >= bar.Max - bar.PageSize + 1) return p + increment(true, p);
    int at = c;
    if (p > c) {
        for (;;) {
            const int step = increment(true, at);
            // A step of zero or less would never reach p and would keep the loop running.
            if (step <= 0 || at + step > p) break;
            at += step;
        }
    } else {
        while (at > p) {
            const int step = increment(false, at);
            if (step >= 0) break;
            at += step;
        }
    }
    return at;
}

// Turns a point in the window into one in the content, and GlobalToScroll goes back. With the
// vertical bar visible and an offset of 120, y = 30 becomes 150. An axis whose bar is hidden is
// left unchanged.
TPoint JuvView::ScrollToGlobal(TPoint p) const
{
    if (!container_) return p;
    if (container_->VerticalScrollBar().Visible) p.Y += scrollOffsetY_;
    if (container_->HorizontalScrollBar().Visible) p.X += scrollOffsetX_;
    return p;
}

TPoint JuvView::GlobalToScroll(TPoint p) const
{
    if (!container_) return p;
    if (container_->VerticalScrollBar().Visible) p.Y -= scrollOffsetY_;
    if (container_->HorizontalScrollBar().Visible) p.X -= scrollOffsetX_;
    return p;
}

void JuvView::SetUpdateScrollMode(JuvUpdateScrollMode mode)
{
    if (mode == scrollMode_) return;
    BeginUpdate();
    scrollMode_ = mode;
    InvalidateViewportParams();
    EndUpdate();
}

void JuvView::SetSoftScrollInertion(int k)
{
    // This number divides the remaining distance in OnSoftScrollTick, so zero and negative values
    // are refused. 1 is accepted and turns gliding off.
    if (k > 0) softScrollInertion_ = k;
}

void JuvView::OnScrollChange(JuvScrollBarModel*)
{
    if (!container_) return;
    // Jumps straight to the bars when gliding is off or has no effect, and also when offsets must
    // be aligned, because a glide passes through positions between the steps.
    if (!Options.AllowSoftScroll || Options.AllowScrollAlignment || softScrollInertion_ < 2) {
        SetScrollOffsetX(ComputeAlignedScrollOffsetX(container_->HorizontalScrollBar().Position()));
        SetScrollOffsetY(ComputeAlignedScrollOffsetY(container_->VerticalScrollBar().Position()));
        Invalidate();
        return;
    }
    if (softScroll_->State() != asPlaying) softScroll_->Play();
}

// Sets both offsets to the bars' positions before stopping, so a glide ends exactly where the bars
// stand.
void JuvView::StopSoftScrollAnimation()
{
    if (container_) {
        SetScrollOffsetX(container_->HorizontalScrollBar().Position());
        SetScrollOffsetY(container_->VerticalScrollBar().Position());
    }
    softScroll_->Stop();
    Invalidate();
}

void JuvView::OnSoftScrollTick()
{
    const int k = softScrollInertion_;
    if (!container_ || k <= 1) {
        StopSoftScrollAnimation();
        return;
    }
    // Single precision on purpose: the glide's pixel steps follow from its rounding.
    const float dx = static_cast<float>(container_->HorizontalScrollBar().Position() - scrollOffsetX_) / k;
    const float dy = static_cast<float>(container_->VerticalScrollBar().Position() - scrollOffsetY_) / k;
    // Equals a remaining distance of one pixel, which is then left to the final jump.
    const float limit = 1.0f / k;
    if (std::fabs(dx) <= limit && std::fabs(dy) <= limit) {
        StopSoftScrollAnimation();
        return;
    }
    // Rounds the step away from zero so that a glide still moves when less than one pixel is due.
    // With k = 4 and 10 pixels to go, the steps are 3, 2, 2, 1 and 1; the last pixel meets the
    // limit above and ends the glide.
    auto step = [](float d) {
        const int s = static_cast<int>(std::ceil(std::fabs(d)));
        return d < 0 ? -s : s;
    };
    SetScrollOffsetX(scrollOffsetX_ + step(dx));
    SetScrollOffsetY(scrollOffsetY_ + step(dy));
    Invalidate();
}

namespace {

JuvScrollAxis AxisOf(const JuvScrollBarModel& bar)
{
    return {bar.Enabled, bar.Visible, bar.Position(), bar.Min, bar.Max, bar.PageSize};
}

}  // namespace

void JuvView::UpdateAutoScrollState(int x, int y)
{
    autoStepX_ = autoStepY_ = 0;
    if (container_ && Options.AllowAutoScroll) {
        const TPoint step = JuvDragController::AutoScrollStep(visibleArea_, {x, y}, AxisOf(container_->HorizontalScrollBar()),
                                                              AxisOf(container_->VerticalScrollBar()));
        autoStepX_ = step.X;
        autoStepY_ = step.Y;
    }
    // A timer that is already running is left alone while the mouse moves; only the step sizes
    // change. Two zero steps stop it.
    if (autoStepX_ || autoStepY_) {
        if (autoScroll_->State() != asPlaying) autoScroll_->Play();
    } else {
        autoScroll_->Stop();
    }
}

void JuvView::StopAutoScroll()
{
    autoStepX_ = autoStepY_ = 0;
    autoScroll_->Stop();
}

void JuvView::OnAutoScrollTick()
{
    if (!container_) return;
    // The lock puts off any relayout until both axes have moved.
    BeginUpdate();
    JuvScrollBarModel& h = container_->HorizontalScrollBar();
    JuvScrollBarModel& v = container_->VerticalScrollBar();
    if (autoStepX_) h.SetPosition(h.Position() + autoStepX_);
    if (autoStepY_) v.SetPosition(v.Position() + autoStepY_);
    EndUpdate();
    // The content moved under a mouse that stands still.
    if (dragOver_ && dragAccepted_) SetDropTarget(GetDropPosition(dragPoint_.X, dragPoint_.Y));
}

// --- Capture and focus ----------------------------------------------------------------------

bool JuvView::SetCapture(void* object)
{
    // Captures are counted for one owner at a time and anyone else is refused. A left press makes
    // the count 1, an area selection started from it 2, the end of that selection 1, and the
    // release of the button 0. The host is called only at the first and the last.
    if (!container_ || (captureOwner_ && captureOwner_ != object)) return false;
    captureOwner_ = object;
    if (++captureCount_ == 1) container_->Host()->SetMouseCapture();
    return true;
}

void JuvView::ReleaseCapture()
{
    // A call without a matching capture changes nothing, so the count cannot go below zero.
    if (captureCount_ <= 0) return;
    if (--captureCount_ == 0) {
        captureOwner_ = nullptr;
        if (container_) container_->Host()->ReleaseMouseCapture();
    }
}

// The previous owner loses the focus before the host window is given it, and the new owner is
// stored last. Setting the same object again does nothing.
void JuvView::SetFocused(void* object)
{
    if (object == focusedObject_) return;
    DispatchKillFocus();
    if (container_ && container_->Host()->CanFocus() && !container_->Host()->HasFocus())
        container_->Host()->SetFocus();
    focusedObject_ = object;
}

void JuvView::DispatchKillFocus()
{
    void* had = focusedObject_;
    // Cleared before OnKillFocus runs, so code called from there already finds nobody focused.
    focusedObject_ = nullptr;
    JuvItemView* iv = GetItemView();
    if (iv && had == iv) iv->OnKillFocus();
}

// --- Keyboard -------------------------------------------------------------------------------

void JuvView::DispatchKeyDown(int& key, bool& handled)
{
    JuvItemView* iv = GetItemView();
    // Keys reach nobody until SetFocused has named an owner. A focused item view gets them alone;
    // a focused view handles them first and passes on what it left unhandled. The key-up and
    // key-press methods below do not pass keys on.
    if (!focusedObject_) return;
    if (iv && focusedObject_ == iv) {
        iv->KeyDown(key, handled);
    } else if (focusedObject_ == this) {
        KeyDown(key, handled);
        if (!handled && iv) iv->KeyDown(key, handled);
    }
}

void JuvView::DispatchKeyUp(int& key, bool& handled)
{
    JuvItemView* iv = GetItemView();
    if (iv && focusedObject_ == iv) iv->KeyUp(key, handled);
    else if (focusedObject_ == this) KeyUp(key, handled);
}

void JuvView::DispatchKeyPress(int& key, bool& handled)
{
    JuvItemView* iv = GetItemView();
    if (iv && focusedObject_ == iv) iv->KeyPress(key, handled);
    else if (focusedObject_ == this) KeyPress(key, handled);
}

// --- Mouse routing --------------------------------------------------------------------------

void JuvView::DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    JuvItemView* iv = GetItemView();
    if (!container_ || !GetCollection() || !iv) return;
    iv->DoMouseDown(button, shift, x, y);
    // The item view sees the press first and can claim it by taking the capture; the view then
    // starts no selection, click or drag from it.
    if (captureOwner_ == iv) return;
    MouseDown(button, shift, x, y);
}

void JuvView::DispatchMouseMove(TShiftState shift, int x, int y)
{
    JuvItemView* iv = GetItemView();
    if (!container_ || !GetCollection() || !iv) return;
    if (!captureOwner_) CheckCursorPointer(x, y);
    // The owner is read again for the view below, because the item view may take or give up the
    // capture during this call.
    if (captureOwner_ == iv || !captureOwner_) iv->DoMouseMove(shift, x, y);
    if (captureOwner_ == this || !captureOwner_) {
        MouseMove(shift, x, y);
        // Compared and stored after MouseMove, which still needs the old hover_ to see whether the
        // mouse has changed items. A repeated event at the same point neither hides the hint nor
        // restarts its wait.
        if (TPoint{x, y} != hover_) {
            iv->DoHideHint();
            Restart(*hintStart_);
            hover_ = {x, y};
        }
    }
}

void JuvView::DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    JuvItemView* iv = GetItemView();
    if (!container_ || !GetCollection() || !iv) return;
    if (captureOwner_ == iv || !captureOwner_) iv->DoMouseUp(button, shift, x, y);
    if (captureOwner_ == this || !captureOwner_) MouseUp(button, shift, x, y);
    // MouseUp may just have released the capture, so the cursor, left alone during it, is brought
    // up to date here.
    if (!captureOwner_) CheckCursorPointer(x, y);
}

void JuvView::DispatchMouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    JuvItemView* iv = GetItemView();
    if (!iv) return;
    TRect rect;
    int index = -1;
    // The item view hears of a double click only on a drawn item, while the view gets it on empty
    // space as well.
    if (HitItem(x, y, rect, index)) iv->DoMouseDblClick(button, shift, x, y);
    if (captureOwner_ != iv) MouseDblClick(button, shift, x, y);
}

void JuvView::DispatchMouseEnter(int x, int y)
{
    if (JuvItemView* iv = GetItemView()) iv->MouseEnter(x, y);
}

void JuvView::DispatchMouseLeave()
{
    if (JuvItemView* iv = GetItemView()) iv->DoMouseLeave();
    MouseLeave();
}

int JuvView::GetCursorAt(int x, int y, bool& handled)
{
    handled = false;
    JuvItemView* iv = GetItemView();
    if (!container_ || !iv) return 0;
    int cursor = iv->GetCursorAt(x, y, handled);
    // Where the item view has no cursor to offer, the view's own applies inside the background;
    // outside it the item view's value stands. Both count as handled, so the host also gets its
    // cursor changed when the mouse leaves an item.
    if (!handled && JuvPointInRectStrict(backgroundRect_, {x, y})) cursor = Cursor;
    handled = true;
    return cursor;
}

void JuvView::CheckCursorPointer(int x, int y)
{
    if (!container_ || !GetItemView()) return;
    bool handled = false;
    const int cursor = GetCursorAt(x, y, handled);
    if (handled && cursor != container_->Host()->GetCursor()) container_->Host()->SetCursor(cursor);
}

// --- The view's own mouse handling ----------------------------------------------------------

void JuvView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Each press takes one capture and MouseUp gives one back, so holding two buttons keeps the
    // mouse until both are up.
    if (!SetCapture(this)) return;
    // Set afresh by a press. With Shift or Ctrl held, the release must not run the plain click
    // selection over what the press did.
    clickSuppressed_ = shift.Contains(ssShift) || shift.Contains(ssCtrl);
    gesture_.Press(button, shift, {x, y});
    // Pressing another button during an area selection finishes it, as releasing the dragging
    // button would.
    if (gesture_.AreaSelecting() && button != gesture_.DragButton()) EndAreaSelection();
    AfterMouseDown(button, shift, x, y);
}

void JuvView::AfterMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TRect rect;
    int index = -1;
    if (!HitItem(x, y, rect, index)) return;
    // The controller answers true when the press has already settled the selection, and the click
    // on release then leaves it alone.
    if (JuvRowsController(*selection_).Press(index, button, shift, Options.AllowSelectionClear)) clickSuppressed_ = true;
}

void JuvView::MouseMove(TShiftState shift, int x, int y)
{
    // hover_ still holds the previous point here, so a repaint is asked for only when the mouse
    // goes from one item to another, or on or off an item.
    if (Options.AllowActivatedItemState && !gesture_.AnyPressed() && HitIndex(hover_) != HitIndex({x, y}))
        Invalidate();
    if (gesture_.AreaSelecting()) {
        UpdateAreaSelection(x, y);
        return;
    }
    // Outside the visible area no drag begins, but an area selection already running is served
    // above and can scroll the content from there.
    if (!JuvPointInRect(visibleArea_, {x, y})) return;
    const int button = gesture_.MoveBeyondThreshold({x, y});
    if (button != kNoButton) MouseDrag(static_cast<TMouseButton>(button), shift, x, y);
}

void JuvView::MouseDrag(TMouseButton button, TShiftState, int x, int y)
{
    // A drag belongs to the place of the press, not to where the mouse passed the threshold. A
    // negative X means that the button is not held.
    const TPoint press = gesture_.PressPoint(button);
    if (press.X < 0) return;
    const int index = HitIndex(press);
    switch (JuvDragController::DecideDrag(button, Options.AllowDragDrop, index >= 0 && selection_->IsSelected(index),
                                          selection_->GetMultiSelect())) {
    case JuvDragController::dsDragDrop:
        // The release after a drag must not count as a click, which could change the selection
        // that was dragged.
        clickSuppressed_ = true;
        dragStart_ = press;
        container_->StartDrag();
        break;
    case JuvDragController::dsAreaSelection:
        StartAreaSelection(press.X, press.Y);
        // The area starts at the press and is stretched to the mouse at once, so the distance
        // covered before the threshold is included.
        UpdateAreaSelection(x, y);
        break;
    case JuvDragController::dsNothing:
        break;
    }
}

void JuvView::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // Comes before the click so that the area's items are selected first; StartAreaSelection has
    // already kept the click from changing them.
    if (gesture_.AreaSelecting() && gesture_.DragButton() == button) EndAreaSelection();
    // Only a button whose press was recorded gives a click; a release after a press elsewhere has
    // a negative X.
    if (button == mbLeft && gesture_.LeftPress().X >= 0) {
        MouseClick(button, shift, x, y);
    } else if (button == mbRight && gesture_.RightPress().X >= 0) {
        MouseClick(button, shift, x, y);
        // Opened after the click, so the menu finds the selection already updated.
        if (container_) container_->ShowContextMenu({x, y});
    }
    // Comes after the clicks because MouseClick still reads the press point.
    gesture_.Release(button);
    if (captureOwner_ == this) ReleaseCapture();
    Invalidate();
}

void JuvView::MouseClick(TMouseButton button, TShiftState shift, int x, int y)
{
    JuvItemView* iv = GetItemView();
    TRect rect;
    int index = -1;
    JuvItem* item = GetItemAt(x, y, rect, index);
    // A point inside an item's rectangle that fails its hit test counts as empty space and is
    // passed as -1.
    if (!clickSuppressed_ && iv) JuvRowsController(*selection_).Click(item && iv->ItemHitTest(x, y, rect, item) ? index : -1, Options.AllowSelectionClear);
    if (item && iv) {
        const TPoint press = gesture_.PressPoint(button);
        TRect pressRect;
        int pressIndex = -1;
        JuvItem* pressed = GetItemAt(press.X, press.Y, pressRect, pressIndex);
        // The item view gets a click only if press and release hit the same item. Pressing on one
        // item and letting go on another still runs OnClick below, but not this.
        if (pressed == item && iv->ItemHitTest(press.X, press.Y, pressRect, pressed)) iv->MouseClick(button, shift, x, y);
    }
    if (OnClick) OnClick(this, button, shift, x, y);
}

void JuvView::MouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnDblClick) OnDblClick(this, button, shift, x, y);
}

void JuvView::MouseLeave()
{
    if (Options.AllowActivatedItemState && !gesture_.AnyPressed() && HitIndex(hover_) >= 0)
        Invalidate();
    // The same "no position" mark that HitItem and IsItemActive test through a negative X.
    hover_ = {-1, -1};
}

// Gives the item only if the item view confirms the point. On a miss index is -1, even where
// GetItemAt found a rectangle, so callers can rely on index alone.
JuvItem* JuvView::HitItem(int x, int y, TRect& rect, int& index)
{
    index = -1;
    JuvItemView* iv = GetItemView();
    if (x < 0 || !iv || !GetCollection()) return nullptr;
    JuvItem* item = GetItemAt(x, y, rect, index);
    if (item && iv->ItemHitTest(x, y, rect, item)) return item;
    index = -1;
    return nullptr;
}

int JuvView::HitIndex(TPoint p)
{
    TRect rect;
    int index = -1;
    HitItem(p.X, p.Y, rect, index);
    return index;
}

// --- Area selection -------------------------------------------------------------------------

TPoint JuvView::ClampToVisibleArea(int x, int y) const
{
    // std::clamp needs an upper bound not below the lower one. If the area has shrunk to Left 10
    // and Right 5, the bound becomes 10 and the result is 10.
    return {std::clamp(x, visibleArea_.Left, std::max(visibleArea_.Left, visibleArea_.Right)),
            std::clamp(y, visibleArea_.Top, std::max(visibleArea_.Top, visibleArea_.Bottom))};
}

void JuvView::StartAreaSelection(int x, int y)
{
    // The capture is tried last, so it is taken only if an area really starts. It comes on top of
    // the one from MouseDown, and EndAreaSelection gives it back.
    if (gesture_.AreaSelecting() || !Options.AllowAreaSelection || !SetCapture(this)) return;
    clickSuppressed_ = true;
    gesture_.StartArea(ClampToVisibleArea(x, y));
    Invalidate();
}

void JuvView::UpdateAreaSelection(int x, int y)
{
    if (!gesture_.AreaSelecting()) return;
    // Gets the unclamped point, since a mouse outside the visible area has to be seen there; the
    // area itself is then held within it.
    UpdateAutoScrollState(x, y);
    gesture_.MoveArea(ClampToVisibleArea(x, y));
    Invalidate();
}

void JuvView::EndAreaSelection()
{
    if (!gesture_.AreaSelecting()) return;
    gesture_.EndArea();
    // Runs before ForgetArea, while the gesture still knows the area the items are chosen by.
    AreaSelectionSelectItems();
    gesture_.ForgetArea();
    StopAutoScroll();
    // Returns only the capture of the area; the one from the press lasts until MouseUp.
    ReleaseCapture();
    Invalidate();
}

// --- Item state -----------------------------------------------------------------------------

JuvStateFlags JuvView::GetItemState(int index, const TRect& itemRect)
{
    // Disabled stands alone: no focus, selection or highlight is shown with it.
    if (container_ && !container_->Host()->IsEnabled()) return jsDisabled;
    JuvStateFlags state = 0;
    if (index == selection_->GetFocusedItemIndex()) state |= jsFocused;
    state |= SelectedState(selection_->IsSelected(index), itemRect);
    if (Options.AllowActivatedItemState && IsItemActive(index, itemRect)) state |= jsActivated;
    // The item under a drop is lit with the same flag as the item under the mouse, even if
    // AllowActivatedItemState is off.
    if (DropFeedback == dfItem && dropTarget_.ItemIndex >= 0 && index == dropTarget_.ItemIndex) state |= jsActivated;
    return state;
}

JuvStateFlags JuvView::SelectedState(bool selected, const TRect& rect) const
{
    // The gesture has the last word, as it is given both the stored selection and the item's
    // rectangle.
    return gesture_.ShowsSelected(selected, rect) ? jsSelected : 0;
}

bool JuvView::IsItemActive(int index, const TRect& rect)
{
    JuvItemView* iv = GetItemView();
    JuvCollection* c = GetCollection();
    if (!container_ || !iv || !c || gesture_.AreaSelecting() || hover_.X < 0) return false;
    if (!JuvPointInRectStrict(rect, hover_)) return false;
    const TPoint left = gesture_.LeftPress();
    const TPoint right = gesture_.RightPress();
    // While a button is held, only the item it was pressed on can be active, so dragging across
    // other items does not light them up.
    if (left.X >= 0 && !JuvPointInRectStrict(rect, left)) return false;
    if (right.X >= 0 && !JuvPointInRectStrict(rect, right)) return false;
    return iv->ItemHitTest(hover_.X, hover_.Y, rect, c->GetItem(index));
}

// --- Hints and idle -------------------------------------------------------------------------

void JuvView::ShowHint(int x, int y, const std::string& text)
{
    if (container_) container_->Host()->ShowHint({x, y}, text);
}

void JuvView::HideHint()
{
    // Both timers stop, so a hint still waiting does not appear after this call.
    hintStart_->Stop();
    hintShow_->Stop();
    if (container_) container_->Host()->HideHint();
}

void JuvView::OnHintStartTick()
{
    // The timer ticks several times during the pause; until it is over, a tick does nothing.
    if (!container_ || hintStart_->GetTime() < container_->Host()->HintPause()) return;
    hintStart_->Stop();
    // The mouse is asked for now, since the pause may have ended away from the point that started
    // it.
    const TPoint at = container_->Host()->MousePos();
    DispatchShowHint(at.X, at.Y);
    Restart(*hintShow_);
}

void JuvView::DispatchShowHint(int x, int y)
{
    if (JuvItemView* iv = GetItemView()) iv->DoShowHint(x, y);
}

void JuvView::OnHintShowTick()
{
    if (!container_ || hintShow_->GetTime() < container_->Host()->HintHidePause()) return;
    // Goes through the item view so that its own way of hiding runs; the base version comes back
    // to HideHint, which stops this timer.
    if (JuvItemView* iv = GetItemView()) iv->DoHideHint();
    else HideHint();
}

void JuvView::SetIdleInterval(int ms)
{
    // Zero is allowed and makes the view idle at the first tick; negative values are ignored.
    if (ms >= 0) idleInterval_ = ms;
}

void JuvView::ResetIdle()
{
    // Called on scrolling, on refreshes that ask for it and when a container is linked.
    idle_ = false;
    Restart(*idleAnim_);
    if (container_) container_->OnViewIdleReset();
}

void JuvView::OnIdleTick()
{
    if (idleAnim_->GetTime() < idleInterval_) return;
    // Stopped before the events run, so a handler that calls ResetIdle starts a new wait that is
    // not cut off here.
    idleAnim_->Stop();
    idle_ = true;
    if (container_) container_->OnViewIdle();
    if (OnIdle) OnIdle(this);
}
