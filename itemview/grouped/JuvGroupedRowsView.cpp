/*
 * Places groups and rows by vertical content position and turns those positions into view
 * coordinates for hit tests, scrolling and painting. Group tops are read through Rows(), which
 * updates the layouter from the collection's groups first; changes to the collection or to the
 * heights just invalidate it. Content y becomes view y by subtracting the scroll offset and adding
 * the top of the visible area, and hit tests do the reverse. Flat indexes are translated to
 * occurrences and then take the grouped path.
 */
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
    // Zero must be refused: DrawItems and KeyDown divide by the row height. A header height of
    // zero is accepted, since nothing divides by it.
    if (height < 1 || height == rows_.RowHeight) return;
    rows_.RowHeight = height;
    // Invalidate comes before OnResize, so that positions asked for during the resize are built
    // with the new height.
    rows_.Invalidate();
    OnResize();
}

void JuvGroupedRowsView::SetHeaderHeight(int height)
{
    if (height < 0 || height == rows_.HeaderHeight) return;
    rows_.HeaderHeight = height;
    rows_.Invalidate();
    OnResize();
}

const JuvGroupedRowsLayouter& JuvGroupedRowsView::Rows()
{
    JuvGroupedCollection* c = GetGroupedCollection();
    rows_.Update(c ? c->GetGroups() : nullptr);
    return rows_;
}

void JuvGroupedRowsView::OnCollectionChange(JuvEventDescription* desc)
{
    // Invalidated before the base handler runs, so anything it asks through Rows() reflects the
    // changed groups.
    rows_.Invalidate();
    JuvGroupedView::OnCollectionChange(desc);
}

void JuvGroupedRowsView::OnCollectionConnected()
{
    rows_.Invalidate();
    JuvGroupedView::OnCollectionConnected();
}

JuvGroup* JuvGroupedRowsView::GetGroupAt(int x, int y, bool headerOnly, TRect& rect)
{
    if (!JuvPointInRectStrict(VisibleArea(), {x, y})) return nullptr;
    const JuvGroupedRowsLayouter& rows = Rows();
    // From view to content coordinates: with the visible area starting at 10 and a scroll offset
    // of 100, y = 30 gives cy = 120.
    const int cy = y - VisibleArea().Top + ScrollOffsetY();
    const int g = rows.GroupAt(cy);
    if (g < 0) return nullptr;
    const int top = rows.GroupTop(g) - ScrollOffsetY() + VisibleArea().Top;
    // The whole group ends where the next one starts. GroupTop(g + 1) is asked for the last group
    // too, so the layouter has to hold one top more than there are groups.
    const int bottom = headerOnly ? top + rows.HeaderHeight : rows.GroupTop(g + 1) - ScrollOffsetY() + VisibleArea().Top;
    // A point in the group but at or below its first row is not on the header.
    if (headerOnly && cy >= rows.RowsTop(g)) return nullptr;
    rect = {VisibleArea().Left, top, VisibleArea().Right, bottom};
    return GetGroupedCollection()->GetGroups()->GetItem(g);
}

JuvGroupedItemInfo JuvGroupedRowsView::GetItemAtGrouped(int x, int y, TRect* rect)
{
    if (!JuvPointInRectStrict(VisibleArea(), {x, y})) return {};
    const JuvGroupedItemInfo info = Rows().ItemAt(y - VisibleArea().Top + ScrollOffsetY());
    // rect is left untouched on a miss, so callers must test the returned occurrence before using
    // it.
    if (info.IsValid() && rect) *rect = GetItemRectGrouped(info);
    return info;
}

TRect JuvGroupedRowsView::GetItemRectGrouped(JuvGroupedItemInfo info)
{
    const JuvGroupedRowsLayouter& rows = Rows();
    // Just the group index is checked; the item index goes to the layouter as it is. An unknown
    // group gives an empty rectangle.
    if (!rows.HasGroup(info.GroupIndex)) return {};
    const int top = rows.ItemTop(info) - ScrollOffsetY() + VisibleArea().Top;
    return {VisibleArea().Left, top, VisibleArea().Right, top + rows.RowHeight};
}

