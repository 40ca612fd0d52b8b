/*
 * Lays out, paints, hit-tests and scrolls a vertical stack of equal-height rows, either flat or
 * under group headers, with an optional column header strip on top. Rows are positioned in content
 * coordinates: adding the origin of the items rectangle and subtracting the scroll offset gives
 * client coordinates, and hit tests go the other way. Positions come from layouters built from the
 * current metrics for each request, and showInGroups_ picks the flat or the grouped path. Mouse
 * input is first routed between header and rows. Selection and navigation keys go to controllers,
 * whose scroll requests come back through ApplyScrollRequest.
 */
#include "itemview/stack/JuvStackView.h"

#include "itemview/controller/JuvHeaderRouter.h"
#include "itemview/controller/JuvRowsController.h"
#include "itemview/controller/JuvStackGroupedLayouter.h"
#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/draw/JuvInvalidateInfo.h"
#include "itemview/draw/JuvRects.h"
#include "itemview/grouped/JuvGroupHeaderView.h"
#include "itemview/model/JuvCollection.h"
#include "itemview/model/JuvGroup.h"
#include "itemview/model/JuvGroupedCollection.h"
#include "itemview/model/JuvGroups.h"
#include "itemview/model/JuvSelectedItemsGrouped.h"
#include "itemview/model/JuvSelectedItems.h"
#include "itemview/stack/JuvColumns.h"
#include "itemview/view/JuvContainer.h"
#include "itemview/view/JuvItemView.h"
#include "itemview/view/JuvScrollBarModel.h"
#include "itemview/view/JuvViewHost.h"

#include <algorithm>

JuvStackView::JuvStackView(TComponent* owner) : JuvGroupedView(owner) {}

JuvStackView::~JuvStackView() = default;

// --- Properties ------------------------------------------------------------------------------

template <typename T> void JuvStackView::ChangeLayout(T& field, T value)
{
    // An equal value leaves before the update bracket opens, so setting a property again costs no
    // relayout. Otherwise the field is written before the viewport is invalidated, and both happen
    // inside the bracket, so whatever runs at EndUpdate sees the new value.
    if (field == value) return;
    BeginUpdate();
    field = value;
    InvalidateViewportParams();
    EndUpdate();
}

void JuvStackView::ChangeLayoutAtLeast(int& field, int value, int least)
{
    // A value under the minimum is dropped, not clamped: SetItemHeight(0) leaves the height as it
    // was instead of making it 1.
    if (value >= least) ChangeLayout(field, value);
}

void JuvStackView::SetUseColumns(bool on) { ChangeLayout(useColumns_, on); }
void JuvStackView::SetShowColumnHeader(bool on) { ChangeLayout(showColumnHeader_, on); }
void JuvStackView::SetShowInGroups(bool on) { ChangeLayout(showInGroups_, on); }
void JuvStackView::SetAutoItemWidth(bool on) { ChangeLayout(autoItemWidth_, on); }
void JuvStackView::SetAutoItemWidthByColumns(bool on) { ChangeLayout(autoItemWidthByColumns_, on); }

void JuvStackView::SetColumnHeaderHeight(int h) { ChangeLayoutAtLeast(columnHeaderHeight_, h, 1); }
void JuvStackView::SetLineSpacing(int s) { ChangeLayoutAtLeast(lineSpacing_, s, 0); }
void JuvStackView::SetItemHeight(int h) { ChangeLayoutAtLeast(itemHeight_, h, 1); }
void JuvStackView::SetItemWidth(int w) { ChangeLayoutAtLeast(itemWidth_, w, 1); }
// Zero is allowed for the group header height and for the spacings. With a header height of 0,
// DrawItemsGrouped paints no group headers.
void JuvStackView::SetGroupHeaderHeight(int h) { ChangeLayoutAtLeast(groupHeaderHeight_, h, 0); }
void JuvStackView::SetGroupBeforeSpacing(int s) { ChangeLayoutAtLeast(groupBeforeSpacing_, s, 0); }
void JuvStackView::SetGroupAfterSpacing(int s) { ChangeLayoutAtLeast(groupAfterSpacing_, s, 0); }

JuvColumns* JuvStackView::GetColumns()
{
    // The columns are built on first use and take over the skin data and name the view holds at
    // that moment. The setters below can therefore skip columns that do not exist yet without
    // losing a change.
    if (!columns_) {
        columns_ = std::make_unique<JuvColumns>(this);
        columns_->Painter().SetSkinData(GetSkinData());
        columns_->Painter().SetSkinDataName(GetSkinDataName());
    }
    return columns_.get();
}

void JuvStackView::SetSkinData(TspSkinData* skinData)
{
    if (columns_) columns_->Painter().SetSkinData(skinData);
    JuvGroupedView::SetSkinData(skinData);
}

void JuvStackView::SetSkinDataName(const std::string& name)
{
    if (columns_) columns_->Painter().SetSkinDataName(name);
    JuvGroupedView::SetSkinDataName(name);
}

void JuvStackView::ChangeSkinData()
{
    JuvGroupedView::ChangeSkinData();
    if (columns_) columns_->Painter().ChangeSkinData();
}

int JuvStackView::GetColumnsWidth()
{
    return GetColumns()->GetVisibleWidth();
}

