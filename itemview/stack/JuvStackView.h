// The concrete list view: one item per row, rows ItemHeight high and LineSpacing apart, optionally
// laid out as table rows under a column header. Row positions are closed-form, so hit tests,
// painting and scrolling cost the same for ten items as for millions.
// With ShowInGroups on a grouped collection, each shown group is a header row followed, when
// expanded, by its rows; group positions come from the grouped layouter. Keys, Shift-clicks and
// area selections go through the rows controller or, over groups, the grouped controller.
#pragma once

#include "itemview/controller/JuvHeaderRouter.h"
#include "itemview/controller/JuvStackGroupedLayouter.h"
#include "itemview/controller/JuvStackLayouter.h"
#include "itemview/grouped/JuvGroupedView.h"

#include <functional>
#include <memory>

class JuvColumns;
struct JuvScrollRequest;

class JuvStackView : public JuvGroupedView {
public:
    static constexpr const char* ColumnHeaderSkinPrefix = "ColumnHeader";

    explicit JuvStackView(TComponent* owner);
    ~JuvStackView() override;

    // Setters ignore unchanged values and sizes below 1 (heights, widths) or below 0 (spacings).
    void SetUseColumns(bool on);
    void SetShowColumnHeader(bool on);
    void SetColumnHeaderHeight(int h);
    void SetShowInGroups(bool on);
    void SetLineSpacing(int s);
    void SetItemHeight(int h);
    void SetItemWidth(int w);
    void SetAutoItemWidth(bool on);
    void SetAutoItemWidthByColumns(bool on);
    bool GetUseColumns() const { return useColumns_; }
    bool GetShowColumnHeader() const { return showColumnHeader_; }
    int GetColumnHeaderHeight() const { return columnHeaderHeight_; }
    bool GetShowInGroups() const { return showInGroups_; }
    int GetLineSpacing() const { return lineSpacing_; }
    int GetItemHeight() const { return itemHeight_; }
    int GetItemWidth();
    int Pitch() const { return itemHeight_ + lineSpacing_; }
    bool HeaderShown() const { return useColumns_ && showColumnHeader_; }

    // Created on first use; owned.
    JuvColumns* GetColumns();
    int GetColumnsWidth();
    // Client x of a column's left edge; 0 out of range.
    int GetColumnOffset(int index);
    TRect ComputeHeaderArea();
    int GetItemPosition(int index) const { return Rows().RowTop(index); }
    // The plain rows' layout.
    JuvStackLayouter Rows() const;

    JuvItem* GetItemAt(int x, int y, TRect& rect, int& index) override;
    TRect GetItemRect(int index) override;
    void MakeVisible(int index, bool smooth) override;
    int GetScrollIncrementSizeY(bool forward, int position) override;

    JuvGroup* GetGroupAt(int x, int y, bool headerOnly, TRect& rect) override;
    void MakeVisibleGrouped(JuvGroupedItemInfo info, bool smooth) override;
    JuvGroupedItemInfo GetItemAtGrouped(int x, int y, TRect* rect) override;
    TRect GetItemRectGrouped(JuvGroupedItemInfo info) override;

    void SetGroupHeaderHeight(int h);
    void SetGroupBeforeSpacing(int s);
    void SetGroupAfterSpacing(int s);
    // 0 for a hidden group, the header alone for a collapsed or empty one.
    int ComputeGroupHeight(JuvGroup* group) const;
    // Content y of a group's header (of the end, past the last group).
    int GetGroupOffset(int groupIndex) const;
    int GetItemPositionGrouped(JuvGroupedItemInfo info) const;
    // The grouped rows' layout.
    JuvStackGroupedLayouter GroupedRows() const;
    JuvStackGroupMetrics GroupMetrics() const;

    // Rows move only in the plain list; over groups a drop names the item under the mouse.
    bool CanMoveItems() override;
    JuvDropPosition GetDropPosition(int x, int y) override;

    void DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void DispatchMouseMove(TShiftState shift, int x, int y) override;
    void DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DispatchMouseDblClick(TMouseButton button, TShiftState shift, int x, int y) override;
    void DispatchMouseEnter(int x, int y) override;
    void DispatchMouseLeave() override;
    void DispatchShowHint(int x, int y) override;

    // The columns' header painter gets the same skin as the view.
    void SetSkinData(TspSkinData* skinData) override;
    void SetSkinDataName(const std::string& name) override;
    void ChangeSkinData() override;

    // The columns report their changes here.
    virtual void OnColumnChanged(JuvEventDescription* desc);
    virtual void OnColumnsChanged(JuvEventDescription* desc);

    // Selects the range between index and the anchor (the last selected entry), walking from
    // index towards the anchor and selecting the anchor last.
    void ItemShiftSelectionSimple(int index);
    // How many rows the last full paint drew.
    int GetDrawnCount() const { return drawn_; }

    // Margins of the rows inside the visible area.
    TRect ItemsOffsets;
    bool AutoItemWidthByColumns() const { return autoItemWidthByColumns_; }
    std::function<void(JuvStackView* sender, int column, bool& accept)> OnSortColumn;
    std::function<void(JuvStackView* sender, int column, int& newWidth)> OnColumnFitSizeRequest;

protected:
    TRect ComputeBackgroundRect() override;
    TRect ComputeVisibleArea() override;
    TRect ComputeVisibleItemsRect() override;
    TSize ComputeItemsBound() override;
    void DrawItems(JuvDrawDescriptor* desc) override;
    void DrawAfterItems(JuvDrawDescriptor* desc) override;
    void AfterMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseClick(TMouseButton button, TShiftState shift, int x, int y) override;
    void MakeFocusedVisible(JuvEventDescription* desc) override;
    void KeyDown(int& key, bool& handled) override;
    void AreaSelectionSelectItems() override;

    void ProcessArrowKey(int key, bool& handled);
    void ProcessNavigateKey(int key, bool& handled);
    void ProcessHotKey(int key, bool& handled);
    void ApplyScrollRequest(const JuvScrollRequest& request);

private:
    template <typename T> void ChangeLayout(T& field, T value);
    // Sizes below the least are ignored.
    void ChangeLayoutAtLeast(int& field, int value, int least);
    enum DrawingMode { gdmAll, gdmItems, gdmHeaders };
    void DrawItemsGrouped(JuvDrawDescriptor* desc, DrawingMode mode);
    TSize ComputeItemsBoundGrouped();
    int GetScrollIncrementSizeYGrouped(bool forward, int position);
    void ProcessArrowKeyGrouped(int key, bool& handled);
    void ProcessNavigateKeyGrouped(int key, bool& handled);
    void AreaSelectionSelectItemsGrouped();
    JuvHeaderRouter::JuvCapture HeaderCapture() const;
    // The header is shown and the point lies in its strip.
    bool InHeader(int x, int y);

    std::unique_ptr<JuvColumns> columns_;
    bool useColumns_ = false;
    bool showColumnHeader_ = false;
    int columnHeaderHeight_ = 20;
    bool showInGroups_ = false;
    int lineSpacing_ = 5;
    int itemHeight_ = 20;
    int itemWidth_ = 20;
    bool autoItemWidth_ = true;
    bool autoItemWidthByColumns_ = true;
    int groupHeaderHeight_ = 20;
    int groupBeforeSpacing_ = 10;
    int groupAfterSpacing_ = 10;
    JuvHeaderRouter headerRouter_;
    int drawn_ = 0;
};
