#include "itemview/grouped/JuvGroupedRowsView.h"

#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/draw/JuvRects.h"
#include "itemview/grouped/JuvGroupHeaderView.h"
#include "itemview/model/JuvGroup.h"
#include "itemview/model/JuvGroupedCollection.h"
#include "itemview/model/JuvGroups.h"
#include "itemview/model/JuvSelectedItemsGrouped.h"
#include "itemview/view/JuvContainer.h"
#include "itemview/view/JuvItemView.h"
#include "itemview/view/JuvScrollBarModel.h"
#include "itemview/view/JuvViewHost.h"

#include <algorithm>

JuvGroupedRowsView::JuvGroupedRowsView(TComponent* owner) : JuvGroupedView(owner) {}

void JuvGroupedRowsView::SetRowHeight(int height)
{
    if (height < 1 || height == rowHeight_) return;
    rowHeight_ = height;
    topsValid_ = false;
    OnResize();
}

void JuvGroupedRowsView::SetHeaderHeight(int height)
{
    if (height < 0 || height == headerHeight_) return;
    headerHeight_ = height;
    topsValid_ = false;
    OnResize();
}

int JuvGroupedRowsView::RowsShown(int group) const
{
    JuvGroup* g = GetGroupedCollection()->GetGroups()->GetItem(group);
    return g->GetExpanded() ? g->GetItemsCount() : 0;
}

void JuvGroupedRowsView::EnsureTops()
{
    if (topsValid_) return;
    tops_.clear();
    JuvGroupedCollection* c = GetGroupedCollection();
    JuvGroups* groups = c ? c->GetGroups() : nullptr;
    int y = 0;
    for (int g = 0; groups && g < groups->GetCount(); ++g) {
        tops_.push_back(y);
        // A hidden group takes no room.
        if (groups->GetItem(g)->GetVisible()) y += headerHeight_ + RowsShown(g) * rowHeight_;
    }
    tops_.push_back(y);
    topsValid_ = true;
}

void JuvGroupedRowsView::OnCollectionChange(JuvEventDescription* desc)
{
    topsValid_ = false;
    JuvGroupedView::OnCollectionChange(desc);
}

void JuvGroupedRowsView::OnCollectionConnected()
{
    topsValid_ = false;
    JuvGroupedView::OnCollectionConnected();
}

int JuvGroupedRowsView::GroupAtContentY(int y)
{
    EnsureTops();
    if (tops_.size() < 2 || y < 0 || y >= tops_.back()) return -1;
    // The last group starting at or above y; hidden groups share their top with the next one.
    auto it = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
    return static_cast<int>(it - tops_.begin()) - 1;
}

JuvGroup* JuvGroupedRowsView::GetGroupAt(int x, int y, bool headerOnly, TRect& rect)
{
    if (!JuvPointInRectStrict(VisibleArea(), {x, y})) return nullptr;
    const int cy = y - VisibleArea().Top + ScrollOffsetY();
    const int g = GroupAtContentY(cy);
    if (g < 0) return nullptr;
    const int top = tops_[g] - ScrollOffsetY() + VisibleArea().Top;
    const int bottom = headerOnly ? top + headerHeight_ : tops_[g + 1] - ScrollOffsetY() + VisibleArea().Top;
    if (headerOnly && cy >= tops_[g] + headerHeight_) return nullptr;
    rect = {VisibleArea().Left, top, VisibleArea().Right, bottom};
    return GetGroupedCollection()->GetGroups()->GetItem(g);
}

JuvGroupedItemInfo JuvGroupedRowsView::GetItemAtGrouped(int x, int y, TRect* rect)
{
    if (!JuvPointInRectStrict(VisibleArea(), {x, y})) return {};
    const int cy = y - VisibleArea().Top + ScrollOffsetY();
    const int g = GroupAtContentY(cy);
    if (g < 0) return {};
    const int inRows = cy - tops_[g] - headerHeight_;
    if (inRows < 0) return {};
    const JuvGroupedItemInfo info(inRows / rowHeight_, g);
    if (info.ItemIndex >= RowsShown(g)) return {};
    if (rect) *rect = GetItemRectGrouped(info);
    return info;
}

TRect JuvGroupedRowsView::GetItemRectGrouped(JuvGroupedItemInfo info)
{
    EnsureTops();
    if (info.GroupIndex < 0 || info.GroupIndex + 1 >= static_cast<int>(tops_.size())) return {};
    const int top = tops_[info.GroupIndex] + headerHeight_ + info.ItemIndex * rowHeight_ - ScrollOffsetY() + VisibleArea().Top;
    return {VisibleArea().Left, top, VisibleArea().Right, top + rowHeight_};
}

void JuvGroupedRowsView::MakeVisibleGrouped(JuvGroupedItemInfo info, bool)
{
    if (!GetContainer() || !info.IsValid()) return;
    TRect r = GetItemRectGrouped(info);
    // A group's first row brings its header along.
    if (info.ItemIndex == 0) r.Top -= headerHeight_;
    JuvScrollBarModel& bar = GetContainer()->VerticalScrollBar();
    if (r.Top < VisibleArea().Top) bar.SetPosition(bar.Position() - (VisibleArea().Top - r.Top));
    else if (r.Bottom > VisibleArea().Bottom) bar.SetPosition(bar.Position() + (r.Bottom - VisibleArea().Bottom));
}