int JuvStackView::GetColumnOffset(int index)
{
    // Returns the client x of a column's left edge: a column at position 120, with items starting
    // at 10 and a horizontal scroll of 50, lies at 80. A bad index gives 0, which is also a
    // possible real offset, so callers that must tell them apart have to check the index
    // themselves.
    JuvColumns* c = GetColumns();
    if (index < 0 || index >= c->GetCount()) return 0;
    return c->GetColumnPosition(index) + VisibleItemsRect().Left - ScrollOffsetX();
}

int JuvStackView::GetItemWidth()
{
    // The rectangle is computed afresh because ComputeItemsBound asks for this width too, and a
    // stored rectangle could still describe the layout before the change. The computation also
    // refreshes the header area of existing columns.
    const int available = ComputeVisibleItemsRect().Width();
    if (useColumns_) {
        const int cw = GetColumnsWidth();
        // With 500 pixels available, columns totalling 700 give rows of 700. Columns totalling 300
        // give 500, so rows fill the view, unless autoItemWidthByColumns_ holds them to 300.
        return cw > available || autoItemWidthByColumns_ ? cw : available;
    }
    return autoItemWidth_ ? available : itemWidth_;
}

JuvStackLayouter JuvStackView::Rows() const
{
    // Without a collection the layouter simply has zero rows, so callers need no separate null
    // case for the geometry.
    JuvCollection* c = GetCollection();
    return {c ? c->GetCount() : 0, itemHeight_, lineSpacing_};
}

// --- Layout ----------------------------------------------------------------------------------

TRect JuvStackView::ComputeHeaderArea()
{
    JuvContainer* c = GetContainer();
    // A hidden header or a missing container gives an empty area. Otherwise the strip stops short
    // of a visible vertical scroll bar: a client width of 400 and a bar of 17 give a right edge of
    // 383. Horizontal scrolling is not part of this rectangle; DrawAfterItems applies it when
    // painting.
    if (!c || !HeaderShown()) return {};
    int right = c->Host()->ClientRect().Width();
    if (c->VerticalScrollBar().Visible) right -= c->Host()->ScrollBarExtent();
    return {0, 0, right, columnHeaderHeight_};
}

TRect JuvStackView::ComputeBackgroundRect()
{
    JuvContainer* c = GetContainer();
    // Every relayout passes here first, so the header strip follows the scroll bars.
    if (columns_) columns_->SetHeaderArea(ComputeHeaderArea());
    // This test comes after the columns have been updated, so a view without a container still
    // resets their header area to empty.
    if (!c) return {};
    const TRect client = c->Host()->ClientRect();
    TRect r{0, 0, client.Width(), client.Height()};
    if (HeaderShown()) r.Top = ComputeHeaderArea().Bottom;
    if (c->HorizontalScrollBar().Visible) r.Bottom -= c->Host()->ScrollBarExtent();
    if (c->VerticalScrollBar().Visible) r.Right -= c->Host()->ScrollBarExtent();
    return r;
}

TRect JuvStackView::ComputeVisibleArea()
{
    return ComputeBackgroundRect();
}

TRect JuvStackView::ComputeVisibleItemsRect()
{
    if (!GetContainer()) return {};
    const TRect va = ComputeVisibleArea();
    TRect r;
    // Offsets larger than the area collapse the rectangle instead of inverting it. With an area
    // from 0 to 5, a left offset of 8 puts Left at 5; a right offset of 2 no longer fits in the
    // remaining 0, so Right becomes 5 as well and the width is 0.
    r.Left = va.Width() < ItemsOffsets.Left ? va.Right : va.Left + ItemsOffsets.Left;
    r.Right = va.Right - r.Left >= ItemsOffsets.Right ? va.Right - ItemsOffsets.Right : r.Left;
    r.Top = va.Height() < ItemsOffsets.Top ? va.Bottom : va.Top + ItemsOffsets.Top;
    r.Bottom = va.Bottom - r.Top >= ItemsOffsets.Bottom ? va.Bottom - ItemsOffsets.Bottom : r.Top;
    return r;
}

TSize JuvStackView::ComputeItemsBound()
{
    JuvCollection* c = GetCollection();
    if (!GetContainer() || !c) return {0, 0};
    if (showInGroups_) return ComputeItemsBoundGrouped();
    // An empty list has no bound at all; otherwise the item offsets alone would count as content
    // to scroll.
    if (c->GetCount() == 0) return {0, 0};
    // A million rows of a tall item view still fit the scroll range as a clamp.
    const long long h = Rows().Height() + ItemsOffsets.Top + ItemsOffsets.Bottom;
    return {GetItemWidth() + ItemsOffsets.Left, static_cast<int>(std::min<long long>(h, 0x7FFFFFFF))};
}

// --- Hit tests -------------------------------------------------------------------------------

