/*
 * Connects mouse, keyboard and hint input with the occurrences of a grouped collection and with an
 * optional header view. A press or click is resolved to an occurrence by the derived view's
 * GetItemAtGrouped, confirmed by the item view's hit test, and passed to a controller that changes
 * the grouped selection. The Dispatch methods decide whether the header view, the base view or
 * both get an event, going by mouse capture, keyboard focus and, for hints, the point.
 * ClickSuppressed carries a decision from the press to the click that follows it.
 */
#include "itemview/grouped/JuvGroupedView.h"


#include "itemview/draw/JuvRects.h"
#include "itemview/grouped/JuvGroupHeaderView.h"
#include "itemview/model/JuvGroup.h"
#include "itemview/model/JuvGroupedCollection.h"
#include "itemview/model/JuvGroups.h"
#include "itemview/model/JuvSelectedItemsGrouped.h"
#include "itemview/view/JuvContainer.h"
#include "itemview/view/JuvItemView.h"
#include "itemview/view/JuvViewHost.h"

namespace {

// Hover and press points with a negative coordinate count as absent; (0, 0) is a real point.
bool Present(TPoint p)
{
    return p.X >= 0 && p.Y >= 0;
}

} // namespace

JuvGroupedView::JuvGroupedView(TComponent* owner) : JuvView(owner)
{
    // The base view's selection is replaced by a grouped one. GetSelectedItemsGrouped casts to
    // that type, and without it the selection and item state code here would do nothing.
    ReplaceSelectedItems(std::make_unique<JuvSelectedItemsGrouped>(static_cast<JuvViewInterface*>(this)));
}

JuvGroupedView::~JuvGroupedView()
{
    // Unlinks the header view, which would otherwise keep a pointer to a destroyed view.
    SetGroupHeaderView(nullptr);
}

JuvGroupedCollection* JuvGroupedView::GetGroupedCollection() const
{
    // Gives null for no collection and for one that is not grouped, so callers have to test the
    // result.
    return dynamic_cast<JuvGroupedCollection*>(GetCollection());
}

JuvSelectedItemsGrouped* JuvGroupedView::GetSelectedItemsGrouped() const
{
    return dynamic_cast<JuvSelectedItemsGrouped*>(GetSelectedItems());
}

JuvItem* JuvGroupedView::ItemOf(JuvGroupedItemInfo info) const
{
    JuvGroupedCollection* c = GetGroupedCollection();
    if (!c || info.ItemIndex < 0) return nullptr;
    return c->GetItem(c->TranslateIndexToGlobal(info));
}

void JuvGroupedView::SetGroupHeaderView(JuvGroupHeaderView* headerView)
{
    if (headerView == header_) return;
    JuvGroupHeaderView* old = header_;
    // Both sides call each other when the link changes. With header_ cleared first, the old
    // header's call back to SetGroupHeaderView(nullptr) finds nothing to change and returns.
    header_ = nullptr;
    if (old) old->SetView(nullptr);
    header_ = headerView;
    if (header_) {
        // header_ is already set, so the call coming back from SetView stops at the first test. A
        // header taken from another view is released there by SetView.
        header_->SetView(this);
        // A header joining late receives the current skin here; later changes reach it through the
        // skin setters below.
        header_->SetSkinData(GetContainer() ? GetContainer()->GetSkinData() : nullptr);
        header_->SetSkinDataName(GetSkinDataName());
    }
}

bool JuvGroupedView::GroupHitTest(int x, int y, JuvGroup*, const TRect& rect)
{
    return JuvPointInRect(rect, {x, y});
}

