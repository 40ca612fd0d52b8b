// TYOXListViewer: a skinned list of equally sized cells. In Vertical the cells flow left to
// right in rows and the list scrolls vertically; in Horizontal they stand in one row and the
// list scrolls sideways. The viewer draws no item itself: OnDrawItem or a derived class paints
// each cell. Items are selected with the mouse (Shift ranges, Ctrl toggles, a rubber band) and
// the keyboard, and the selected items can be reordered by dragging them to an insertion mark.
#pragma once

#include "platform/skin/SkinCustomControl.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QScrollBar;
class TCustomImageList;
class TspSkinButton;
class TTimer;
class TYOXListViewer;
class TYOXThumbnailBrowserData;

enum TYOXOrientation { Horizontal = 0, Vertical = 1 };
enum eAutoSizeType { astNone = 0, astInterval = 1, astWidth = 2 };

// Cursor ids the viewer shows while items are moved.
constexpr int crListDefault = 0;
constexpr int crListNoDrop = -13;

class TYOXListItem {
public:
    explicit TYOXListItem(TYOXListViewer* owner) : owner_(owner) {}
    virtual ~TYOXListItem() = default;
    TYOXListItem(const TYOXListItem&) = delete;
    TYOXListItem& operator=(const TYOXListItem&) = delete;

    bool Selected() const { return selected_; }
    // Tells the owner (kind 0) when the value changes.
    void SetSelected(bool selected);
    bool Hot() const { return hot_; }
    void SetHot(bool hot) { hot_ = hot; }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show) { showHint_ = show; }
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint) { hint_ = hint; }
    const std::string& SkinDataName() const { return skinDataName_; }
    void SetSkinDataName(const std::string& name) { skinDataName_ = name; }
    int Index() const { return index_; }
    TYOXListViewer* Owner() const { return owner_; }

protected:
    // Asks the owner something (kinds 1, 10 and 11 of the thumbnail view).
    void Notify(int kind, int* value1, int* value2);

private:
    friend class TYOXListViewer;
    TYOXListViewer* owner_;
    bool selected_ = false;
    bool hot_ = false;
    bool showHint_ = false;
    std::string hint_;
    std::string skinDataName_;
    int index_ = -1;
};

using TYOXMoveItemEvent = std::function<void(TYOXListViewer* sender, int oldIndex, int newIndex)>;
using TYOXSelectItemEvent = std::function<void(TYOXListViewer* sender, TYOXListItem* item, bool selected)>;
using TYOXDrawItemEvent = std::function<void(TYOXListViewer* sender, TBitmap* bmp, TYOXListItem* item, TRect drawRect, bool& defaultDraw)>;
using TYOXKeyMessageEvent = std::function<void(TYOXListViewer* sender, WORD key, TShiftState shift)>;
using TYOXWheelAcceptEvent = std::function<void(TYOXListViewer* sender, bool& accept)>;
using TYOXListNotifyEvent = std::function<void(TYOXListViewer* sender)>;

class TYOXListViewer : public TspSkinCustomControl {
public:
    explicit TYOXListViewer(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXListViewer() override;

    // --- items and selection
    int ItemsCount() const { return static_cast<int>(items_.size()); }
    void SetItemsCount(int count);
    TYOXListItem* Items(int index) const;
    TYOXListItem* InsertItem(int index);
    TYOXListItem* InsertItem(int index, std::unique_ptr<TYOXListItem> item);
    void DeleteItem(int index);
    int SelectedCount() const;
    TYOXListItem* GetSelectedItem(int n) const;
    TYOXListItem* FirstSelectedItem() const { return GetSelectedItem(0); }
    void SelectAll();
    void ClearSelection(bool notify, TYOXListItem* except = nullptr);
    void SelectRange(int from, int to);
    TYOXListItem* ItemAt(int x, int y) const;
    TRect ItemRect(const TYOXListItem* item) const;
    TYOXListItem* FirstVisibleItem() const;
    void MakeVisible(TYOXListItem* item = nullptr);

    // --- properties
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool v) { hideSelection_ = v; }
    bool MultySelect() const { return multySelect_; }
    void SetMultySelect(bool v);
    bool CanExistNoSelectItem() const { return canExistNoSelectItem_; }
    void SetCanExistNoSelectItem(bool v);
    // Two big buttons at the ends of the horizontal layout that scroll while held.
    bool BigScrollButton() const { return bigScrollButton_; }
    void SetBigScrollButton(bool v);
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int v);
    TCustomImageList* ButtonImage() const { return buttonImage_; }
    // Not owned; image 0 goes on the left button, 1 on the right one.
    void SetButtonImage(TCustomImageList* images);
    // The big buttons while they exist (Horizontal with BigScrollButton), else null.
    TspSkinButton* LeftButton() const { return leftButton_; }
    TspSkinButton* RightButton() const { return rightButton_; }
    int MinInterval() const { return minInterval_; }
    void SetMinInterval(int v);
    int ItemWidth() const { return itemWidth_; }
    void SetItemWidth(int v);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int v);
    int XBetweenItem() const { return xBetween_; }
    void SetXBetweenItem(int v);
    int YBetweenItem() const { return yBetween_; }
    void SetYBetweenItem(int v);
    TYOXOrientation Orientation() const { return orientation_; }
    virtual void SetOrientation(TYOXOrientation v);
    eAutoSizeType AutoSize() const { return autoSize_; }
    void SetAutoSize(eAutoSizeType v);
    bool SaveAspect() const { return saveAspect_; }
    void SetSaveAspect(bool v) { saveAspect_ = v; }
    bool CanMoveItem() const { return canMoveItem_; }
    void SetCanMoveItem(bool v) { canMoveItem_ = v; }
    TDragMode DragMode() const { return dragMode_; }
    void SetDragMode(TDragMode v) { dragMode_ = v; }
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint) { hint_ = hint; }

    // --- scrolling (the scroll bar's values)
    bool ScrollBarVisible() const;
    int ScrollPosition() const;
    void SetScrollPosition(int position);
    int ScrollMaximum() const;
    // The cursor the viewer shows (crListDefault or crListNoDrop).
    int Cursor() const { return cursor_; }
    // Lines one wheel notch scrolls (the system setting, 3 when unknown).
    void SetWheelScrollLines(int lines) { wheelLines_ = lines; }

    // The client rectangle the items are laid out in (without the scroll bar).
    TRect GetClientRect() const;

    TYOXMoveItemEvent OnMoveItem;
    TYOXListNotifyEvent OnChangeSelection;
    TYOXSelectItemEvent OnSelectItem;
    TYOXDrawItemEvent OnDrawItem;
    TYOXKeyMessageEvent OnWMChar;
    TYOXWheelAcceptEvent OnMouseWheelHandler;
    TYOXListNotifyEvent OnScroll;

    void SetSkinData(TspSkinData* skinData) override;
    void ChangeSkinData() override;

    // Input handlers, public so that tests and hosts can feed them.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseWheelHandler(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    bool CNKeyDown(WORD& key, TShiftState shift) override;
    // One tick of the shared timer (hint, auto-scroll), as the timer would run it.
    void TimerTick();