JuvItem* JuvGroupedRowsView::GetItemAt(int x, int y, TRect& rect, int& index)
{
    index = -1;
    const JuvGroupedItemInfo info = GetItemAtGrouped(x, y, &rect);
    JuvItem* item = ItemOf(info);
    if (item) index = GetGroupedCollection()->TranslateIndexToGlobal(info);
    return item;
}

TRect JuvGroupedRowsView::GetItemRect(int index)
{
    JuvGroupedCollection* c = GetGroupedCollection();
    if (!c) return {};
    return GetItemRectGrouped(c->TranslateIndexToGroup(index, JuvGroupedItemInfo(-1, 0)));
}

void JuvGroupedRowsView::MakeVisible(int index, bool focusChange)
{
    if (JuvGroupedCollection* c = GetGroupedCollection()) MakeVisibleGrouped(c->TranslateIndexToGroup(index, JuvGroupedItemInfo(-1, 0)), focusChange);
}

TRect JuvGroupedRowsView::ComputeBackgroundRect()
{
    if (!GetContainer()) return {};
    TRect r = GetContainer()->Host()->ClientRect();
    if (GetContainer()->VerticalScrollBar().Visible) r.Right -= GetContainer()->Host()->ScrollBarExtent();
    return r;
}

TRect JuvGroupedRowsView::ComputeVisibleArea()
{
    return BackgroundRect();
}

TRect JuvGroupedRowsView::ComputeVisibleItemsRect()
{
    return VisibleArea();
}

TSize JuvGroupedRowsView::ComputeItemsBound()
{
    EnsureTops();
    return {0, tops_.back()};
}

void JuvGroupedRowsView::DrawItems(JuvDrawDescriptor* desc)
{
    drawn_ = 0;
    JuvGroupedCollection* c = GetGroupedCollection();
    JuvItemView* iv = GetItemView();
    if (!c || !iv) return;
    JuvGroups* groups = c->GetGroups();
    const int viewTop = ScrollOffsetY();
    const int viewBottom = viewTop + VisibleArea().Height();
    int g = GroupAtContentY(viewTop);
    if (g < 0) return;
    const int dy = VisibleArea().Top - viewTop;
    for (; g < groups->GetCount() && tops_[g] < viewBottom; ++g) {
        JuvGroup* group = groups->GetItem(g);
        if (!group->GetVisible()) continue;
        if (JuvGroupHeaderView* header = GetGroupHeaderView(); header && tops_[g] + headerHeight_ > viewTop) {
            header->DrawGroupHeaderIn(group, desc, {VisibleArea().Left, tops_[g] + dy, VisibleArea().Right, tops_[g] + headerHeight_ + dy});
            ++drawn_;
        }
        const int rowsTop = tops_[g] + headerHeight_;
        const int first = std::max(0, (viewTop - rowsTop) / rowHeight_);
        const int last = std::min(RowsShown(g) - 1, (viewBottom - 1 - rowsTop) / rowHeight_);
        for (int i = first; i <= last; ++i) {
            const JuvGroupedItemInfo info(i, g);
            const TRect r = GetItemRectGrouped(info);
            iv->DrawItemIn(group->GetItem(i), desc, r, GetItemStateGrouped(info, r));
            ++drawn_;
        }
    }
}

int JuvGroupedRowsView::GetScrollIncrementSizeY(bool forward, int position)
{
    EnsureTops();
    if (tops_.size() < 2) return 0;
    if (forward) {
        const int g = GroupAtContentY(position);
        if (g < 0) return std::max(0, tops_.back() - position);
        const int rowsTop = tops_[g] + headerHeight_;
        const int next = position < rowsTop ? rowsTop : rowsTop + ((position - rowsTop) / rowHeight_ + 1) * rowHeight_;
        return std::min(next, tops_[g + 1]) - position;
    }
    if (position <= 0) return 0;
    const int g = GroupAtContentY(std::min(position, tops_.back()) - 1);
    if (g < 0) return -position;
    const int rowsTop = tops_[g] + headerHeight_;
    const int q = std::min(position, tops_.back()) - 1;
    const int prev = q < rowsTop ? tops_[g] : rowsTop + ((q - rowsTop) / rowHeight_) * rowHeight_;
    return prev - position;
}

void JuvGroupedRowsView::KeyDown(int& key, bool& handled)
{
    JuvGroupedCollection* c = GetGroupedCollection();
    JuvSelectedItemsGrouped* sel = GetSelectedItemsGrouped();
    if (!GetContainer() || !c || !sel) return;
    const int page = std::max(1, VisibleArea().Height() / rowHeight_ - 1);
    const JuvScrollRequest r = Controller(*sel).RowsViewKey(key, CurrentKeys(), page, handled);
    if (r.Kind == JuvScrollRequest::srMakeVisible) MakeVisibleGrouped(r.Occurrence, true);
}