JuvItem* JuvStackView::GetItemAt(int x, int y, TRect& rect, int& index)
{
    // The index is reset before the first exit, so a miss always reports -1. The rectangle is
    // written only when a row is found and otherwise keeps what the caller put there.
    index = -1;
    JuvCollection* c = GetCollection();
    if (!c || !JuvPointInRectStrict(VisibleArea(), {x, y})) return nullptr;
    if (showInGroups_) {
        const JuvGroupedItemInfo info = GetItemAtGrouped(x, y, &rect);
        JuvItem* item = ItemOf(info);
        // The group position is translated back to a collection index, so callers get the same
        // kind of index in both modes.
        if (item) index = GetGroupedCollection()->TranslateIndexToGlobal(info);
        return item;
    }
    const TRect& ir = VisibleItemsRect();
    // Client to content coordinates: with a scroll offset of 200 and rows starting at client y 30,
    // a point at y 130 lies at content y 300.
    const int cx = x + ScrollOffsetX() - ir.Left;
    const int cy = y + ScrollOffsetY() - ir.Top;
    // Right and bottom edges are outside, as in the painted row: the gap below a row hits nothing.
    if (cx < 0 || cx >= GetItemWidth()) return nullptr;
    const int row = Rows().RowAt(cy);
    if (row < 0) return nullptr;
    index = row;
    rect = GetItemRect(row);
    return c->GetItem(row);
}

bool JuvStackView::CanMoveItems()
{
    return !showInGroups_ && JuvGroupedView::CanMoveItems();
}

JuvDropPosition JuvStackView::GetDropPosition(int x, int y)
{
    if (!showInGroups_) return JuvGroupedView::GetDropPosition(x, y);
    JuvDropPosition pos;
    TRect rect;
    int index = -1;
    JuvItem* item = GetItemAt(x, y, rect, index);
    // In grouped mode only the item index is filled in, and only if the item view accepts the
    // point as part of the item. On a miss the position keeps its default values.
    if (item && GetItemView() && GetItemView()->ItemHitTest(x, y, rect, item)) pos.ItemIndex = index;
    return pos;
}

TRect JuvStackView::GetItemRect(int index)
{
    // A flat index has no rectangle in grouped mode; GetItemRectGrouped takes the group and row
    // instead. In flat mode the height is itemHeight_ alone, so line spacing stays outside the
    // rectangle.
    if (showInGroups_) return {};
    const TRect& ir = VisibleItemsRect();
    const int left = ir.Left - ScrollOffsetX();
    const int top = GetItemPosition(index) + ir.Top - ScrollOffsetY();
    return {left, top, left + GetItemWidth(), top + itemHeight_};
}

// --- Painting --------------------------------------------------------------------------------

void JuvStackView::DrawItems(JuvDrawDescriptor* desc)
{
    JuvCollection* c = GetCollection();
    JuvItemView* iv = GetItemView();
    if (!GetContainer() || !c || !iv) return;
    if (showInGroups_) {
        // Invalidate info of this type asks for a single row. If it no longer resolves to an item,
        // nothing is painted. Single-row repaints leave drawn_ alone, so it keeps counting the
        // rows of the last full pass.
        auto* one = dynamic_cast<JuvInvalidateInfoItemGrouped*>(desc->GetInvalidateInfo());
        JuvItem* item = one ? ItemOf(one->Info) : nullptr;
        if (item) {
            const TRect r = GetItemRectGrouped(one->Info);
            iv->DrawItemIn(item, desc, r, GetItemStateGrouped(one->Info, r));
        } else if (!one) {
            drawn_ = 0;
            DrawItemsGrouped(desc, gdmItems);
        }
        return;
    }
    auto paint = [&](int i) {
        const TRect r = GetItemRect(i);
        iv->DrawItemIn(c->GetItem(i), desc, r, GetItemState(i, r));
    };
    if (auto* one = dynamic_cast<JuvInvalidateInfoItem*>(desc->GetInvalidateInfo())) {
        if (one->ItemIndex >= 0 && one->ItemIndex < c->GetCount()) paint(one->ItemIndex);
        return;
    }
    drawn_ = 0;
    // The top offset is subtracted because rows scrolled into the margin above the items rectangle
    // are still visible. With a scroll offset of 100 and a top offset of 8, painting starts at the
    // row reaching content y 92.
    for (int i = Rows().FirstRowFrom(ScrollOffsetY() - ItemsOffsets.Top); i < c->GetCount(); ++i) {
        // A row whose top is exactly on the bottom edge shows nothing, hence the inclusive test.
        // Stopping here ties the painting cost to the visible rows, not to the size of the
        // collection.
        if (GetItemPosition(i) + VisibleItemsRect().Top - ScrollOffsetY() >= VisibleArea().Bottom) break;
        paint(i);
        ++drawn_;
    }
}

void JuvStackView::DrawAfterItems(JuvDrawDescriptor* desc)
{
    if (!GetContainer() || !GetCollection() || !GetItemView()) return;
    // Headers go over the rows.
    if (showInGroups_) DrawItemsGrouped(desc, gdmHeaders);
    JuvGroupedView::DrawAfterItems(desc);
    if (!HeaderShown()) return;
    const TRect area = ComputeHeaderArea();
    // The draw rectangle is overwritten in place below, so the descriptor's state is saved first
    // and restored once the header is drawn.
    desc->PushState();
    // The strip starts at the scrolled left edge and reaches at least to the right of the header
    // area, or further if the columns do. With a scroll of 50, an area ending at 383, columns of
    // 600 and a left offset of 10, it runs from -50 to 560.
    desc->GetDrawRect() = {area.Left - ScrollOffsetX(), area.Top,
                           std::max(area.Right, GetColumnsWidth() + ItemsOffsets.Left - ScrollOffsetX()), area.Bottom};
    GetColumns()->DrawHeader(desc);
    desc->PopState();
}

