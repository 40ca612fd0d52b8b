// TStaticListView: a list view that draws its items itself. In icon view each item shows a
// picture, supplied by the item's DrawIcon, above a word-wrapped, centred caption; in list and
// report view a picture and a one-line caption. Rows are addressed by index: in owner-data
// mode the list holds only a count and asks OwnerDataFetch to fill each row's item.
#pragma once

#include "platform/vcl/CustomControl.h"
#include "platform/vcl/ImageList.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QScrollBar;
class TStaticListView;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

class TStaticListItem {
public:
    explicit TStaticListItem(TStaticListView* owner) : owner_(owner) {}
    virtual ~TStaticListItem() = default;
    TStaticListItem(const TStaticListItem&) = delete;
    TStaticListItem& operator=(const TStaticListItem&) = delete;

    TStaticListView* ListView() const { return owner_; }
    int Index() const { return index_; }
    bool Selected() const;
    bool Focused() const;

    std::string Caption;
    int ImageIndex = -1;

    // Draws the item's picture with its top-left corner at the rectangle's.
    virtual void DrawIcon(TCanvas* canvas, const TRect& rect);

private:
    friend class TStaticListView;
    TStaticListView* owner_;
    int index_ = -1;
};

class TStaticListView : public TCustomControl {
public:
    explicit TStaticListView(TComponent* owner, QWidget* parent = nullptr);
    ~TStaticListView() override;

    // Rows.
    virtual int GetCount() const;
    // The row's item; in owner-data mode it is made and fetched on first use and kept until
    // the count changes or the list is cleared. Null out of range.
    virtual TStaticListItem* GetItem(int index);
    TStaticListItem* AddItem();
    virtual void Delete(int index);
    virtual void Clear();
    void BeginUpdate();
    void EndUpdate();

    bool OwnerData() const { return ownerData_; }
    void SetOwnerData(bool value);
    // The row count of owner-data mode.
    void SetItemsCount(int count);

    // Selection and focus, by row (-1: none).
    int SelectedIndex() const { return selected_; }
    int FocusedIndex() const { return focused_; }
    void SetSelectedIndex(int index);
    void SetFocusedIndex(int index);

    TViewStyle ViewStyle() const { return viewStyle_; }
    void SetViewStyle(TViewStyle style);
    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool value);
    bool IconBorder() const { return iconBorder_; }
    void SetIconBorder(bool value);
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value);
    bool RowSelect() const { return rowSelect_; }
    void SetRowSelect(bool value);

    TCustomImageList* LargeImages() const { return largeImages_; }
    void SetLargeImages(TCustomImageList* images);
    TCustomImageList* SmallImages() const { return smallImages_; }
    void SetSmallImages(TCustomImageList* images);

    // Geometry of a row in client coordinates (scrolled).
    TRect ItemBounds(int index) const;
    TRect ItemIconRect(int index) const;
    TRect ItemLabelRect(int index) const;
    // The row at a client point, or -1.
    int GetItemAt(int x, int y) const;
    void UpdateItem(int index);
    // Scrolls to the offset, kept within the rows; the vertical bar follows.
    void SetTopOffset(int pixels);
    int TopOffset() const { return topOffset_; }
    // The vertical bar, shown while the rows are taller than the control.
    QScrollBar* VerticalScrollBar() const { return bar_; }

    // Whether the list has the keyboard focus; tests may stand in for the window system.
    virtual bool HasFocus() const;

    // Called before the list's own drawing; clearing defaultDraw skips it.
    std::function<void(TStaticListView* sender, TStaticListItem* item, bool& defaultDraw)> OnCustomDrawItem;

    // Draws one row; false when the list drew it (or chose to draw nothing).
    virtual bool CustomDrawItem(TStaticListItem* item);

protected:
    virtual std::unique_ptr<TStaticListItem> CreateListItem();
    virtual bool OwnerDataFetch(TStaticListItem* item);
    virtual void LargeImagesChange() {}
    virtual void SmallImagesChange() {}
    // The item objects are about to go away (a clear, a count change).
    virtual void ItemsReset() {}

    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;

    // The cached item of a row when there is one (no fetch).
    TStaticListItem* CachedItem(int index) const;

private:
    struct Cell {
        int width, height, columns;
    };
    Cell CellSize() const;
    // Width left to the rows beside the bar.
    int RowsWidth() const;
    int MaxTopOffset() const;
    // Shows or hides the bar for the current rows and size and sets its range.
    void UpdateScrollBar();
    void Changed();
    void RenumberFrom(int index);
    void LinkImages(TCustomImageList*& field, TCustomImageList* images, TChangeLink& link);
    TColor SelectionColor() const;

    std::vector<std::unique_ptr<TStaticListItem>> items_;
    bool ownerData_ = false;
    int ownerCount_ = 0;
    mutable std::map<int, std::unique_ptr<TStaticListItem>> fetched_;
    int selected_ = -1;
    int focused_ = -1;
    int updateCount_ = 0;
    TViewStyle viewStyle_ = vsIcon;
    bool showCaption_ = true;
    bool iconBorder_ = false;
    bool hideSelection_ = true;
    bool rowSelect_ = false;
    int topOffset_ = 0;
    QScrollBar* bar_ = nullptr;
    bool syncingBar_ = false;
    TCustomImageList* largeImages_ = nullptr;
    TCustomImageList* smallImages_ = nullptr;
    TChangeLink largeLink_;
    TChangeLink smallLink_;
};

// Draws an image of the list centred in the rectangle (integer halves); nothing when the
// index is outside the list.
void DrawImageCentred(TCanvas* canvas, const TCustomImageList* images, int index, const TRect& rect);
// Outside icon view the effect lists show image 0 of SmallImages for every row; true when the
// view is not icon view (whether or not there was a picture to draw).
bool DrawRowSmallImage(TStaticListView* list, TCanvas* canvas, const TRect& rect);