int JuvGroupedView::FindGroupIndex(int from, int step)
{
    JuvGroupedCollection* c = GetGroupedCollection();
    if (!c || !c->GetGroups()) return -1;
    JuvGroups* groups = c->GetGroups();
    // The search starts beside from, so from itself is not returned, and -1 with a step of 1
    // begins at group 0. If group 1 is closed, group 2 empty and group 3 open with items, the next
    // one after 0 is 3.
    for (int i = from + step; i >= 0 && i < groups->GetCount(); i += step) {
        JuvGroup* g = groups->GetItem(i);
        if (g->GetVisible() && g->GetExpanded() && g->GetItemsCount() > 0) return i;
    }
    return -1;
}

int JuvGroupedView::FindPrevGroupIndex(int i)
{
    return FindGroupIndex(i, -1);
}

int JuvGroupedView::FindNextGroupIndex(int i)
{
    return FindGroupIndex(i, 1);
}

// --- Hover and state ------------------------------------------------------------------------

JuvGroupedItemInfo JuvGroupedView::GetActiveItemIndexGrouped(TRect* rect)
{
    JuvItemView* iv = GetItemView();
    if (!GetContainer() || !iv || !GetCollection()) return {};
    const TPoint hover = HoverPoint();
    // While either button is held, no item is reported as active. IsItemActiveGrouped is less
    // strict: it allows a press that began inside the same rectangle.
    if (!Present(hover) || Present(LeftPressPoint()) || Present(RightPressPoint())) return {};
    TRect r;
    const JuvGroupedItemInfo info = GetItemAtGrouped(hover.X, hover.Y, &r);
    // Written before the hit test, so a filled rectangle does not mean that an item is active; go
    // by the returned occurrence.
    if (rect) *rect = r;
    if (info.IsValid() && iv->ItemHitTest(hover.X, hover.Y, r, ItemOf(info))) return info;
    return {};
}

bool JuvGroupedView::IsItemActiveGrouped(JuvGroupedItemInfo info, const TRect& rect)
{
    JuvItemView* iv = GetItemView();
    const TPoint hover = HoverPoint();
    if (!GetContainer() || !iv || !GetCollection() || IsAreaSelecting() || !Present(hover)) return false;
    if (!JuvPointInRectStrict(rect, hover)) return false;
    // Dragging from one row onto another does not light up the second: a held button must have
    // gone down inside this rectangle.
    if (Present(LeftPressPoint()) && !JuvPointInRectStrict(rect, LeftPressPoint())) return false;
    if (Present(RightPressPoint()) && !JuvPointInRectStrict(rect, RightPressPoint())) return false;
    return info.IsValid() && iv->ItemHitTest(hover.X, hover.Y, rect, ItemOf(info));
}

JuvStateFlags JuvGroupedView::GetItemStateGrouped(JuvGroupedItemInfo info, const TRect& rect)
{
    JuvSelectedItemsGrouped* sel = GetSelectedItemsGrouped();
    if (!sel) return 0;
    // A disabled window replaces the other flags, so a selected or focused item is then drawn as
    // plainly disabled.
    if (GetContainer() && !GetContainer()->Host()->IsEnabled()) return jsDisabled;
    JuvStateFlags state = 0;
    // Compares occurrences, so an item shown in two groups has the focus mark in just one of them.
    if (info == sel->GetFocusedItemGrouped()) state |= jsFocused;
    state |= SelectedState(sel->IsSelected(info), rect);
    if (Options.AllowActivatedItemState && IsItemActiveGrouped(info, rect)) state |= jsActivated;
    return state;
}

void JuvGroupedView::MakeFocusedVisible(JuvEventDescription* desc)
{
    auto* d = dynamic_cast<JuvSelectionChangeEventDescGrouped*>(desc);
    // Other selection changes do not scroll, and neither does a focus change that leaves no item
    // focused.
    if (d && d->Kind == selFocus && d->Info.ItemIndex >= 0) MakeVisibleGrouped(d->Info, true);
}

// --- Selection by mouse ---------------------------------------------------------------------