// --- Scrolling -------------------------------------------------------------------------------

void JuvStackView::MakeVisible(int index, bool smooth)
{
    // Inside an update bracket the viewport may still describe the old layout, so it is brought up
    // to date before the scroll bar and the row positions are read.
    if (IsUpdating()) UpdateViewportParams();
    JuvContainer* container = GetContainer();
    JuvCollection* c = GetCollection();
    if (!container || !c || index < 0 || index >= c->GetCount()) return;
    JuvScrollBarModel& bar = container->VerticalScrollBar();
    if (!bar.Visible) return;
    if (showInGroups_) {
        if (JuvGroupedCollection* g = GetGroupedCollection()) {
            const JuvGroupedItemInfo info = g->TranslateIndexToGroup(index, JuvGroupedItemInfo(-1, -1));
            if (info.IsValid()) MakeVisibleGrouped(info, smooth);
        }
        return;
    }
    // With scroll alignment the row is measured against the offset the rows are painted at, not
    // the bar's own position. The grouped version makes the same choice.
    const int p = Options.AllowScrollAlignment ? ScrollOffsetY() : bar.Position();
    const std::optional<int> target = Rows().MakeVisibleTarget(index, p, VisibleItemsRect().Height(), Options.AllowScrollAlignment);
    // No target means the row needs no scrolling, so the bar is left where it is.
    if (!target) return;
    if (smooth) bar.SetPosition(*target);
    else SetScrollsPosHard(*target, -1);
}

int JuvStackView::GetScrollIncrementSizeY(bool forward, int position)
{
    if (!GetContainer() || !GetCollection()) return 0;
    if (showInGroups_) return GetScrollIncrementSizeYGrouped(forward, position);
    // Steps land on row starts.
    return Rows().ScrollIncrement(forward, position);
}

void JuvStackView::MakeFocusedVisible(JuvEventDescription* desc)
{
    if (showInGroups_) JuvGroupedView::MakeFocusedVisible(desc);
    else JuvView::MakeFocusedVisible(desc);
}

// --- Mouse -----------------------------------------------------------------------------------

JuvHeaderRouter::JuvCapture JuvStackView::HeaderCapture() const
{
    if (!CaptureOwner()) return JuvHeaderRouter::hcFree;
    // columns_ is tested before the comparison because the columns may not exist yet; any capture
    // held then belongs to something else.
    return columns_ && CaptureOwner() == columns_.get() ? JuvHeaderRouter::hcColumns : JuvHeaderRouter::hcOther;
}

bool JuvStackView::InHeader(int x, int y)
{
    // A shown header creates the columns here, and a hidden one does not. The dispatchers that use
    // columns_ directly call this first, so the pointer is set by the time they need it; those
    // that do not call it go through GetColumns().
    return HeaderShown() && GetColumns()->PointInHeaderArea(x, y);
}

void JuvStackView::DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (JuvHeaderRouter::PressToHeader(HeaderShown(), InHeader(x, y))) columns_->MouseDown(button, shift, x, y);
    else JuvGroupedView::DispatchMouseDown(button, shift, x, y);
}

void JuvStackView::DispatchMouseMove(TShiftState shift, int x, int y)
{
    // The route is worked out once per move from the header's visibility, the capture and the
    // position. Its flags are tested one by one, so a single move can both leave the header and
    // reach the rows.
    const JuvHeaderRouter::JuvMoveRoute route = headerRouter_.Move(HeaderShown(), HeaderCapture(), InHeader(x, y));
    if (route.HeaderMove) columns_->MouseMove(shift, x, y);
    // MouseEnter alone does nothing in the base columns, so the same point is also sent as a move;
    // otherwise the header would not react until the pointer moved again.
    if (route.HeaderEnter) {
        columns_->MouseEnter(x, y);
        columns_->MouseMove(shift, x, y);
    }
    // The header is told of the leave before the rows receive the same move.
    if (route.HeaderLeave) columns_->MouseLeave();
    if (route.Rows) {
        JuvGroupedView::DispatchMouseMove(shift, x, y);
        return;
    }
    // The rows do not see this move, so the hint is hidden here, but only if the pointer has
    // really moved. A repeated move at the same point keeps it.
    if (HoverPoint().X != x || HoverPoint().Y != y) HideHint();
}

void JuvStackView::DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // Unlike a press, a release also depends on the capture, because a drag begun in the header
    // may end outside it.
    if (JuvHeaderRouter::ReleaseToHeader(HeaderShown(), HeaderCapture(), InHeader(x, y)))
        GetColumns()->MouseUp(button, shift, x, y);
    else JuvGroupedView::DispatchMouseUp(button, shift, x, y);
}