void JuvGroupedRowsView::MakeVisibleGrouped(JuvGroupedItemInfo info, bool)
{
    if (!GetContainer() || !info.IsValid()) return;
    TRect r = GetItemRectGrouped(info);
    // A group's first row brings its header along.
    if (info.ItemIndex == 0) r.Top -= rows_.HeaderHeight;
    JuvScrollBarModel& bar = GetContainer()->VerticalScrollBar();
    // Scrolls by the smallest distance that brings the row in: a row ending at 430 in an area
    // ending at 400 moves the position by 30. The top edge is tested first, so a row cut off at
    // both ends is aligned by its top.
    if (r.Top < VisibleArea().Top) bar.SetPosition(bar.Position() - (VisibleArea().Top - r.Top));
    else if (r.Bottom > VisibleArea().Bottom) bar.SetPosition(bar.Position() + (r.Bottom - VisibleArea().Bottom));
}

JuvItem* JuvGroupedRowsView::GetItemAt(int x, int y, TRect& rect, int& index)
{
    index = -1;
    const JuvGroupedItemInfo info = GetItemAtGrouped(x, y, &rect);
    // A miss yields an invalid occurrence, for which ItemOf returns null and index stays -1.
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
    // The vertical bar takes its width from the rows while it is visible.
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
    // The width is reported as 0 because rows stretch to the visible width, whatever it is.
    return {0, Rows().Height()};
}

void JuvGroupedRowsView::DrawItems(JuvDrawDescriptor* desc)
{
    drawn_ = 0;
    JuvGroupedCollection* c = GetGroupedCollection();
    JuvItemView* iv = GetItemView();
    if (!c || !iv) return;
    const JuvGroupedRowsLayouter& rows = Rows();
    JuvGroups* groups = c->GetGroups();
    const int viewTop = ScrollOffsetY();
    const int viewBottom = viewTop + VisibleArea().Height();
    // Painting starts at the group under the top edge and stops at the first group that begins at
    // or below the bottom edge.
    int g = rows.GroupAt(viewTop);
    if (g < 0) return;
    const int dy = VisibleArea().Top - viewTop;
    for (; g < groups->GetCount() && rows.GroupTop(g) < viewBottom; ++g) {
        JuvGroup* group = groups->GetItem(g);
        if (!group->GetVisible()) continue;
        const int top = rows.GroupTop(g);
        // The header is skipped once it has scrolled out completely, that is, when the group's
        // rows start at or above the top edge.
        if (JuvGroupHeaderView* header = GetGroupHeaderView(); header && rows.RowsTop(g) > viewTop) {
            header->DrawGroupHeaderIn(group, desc, {VisibleArea().Left, top + dy, VisibleArea().Right, rows.RowsTop(g) + dy});
            ++drawn_;
        }
        const int rowsTop = rows.RowsTop(g);
        // Rows cut by the top edge are included, since the division rounds down. With rows of 20
        // starting at 50 and a view from 110 to 210, first is 60 / 20 = 3 and last is 159 / 20 =
        // 7. If the rows start below the top edge, the negative quotient is raised to 0.
        const int first = std::max(0, (viewTop - rowsTop) / rows.RowHeight);
        // The last visible pixel is viewBottom - 1; without the -1, a row starting exactly at the
        // bottom edge would be drawn. A group showing no rows gives -1 and the loop does not run.
        const int last = std::min(rows.RowsShown(g) - 1, (viewBottom - 1 - rowsTop) / rows.RowHeight);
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
    return Rows().ScrollIncrement(forward, position);
}

void JuvGroupedRowsView::KeyDown(int& key, bool& handled)
{
    JuvGroupedCollection* c = GetGroupedCollection();
    JuvSelectedItemsGrouped* sel = GetSelectedItemsGrouped();
    if (!GetContainer() || !c || !sel) return;
    // A page is one row less than fits, so a row of the old page stays in sight: 400 pixels of
    // 20-pixel rows give 19. A very low view still moves by 1.
    const int page = std::max(1, VisibleArea().Height() / rows_.RowHeight - 1);
    const JuvScrollRequest r = Controller(*sel).RowsViewKey(key, CurrentKeys(), page, handled);
    // The controller changes the selection and focus and answers with a scroll request; moving the
    // scroll bar is left to this view.
    if (r.Kind == JuvScrollRequest::srMakeVisible) MakeVisibleGrouped(r.Occurrence, true);
}