void JuvGroupedView::AfterMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    JuvItemView* iv = GetItemView();
    JuvSelectedItemsGrouped* sel = GetSelectedItemsGrouped();
    if (!iv || !sel) return;
    TRect r;
    if (header_) {
        // A press on a header suppresses the coming click; otherwise MouseClick would find no item
        // there and report a click on empty space to the controller.
        if (JuvGroup* g = GetGroupAt(x, y, true, r)) SetClickSuppressed(header_->GroupHitTest(x, y, g, r));
    }
    TRect rect;
    const JuvGroupedItemInfo info = GetItemAtGrouped(x, y, &rect);
    if (!info.IsValid() || !iv->ItemHitTest(x, y, rect, ItemOf(info))) return;
    // When Press returns true, the click must not be handled a second time by the controller.
    if (Controller(*sel).Press(info, button, shift, Options.AllowSelectionClear)) SetClickSuppressed(true);
}

void JuvGroupedView::MouseClick(TMouseButton button, TShiftState shift, int x, int y)
{
    JuvSelectedItemsGrouped* sel = GetSelectedItemsGrouped();
    if (!sel) return;
    JuvItemView* iv = GetItemView();
    TRect rect;
    const JuvGroupedItemInfo info = GetItemAtGrouped(x, y, &rect);
    if (!ClickSuppressed() && iv) {
        const bool hit = info.IsValid() && iv->ItemHitTest(x, y, rect, ItemOf(info));
        // A miss is passed on as a default occurrence, together with the option that says whether
        // the selection may be cleared.
        Controller(*sel).Click(hit ? info : JuvGroupedItemInfo(), Options.AllowSelectionClear);
    }
    if (info.IsValid() && iv) {
        const TPoint press = button == mbLeft ? LeftPressPoint() : RightPressPoint();
        TRect pressRect;
        const JuvGroupedItemInfo pressed = GetItemAtGrouped(press.X, press.Y, &pressRect);
        // The item view gets the click if press and release hit the same occurrence: pressing on
        // row 3 and releasing on row 5 does not reach it. OnClick below is raised in both cases.
        if (pressed == info && iv->ItemHitTest(press.X, press.Y, pressRect, ItemOf(pressed))) iv->MouseClick(button, shift, x, y);
    }
    if (OnClick) OnClick(this, button, shift, x, y);
}

// --- Keyboard selection ----------------------------------------------------------------------

TShiftState JuvGroupedView::CurrentKeys() const
{
    return GetContainer() ? GetContainer()->Host()->KeyShift() : TShiftState();
}

JuvGroupedController JuvGroupedView::Controller(JuvSelectedItemsGrouped& selection) const
{
    JuvGroupedCollection* c = GetGroupedCollection();
    // A controller is built for each call and refers to the given selection, so it must not
    // outlive it. Without a grouped collection its groups are null.
    return {selection, c ? c->GetGroups() : nullptr};
}

void JuvGroupedView::ItemShiftSelectionGrouped(JuvGroupedItemInfo info)
{
    JuvSelectedItemsGrouped* sel = GetSelectedItemsGrouped();
    if (GetGroupedCollection() && sel) Controller(*sel).ShiftSelect(info);
}

// --- Routing to the header view -------------------------------------------------------------

bool JuvGroupedView::HeaderHasCapture() const
{
    return header_ && CaptureOwner() == header_;
}

int JuvGroupedView::GetCursorAt(int x, int y, bool& handled)
{
    handled = false;
    if (!GetContainer() || !GetItemView()) return 0;
    if (header_) {
        // The header view is asked first, and its answer stands if it sets handled.
        const int cursor = header_->GetCursorAt(x, y, handled);
        if (handled) return cursor;
    }
    return JuvView::GetCursorAt(x, y, handled);
}

void JuvGroupedView::SetSkinData(TspSkinData* skinData)
{
    if (header_) header_->SetSkinData(skinData);
    JuvView::SetSkinData(skinData);
}

void JuvGroupedView::SetSkinDataName(const std::string& name)
{
    if (header_) header_->SetSkinDataName(name);
    JuvView::SetSkinDataName(name);
}