void JuvStackView::DispatchMouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (JuvHeaderRouter::PressToHeader(HeaderShown(), InHeader(x, y))) {
        const int divider = columns_->GetDividerColumn();
        if (divider != -1 && OnColumnFitSizeRequest) {
            JuvColumn* col = columns_->GetItem(divider);
            // The handler starts with the current width and changes it in place. Leaving it alone,
            // or answering zero or less, resizes nothing.
            int width = col->GetWidth();
            OnColumnFitSizeRequest(this, divider, width);
            if (width > 0 && width != col->GetWidth()) {
                col->SetWidth(width);
                // Resizing moves the divider away from a pointer that stays still. Growing a
                // column from 80 to 120 puts it 40 pixels further right, so a move at the same
                // point lets the header work out again what is under the pointer.
                columns_->MouseMove(shift, x, y);
            }
        }
        columns_->MouseDblClick();
        return;
    }
    JuvGroupedView::DispatchMouseDblClick(button, shift, x, y);
}

void JuvStackView::DispatchMouseEnter(int x, int y)
{
    if (JuvHeaderRouter::PressToHeader(HeaderShown(), InHeader(x, y))) columns_->MouseEnter(x, y);
    // Enter and leave reach the base class whether or not the header took them, unlike presses,
    // moves and releases, which go to one side or the other.
    JuvGroupedView::DispatchMouseEnter(x, y);
}

void JuvStackView::DispatchMouseLeave()
{
    // A leave carries no point, so the router's record of earlier moves decides whether the header
    // must be told.
    if (headerRouter_.LeaveToHeader(HeaderShown())) GetColumns()->MouseLeave();
    JuvGroupedView::DispatchMouseLeave();
}

void JuvStackView::DispatchShowHint(int x, int y)
{
    if (headerRouter_.HintToHeader(HeaderShown())) GetColumns()->DoShowHint(x, y);
    else JuvGroupedView::DispatchShowHint(x, y);
}

void JuvStackView::AfterMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    JuvSelectedItems* sel = GetSelectedItems();
    // With multiple selection on, a Shift press is settled here in both modes and never reaches
    // the base class, even when it hits no row. The item view can also refuse a point inside the
    // row's rectangle.
    if (shift.Contains(ssShift) && sel && sel->GetMultiSelect() && showInGroups_) {
        TRect rect;
        const JuvGroupedItemInfo info = GetItemAtGrouped(x, y, &rect);
        JuvSelectedItemsGrouped* grouped = GetSelectedItemsGrouped();
        if (grouped && info.IsValid() && GetItemView() && GetItemView()->ItemHitTest(x, y, rect, ItemOf(info)))
            Controller(*grouped).ShiftClick(info);
        return;
    }
    if (shift.Contains(ssShift) && sel && sel->GetMultiSelect()) {
        TRect rect;
        int index = -1;
        JuvItem* item = GetItemAt(x, y, rect, index);
        if (item && GetItemView() && GetItemView()->ItemHitTest(x, y, rect, item)) JuvRowsController(*sel, Rows()).ShiftClick(index);
        return;
    }
    if (showInGroups_) JuvGroupedView::AfterMouseDown(button, shift, x, y);
    else JuvView::AfterMouseDown(button, shift, x, y);
}

void JuvStackView::MouseClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (showInGroups_) JuvGroupedView::MouseClick(button, shift, x, y);
    else JuvView::MouseClick(button, shift, x, y);
}

void JuvStackView::ItemShiftSelectionSimple(int index)
{
    if (JuvSelectedItems* sel = GetSelectedItems()) JuvRowsController(*sel, Rows()).ShiftSelect(index);
}

void JuvStackView::AreaSelectionSelectItems()
{
    JuvSelectedItems* sel = GetSelectedItems();
    JuvCollection* c = GetCollection();
    if (!sel || !c) return;
    if (showInGroups_) {
        AreaSelectionSelectItemsGrouped();
        return;
    }
    const TRect a = ComputeAreaSelectionBound();
    const TRect& ir = VisibleItemsRect();
    const int left = a.Left - ir.Left;
    const int right = a.Right - ir.Left;
    const int top = a.Top + ScrollOffsetY() - ir.Top;
    const int bottom = a.Bottom + ScrollOffsetY() - ir.Top;
    const bool missed = right < 0 || bottom < 0 || left > GetItemWidth();
    // A band that misses the rows becomes the empty range 0 to -1 and is still passed to
    // SelectBand instead of returning early, so the controller also learns when a drag has left
    // the rows again.
    const auto [first, last] = missed ? std::pair(0, -1) : Rows().RowsInBand(top, bottom);
    JuvRowsController(*sel, Rows()).SelectBand(first, last, PressShift());
}

// --- Keyboard --------------------------------------------------------------------------------

void JuvStackView::KeyDown(int& key, bool& handled)
{
    // Both tests rely on consecutive key codes, from page up to home and from left to down. A key
    // these handlers leave unhandled still gets its chance as a hot key.
    if (key >= kPageUp && key <= kHome) ProcessNavigateKey(key, handled);
    else if (key >= kLeft && key <= kDown) ProcessArrowKey(key, handled);
    if (!handled) ProcessHotKey(key, handled);
}

void JuvStackView::ProcessArrowKey(int key, bool& handled)
{
    JuvCollection* c = GetCollection();
    JuvSelectedItems* sel = GetSelectedItems();
    if (!GetContainer() || !c || !sel || c->GetCount() == 0) return;
    if (showInGroups_) {
        ProcessArrowKeyGrouped(key, handled);
        return;
    }
    ApplyScrollRequest(JuvRowsController(*sel, Rows()).ArrowKey(key, CurrentKeys(), handled));
}

