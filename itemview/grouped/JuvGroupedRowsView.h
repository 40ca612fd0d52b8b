// A grouped view of fixed-height rows under fixed-height group headers, over the whole visible
// width. Its layouter keeps the group tops as running sums, rebuilt once per collection change, so
// finding what lies at a point, and painting, cost a binary search plus the visible rows.
#pragma once

#include "itemview/controller/JuvGroupedRowsLayouter.h"
#include "itemview/grouped/JuvGroupedView.h"

class JuvGroupedRowsView : public JuvGroupedView {
public:
    explicit JuvGroupedRowsView(TComponent* owner);

    void SetRowHeight(int height);
    void SetHeaderHeight(int height);
    int GetRowHeight() const { return rows_.RowHeight; }
    int GetHeaderHeight() const { return rows_.HeaderHeight; }

    JuvGroup* GetGroupAt(int x, int y, bool headerOnly, TRect& rect) override;
    void MakeVisibleGrouped(JuvGroupedItemInfo info, bool smooth) override;
    JuvGroupedItemInfo GetItemAtGrouped(int x, int y, TRect* rect) override;
    TRect GetItemRectGrouped(JuvGroupedItemInfo info) override;

    // Flat addressing maps to an item's first occurrence.
    JuvItem* GetItemAt(int x, int y, TRect& rect, int& index) override;
    TRect GetItemRect(int index) override;
    void MakeVisible(int index, bool focusChange) override;

    // Wheel and arrow-button steps stop at every row start and header top.
    int GetScrollIncrementSizeY(bool forward, int position) override;

    void OnCollectionChange(JuvEventDescription* desc) override;
    void OnCollectionConnected() override;
    // How many rows and headers the last paint drew.
    int GetDrawnCount() const { return drawn_; }

protected:
    TRect ComputeBackgroundRect() override;
    TRect ComputeVisibleArea() override;
    TRect ComputeVisibleItemsRect() override;
    TSize ComputeItemsBound() override;
    void DrawItems(JuvDrawDescriptor* desc) override;
    // Arrows, Home/End and PgUp/PgDn move the focus over the rows shown, Shift selects the
    // range from the anchor, Ctrl moves the focus alone; Ctrl+A selects everything.
    void KeyDown(int& key, bool& handled) override;

private:
    // The layouter, its group tops brought up to date.
    const JuvGroupedRowsLayouter& Rows();

    JuvGroupedRowsLayouter rows_;
    int drawn_ = 0;
};