protected:
    friend class TYOXListItem;
    void CreateWnd() override;
    void Resize() override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void DoEndDrag(TControl* target, int x, int y) override;
    void DblClick() override;

    virtual std::unique_ptr<TYOXListItem> CreateItem();
    virtual void ItemNotify(TYOXListItem* item, int kind, int* value1, int* value2);
    virtual void DrawItem(TBitmap* bitmap, TYOXListItem* item, TRect rect);
    virtual void CreateDragImage();
    virtual void DrawDragImage(TBitmap* bitmap);
    virtual void ItemSizeChanged() {}

    // The cell of the first item; the cell after `r`.
    TRect FirstCell() const;
    TRect NextCell(const TRect& r) const;
    TYOXThumbnailBrowserData* SkinSection() const;
    bool LastDefaultDraw() const { return defaultDraw_; }
    // The drag picture (null when none); derived classes replace it in CreateDragImage.
    std::unique_ptr<TBitmap> dragImage_;

private:
    enum class MoveState { None, Valid, NoEffect };
    enum class Pressed { None, Left, Other };
    enum class Held { None, Left, Right };
    bool HasBigButtons() const { return orientation_ == Horizontal && bigScrollButton_; }
    void UpdateBigButtons();
    void ButtonStep(Held side);
    void UpdateLayout(int w, int h, bool keepWidth, int y, int x);
    void UpdateScrollRange(int total, int page);
    void PaintItemsLayer(TBitmap* bitmap);
    void PaintItems(TBitmap* bitmap);
    void UpdateBandSelection();
    void MoveItems(TPoint p);
    void FinishMove();
    void SetCursor(int cursor);
    void StartTimer(int ms);
    void StopTimer();
    void AutoScrollTick();
    void RenumberItems();
    TPoint ClientPoint(int x, int y) const;

    std::vector<std::unique_ptr<TYOXListItem>> items_;
    QScrollBar* bar_ = nullptr;
    TTimer* timer_ = nullptr;
    TspSkinButton* leftButton_ = nullptr;
    TspSkinButton* rightButton_ = nullptr;
    TCustomImageList* buttonImage_ = nullptr;
    Held held_ = Held::None;
    enum class TimerJob { None, Hint, AutoScroll } timerJob_ = TimerJob::None;

    bool hideSelection_ = false;
    bool multySelect_ = true;
    bool canExistNoSelectItem_ = true;
    bool bigScrollButton_ = true;
    int buttonWidth_ = 20;
    int minInterval_ = 0;
    int itemWidth_ = 90;
    int itemHeight_ = 90;
    int xBetween_ = 10;
    int yBetween_ = 10;
    TYOXOrientation orientation_ = Vertical;
    eAutoSizeType autoSize_ = astNone;
    bool saveAspect_ = false;
    bool canMoveItem_ = false;
    TDragMode dragMode_ = dmManual;
    std::string hint_;
    std::string savedHint_;
    int wheelLines_ = 3;
    int cursor_ = crListDefault;
    bool defaultDraw_ = true;
    bool destroying_ = false;

    TYOXListItem* pressedItem_ = nullptr;
    TYOXListItem* hotItem_ = nullptr;
    TPoint downPoint_;
    Pressed pressed_ = Pressed::None;
    TPoint bandAnchor_, bandCorner_;
    bool bandStarted_ = false;
    int savedScroll_ = -1;
    MoveState move_ = MoveState::None;
    int moveTarget_ = -1;
    TPoint grabOffset_, dragPos_, markPos_;
};