void JuvStackView::ProcessNavigateKey(int key, bool& handled)
{
    JuvCollection* c = GetCollection();
    JuvSelectedItems* sel = GetSelectedItems();
    if (!GetContainer() || !c || !sel || c->GetCount() == 0) return;
    if (showInGroups_) {
        ProcessNavigateKeyGrouped(key, handled);
        return;
    }
    // Read before the focus moves: following the focus scrolls the bar already.
    const JuvScrollBarModel& bar = GetContainer()->VerticalScrollBar();
    const JuvScrollState state{bar.Visible, bar.Position(), bar.PageSize};
    // A page is the number of whole row pitches in the visible area: a height of 305 and a pitch
    // of 50 give 6 rows.
    ApplyScrollRequest(JuvRowsController(*sel, Rows()).NavigateKey(key, VisibleArea().Height() / Pitch(), state, handled));
}

void JuvStackView::ApplyScrollRequest(const JuvScrollRequest& request)
{
    // The occurrence is tested first, so a grouped request never falls through to the flat row
    // number. Other kinds of request do nothing. The container is not tested for a position
    // request; the key handlers that call this have already done so.
    if (request.Kind == JuvScrollRequest::srMakeVisible && request.Occurrence.IsValid()) MakeVisibleGrouped(request.Occurrence, true);
    else if (request.Kind == JuvScrollRequest::srMakeVisible) MakeVisible(request.Row, true);
    else if (request.Kind == JuvScrollRequest::srPosition) GetContainer()->VerticalScrollBar().SetPosition(request.Position);
}

void JuvStackView::ProcessHotKey(int key, bool& handled)
{
    // Only the letter A: code 97 is a keypad digit on key-down, not a lower-case a.
    if (!GetContainer() || !GetCollection() || key != kKeyA) return;
    JuvSelectedItems* sel = GetSelectedItems();
    if (CurrentKeys().Contains(ssCtrl) && sel) {
        // Over a plain collection the occurrence selection has no groups to fill: select by position.
        if (GetGroupedCollection()) sel->SelectAll();
        else sel->JuvSelectedItems::SelectAll();
    }
    handled = true;
}

// --- Column changes --------------------------------------------------------------------------

void JuvStackView::OnColumnChanged(JuvEventDescription* desc)
{
    auto* d = dynamic_cast<JuvColumnChangeEventDesc*>(desc);
    if (!d || d->ColumnIndex < 0 || !columns_) return;
    JuvColumn* col = columns_->GetItem(d->ColumnIndex);
    if (!col) return;
    const int left = columns_->GetColumnPosition(d->ColumnIndex) - ScrollOffsetX() - ItemsOffsets.Left;
    const bool shown = left < VisibleItemsRect().Width();
    switch (d->Kind) {
    case JuvColumnChangeEventDesc::ckWidth:
        // A new width changes the width of the content, so the viewport is recomputed even when
        // the column itself is scrolled out of sight.
        UpdateViewportParams();
        Invalidate();
        break;
    case JuvColumnChangeEventDesc::ckVisible:
        // Showing or hiding a column shifts those after it, so a column scrolled off to the left
        // still causes a repaint.
        if (shown) Invalidate();
        break;
    default:
        // Other changes touch the column alone, so it must overlap the view. At left -80 a width
        // of 60 ends at -20 and is skipped, while a width of 100 ends at 20 and is repainted.
        if (shown && col->GetWidth() + left > 0) Invalidate();
        break;
    }
}

void JuvStackView::OnColumnsChanged(JuvEventDescription*)
{
    Invalidate();
}

// --- Grouped mode ----------------------------------------------------------------------------

JuvStackGroupedLayouter JuvStackView::GroupedRows() const
{
    JuvGroupedCollection* c = GetGroupedCollection();
    // Building the layouter for each call means a group expanded a moment ago is already counted
    // in the next position. Without a grouped collection it is given null groups.
    return {c ? c->GetGroups() : nullptr, GroupMetrics()};
}

JuvStackGroupMetrics JuvStackView::GroupMetrics() const
{
    // These values are matched by position and are all integers, so a swapped pair would still
    // compile and would misplace rows and headers.
    return {itemHeight_, lineSpacing_, groupHeaderHeight_, groupBeforeSpacing_, groupAfterSpacing_};
}

int JuvStackView::ComputeGroupHeight(JuvGroup* group) const
{
    return GroupMetrics().GroupHeight(group);
}

int JuvStackView::GetGroupOffset(int groupIndex) const
{
    return GroupedRows().GroupTop(groupIndex);
}

int JuvStackView::GetItemPositionGrouped(JuvGroupedItemInfo info) const
{
    return GroupedRows().ItemPosition(info);
}

TSize JuvStackView::ComputeItemsBoundGrouped()
{
    if (!GetGroupedCollection()) return {0, 0};
    const int h = GroupedRows().Height();
    if (h == 0) return {0, 0};
    return {GetItemWidth() + ItemsOffsets.Left, h + ItemsOffsets.Top + ItemsOffsets.Bottom};
}