void JuvGroupedView::ChangeSkinData()
{
    JuvView::ChangeSkinData();
    if (header_) header_->ChangeSkinData();
}

void JuvGroupedView::DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (header_) {
        header_->DoMouseDown(button, shift, x, y);
        // The header sees the press first, wherever it lands. If it takes the capture, the base
        // view does not get the press and no row is selected.
        if (HeaderHasCapture()) return;
    }
    JuvView::DispatchMouseDown(button, shift, x, y);
}

void JuvGroupedView::DispatchMouseMove(TShiftState shift, int x, int y)
{
    // With no capture, both the header and the base view follow the mouse. Once something else
    // holds the capture, the header is left out.
    if (header_ && (!CaptureOwner() || HeaderHasCapture())) {
        header_->DoMouseMove(shift, x, y);
        if (HeaderHasCapture()) return;
    }
    JuvView::DispatchMouseMove(shift, x, y);
}

void JuvGroupedView::DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (header_ && (!CaptureOwner() || HeaderHasCapture())) {
        // Read before the call: if DoMouseUp gives up the capture, a test made afterwards would
        // let the release through to the rows.
        const bool hadCapture = HeaderHasCapture();
        header_->DoMouseUp(button, shift, x, y);
        if (hadCapture) return;
    }
    JuvView::DispatchMouseUp(button, shift, x, y);
}

void JuvGroupedView::DispatchMouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (header_) {
        header_->DoMouseDblClick(button, shift, x, y);
        if (HeaderHasCapture()) return;
    }
    JuvItemView* iv = GetItemView();
    if (!iv) return;
    TRect rect;
    const JuvGroupedItemInfo info = GetItemAtGrouped(x, y, &rect);
    if (info.IsValid() && iv->ItemHitTest(x, y, rect, ItemOf(info))) iv->DoMouseDblClick(button, shift, x, y);
    // OnDblClick is also raised off the items, but not while the item view holds the capture.
    if (CaptureOwner() != iv && OnDblClick) OnDblClick(this, button, shift, x, y);
}

void JuvGroupedView::DispatchMouseEnter(int x, int y)
{
    if (header_) header_->MouseEnter(x, y);
    JuvView::DispatchMouseEnter(x, y);
}

void JuvGroupedView::DispatchMouseLeave()
{
    if (header_) header_->DoMouseLeave();
    JuvView::DispatchMouseLeave();
}

void JuvGroupedView::DispatchShowHint(int x, int y)
{
    if (!GetCollection() || !GetItemView()) return;
    TRect r;
    if (header_ && GetGroupAt(x, y, true, r)) header_->DoShowHint(x, y);
    else JuvView::DispatchShowHint(x, y);
}

void JuvGroupedView::DispatchKeyDown(int& key, bool& handled)
{
    // A focused header gets the key exclusively. Otherwise the rows come first and the header is
    // offered what they left unhandled.
    if (header_ && FocusedObject() == header_) {
        header_->KeyDown(key, handled);
        return;
    }
    JuvView::DispatchKeyDown(key, handled);
    if (!handled && header_) header_->KeyDown(key, handled);
}

void JuvGroupedView::DispatchKeyUp(int& key, bool& handled)
{
    if (header_ && FocusedObject() == header_) header_->KeyUp(key, handled);
    else JuvView::DispatchKeyUp(key, handled);
}

void JuvGroupedView::DispatchKeyPress(int& key, bool& handled)
{
    if (header_ && FocusedObject() == header_) header_->KeyPress(key, handled);
    else JuvView::DispatchKeyPress(key, handled);
}

void JuvGroupedView::DispatchKillFocus()
{
    // Only the side that holds the focus is told that it is lost.
    if (header_ && FocusedObject() == header_) header_->OnKillFocus();
    else JuvView::DispatchKillFocus();
}