TRect JuvStackView::GetItemRectGrouped(JuvGroupedItemInfo info)
{
    if (!showInGroups_) return {};
    const TRect& ir = VisibleItemsRect();
    const int left = ir.Left - ScrollOffsetX();
    const int top = GetItemPositionGrouped(info) + ir.Top - ScrollOffsetY();
    return {left, top, left + GetItemWidth(), top + itemHeight_};
}

JuvGroupedItemInfo JuvStackView::GetItemAtGrouped(int x, int y, TRect* rect)
{
    JuvGroupedCollection* c = GetGroupedCollection();
    if (!showInGroups_ || !c || !JuvPointInRectStrict(VisibleArea(), {x, y})) return {};
    const TRect& ir = VisibleItemsRect();
    const int cx = x + ScrollOffsetX() - ir.Left;
    const int cy = y + ScrollOffsetY() - ir.Top;
    if (cx < 0 || cy < 0 || cx >= GetItemWidth()) return {};
    // The line spacing below a row still belongs to it here.
    const JuvGroupedItemInfo info = GroupedRows().ItemAt(cy);
    // The rectangle is optional and is left untouched on a miss.
    if (info.IsValid() && rect) *rect = GetItemRectGrouped(info);
    return info;
}

JuvGroup* JuvStackView::GetGroupAt(int, int y, bool headerOnly, TRect& rect)
{
    if (!showInGroups_ || !GetGroupedCollection()) return nullptr;
    const JuvStackGroupedLayouter rows = GroupedRows();
    const TRect& ir = VisibleItemsRect();
    const int cy = y + ScrollOffsetY() - ir.Top;
    // Only the vertical position counts: the group is found for any x, even beside the rows.
    const int g = rows.GroupReaching(cy);
    if (g < 0) return nullptr;
    const int top = rows.GroupTop(g);
    const int rel = cy - top;
    const bool inHeader = rel >= 0 && rel <= groupHeaderHeight_;
    // A negative offset lies in the space before the group and matches nothing. With a header
    // height of 24, an offset of 24 is still header, while 25 matches the group only if headerOnly
    // is off.
    if (!inHeader && (headerOnly || rel <= groupHeaderHeight_)) return nullptr;
    const int left = ir.Left - ScrollOffsetX();
    const int t = top + ir.Top - ScrollOffsetY();
    // A hit on the header reports the header's rectangle; a hit below it reports the height of the
    // whole group.
    rect = {left, t, left + GetItemWidth(), t + (inHeader ? groupHeaderHeight_ : rows.GroupHeight(g))};
    return rows.Group(g);
}

void JuvStackView::DrawItemsGrouped(JuvDrawDescriptor* desc, DrawingMode mode)
{
    JuvItemView* iv = GetItemView();
    if (!GetGroupedCollection() || !iv) return;
    const JuvStackGroupedLayouter rows = GroupedRows();
    JuvGroupHeaderView* header = GetGroupHeaderView();
    const TRect& ir = VisibleItemsRect();
    const int left = ir.Left - ScrollOffsetX();
    const int width = GetItemWidth();
    // Content y of the top of the visible area, with the margin above the items included. Groups
    // and rows that end before it are passed over.
    const int d = ScrollOffsetY() - ItemsOffsets.Top;
    const int from = rows.GroupReaching(d);
    // No group reaching the visible area gives a negative start, and the condition then ends the
    // loop at once.
    for (int g = from; from >= 0 && g < rows.GroupCount(); ++g) {
        JuvGroup* group = rows.Group(g);
        if (rows.GroupHeight(g) == 0) continue;
        const int cy = rows.GroupTop(g);
        if (cy + ir.Top - ScrollOffsetY() >= VisibleArea().Bottom) return;
        // A header is painted only while part of it is below the visible top. For a group at 200
        // with a header of 24, scrolling is past it once d reaches 224, though its rows may still
        // show.
        if (mode != gdmItems && header && d < cy + groupHeaderHeight_ && width > 0 && groupHeaderHeight_ > 0) {
            const int top = ir.Top + cy - ScrollOffsetY();
            header->DrawGroupHeaderIn(group, desc, {left, top, left + width, top + groupHeaderHeight_});
        }
        if (!group->GetExpanded()) continue;
        const int rowsTop = rows.RowsTop(g);
        // The first visible row is found by division instead of walking the group. With d at 500,
        // rows starting at 120 and a pitch of 50, painting begins at row 7, which starts at 470
        // and is partly cut off. If the rows start at or below d, it begins at row 0.
        for (int j = d > rowsTop ? (d - rowsTop) / Pitch() : 0; j < group->GetItemsCount(); ++j) {
            const int top = ir.Top + rowsTop + j * Pitch() - ScrollOffsetY();
            if (top >= VisibleArea().Bottom) return;
            // The header pass paints no rows but keeps stepping through them, so the bottom test
            // above can end the pass before later groups are looked at.
            if (mode == gdmHeaders) continue;
            const TRect r{left, top, left + width, top + itemHeight_};
            iv->DrawItemIn(group->GetItem(j), desc, r, GetItemStateGrouped({j, g}, r));
            ++drawn_;
        }
    }
}

void JuvStackView::MakeVisibleGrouped(JuvGroupedItemInfo info, bool smooth)
{
    if (IsUpdating()) UpdateViewportParams();
    JuvContainer* container = GetContainer();
    JuvGroupedCollection* c = GetGroupedCollection();
    if (!container || !c || info.ItemIndex < 0 || info.GroupIndex < 0 || info.GroupIndex >= c->GetGroups()->GetCount()) return;
    if (!showInGroups_) {
        const int global = c->TranslateIndexToGlobal(info);
        // MakeVisible comes back to this method only in grouped mode, so the two cannot call each
        // other endlessly.
        if (global != -1) MakeVisible(global, smooth);
        return;
    }
    JuvGroup* group = c->GetGroups()->GetItem(info.GroupIndex);
    if (!group || !group->GetVisible() || info.ItemIndex >= group->GetItemsCount()) return;
    // A row in a collapsed group has no place on screen, so the group is opened first. The
    // viewport is then recomputed before the bar is read, since the added rows may be what makes
    // it visible.
    if (!group->GetExpanded()) {
        group->SetExpanded(true);
        UpdateViewportParams();
    }
    JuvScrollBarModel& bar = container->VerticalScrollBar();
    if (!bar.Visible) return;
    const int p = Options.AllowScrollAlignment ? ScrollOffsetY() : bar.Position();
    const int y = GetItemPositionGrouped(info);
    int target;
    // A row above the view is aligned to the top. For a group's first row at 300, with 10 of
    // spacing and a header of 24, the target is 266; any other row scrolls to its own top.
    if (y < p) {
        // Bring the header along with a group's first row.
        target = info.ItemIndex == 0 ? y - groupBeforeSpacing_ - groupHeaderHeight_ : y;
    } else {
        // The offset at which the row just fits at the bottom: a row at 900 with height 50 in a
        // view of 400 gives 550. At 550 or more it is already fully visible, since its top is
        // known not to lie above the view.
        const int bottomAligned = y + itemHeight_ - VisibleItemsRect().Height();
        if (p >= bottomAligned) return;
        target = bottomAligned;
        if (Options.AllowScrollAlignment) {
            const int a = ComputeAlignedScrollOffsetY(bottomAligned);
            // If the aligned offset differs, one scroll step is added to it so that the row is not
            // left cut off at the bottom. For a wanted 550, an aligned 540 and a step of 60, the
            // target is 600.
            if (a != bottomAligned) target = a + GetScrollIncrementSizeY(true, a);
        }
    }
    if (smooth) bar.SetPosition(target);
    else SetScrollsPosHard(target, -1);
}

int JuvStackView::GetScrollIncrementSizeYGrouped(bool forward, int position)
{
    if (!GetGroupedCollection()) return 0;
    // The container is used without a test here, so callers must have checked it, as
    // GetScrollIncrementSizeY and MakeVisibleGrouped do.
    return GroupedRows().ScrollIncrement(forward, position, GetContainer()->VerticalScrollBar().LastPosition());
}

void JuvStackView::AreaSelectionSelectItemsGrouped()
{
    JuvGroupedCollection* c = GetGroupedCollection();
    JuvSelectedItemsGrouped* sel = GetSelectedItemsGrouped();
    if (!c || !sel) return;
    const TRect a = ComputeAreaSelectionBound();
    const TRect& ir = VisibleItemsRect();
    const int top = a.Top + ScrollOffsetY() - ir.Top;
    const int bottom = a.Bottom + ScrollOffsetY() - ir.Top;
    const bool missed = a.Right - ir.Left < 0 || bottom < 0 || a.Left - ir.Left > GetItemWidth();
    // As in the flat case, a band that misses the rows is passed on as an empty list of runs
    // instead of being ignored.
    Controller(*sel).SelectBand(missed ? std::vector<JuvGroupRowRun>() : GroupedRows().RowsInBand(top, bottom), PressShift());
}

void JuvStackView::ProcessNavigateKeyGrouped(int key, bool& handled)
{
    JuvGroupedCollection* c = GetGroupedCollection();
    JuvSelectedItemsGrouped* sel = GetSelectedItemsGrouped();
    if (!c || !sel) return;
    // Read before the focus moves: following the focus scrolls the bar already.
    const JuvScrollBarModel& bar = GetContainer()->VerticalScrollBar();
    const JuvScrollState state{bar.Visible, bar.Position(), bar.PageSize};
    // The controller is given callbacks for row and group positions, so paging follows the view's
    // own layout, including collapsed groups and spacing, without the controller holding a copy of
    // it.
    ApplyScrollRequest(Controller(*sel)
                           .StackNavigateKey(key, state, itemHeight_, [this](JuvGroupedItemInfo info) { return GetItemPositionGrouped(info); },
                                             [this](int group) { return GetGroupOffset(group); }, handled));
}

void JuvStackView::ProcessArrowKeyGrouped(int key, bool& handled)
{
    JuvGroupedCollection* c = GetGroupedCollection();
    JuvSelectedItemsGrouped* sel = GetSelectedItemsGrouped();
    if (!c || !sel) return;
    ApplyScrollRequest(Controller(*sel).StackArrowKey(key, CurrentKeys(), handled));
}
