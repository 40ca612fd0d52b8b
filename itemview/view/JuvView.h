// The base view of the item-view framework: lays the items out inside the container, scrolls
// them (directly, gliding or snapping to item boundaries), paints only what is visible, and turns
// mouse and keyboard input into area selection, drags, hints and the idle event; what a press or a
// click does to the selection the rows controller decides, what a drag starts, where a drop lands
// and how fast the view scrolls by itself the drag controller does.
// Derived views supply the geometry: the Compute* rectangles, GetItemAt, GetItemRect,
// MakeVisible and DrawItems, each of which should touch only the items inside VisibleArea.
#pragma once

#include "itemview/controller/JuvDragController.h"
#include "itemview/controller/JuvPointerGesture.h"
#include "itemview/draw/JuvStateFlags.h"
#include "itemview/model/JuvViewLinks.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/ControlTypes.h"
#include "platform/vcl/Types.h"

#include <functional>
#include <memory>
#include <string>

class JuvAnimation;
class JuvAnimationConnector;
class JuvContainer;
class JuvDragControlObject;
class JuvDrawDescriptor;
class JuvInvalidateInfo;
class JuvItem;
class JuvItemView;
class JuvScrollBarModel;
class JuvSkinPainter;
class TspSkinData;

struct JuvViewOptions {
    bool AllowAreaSelection = true;
    bool AllowDragDrop = true;
    bool AllowPartialRepaint = true;
    bool AllowAutoScroll = true;
    bool AllowSoftScroll = true;
    bool AllowSelectionClear = true;
    bool AllowMakeFocusedVisible = true;
    bool AllowScrollAlignment = false;
    bool AllowShowDragInfo = false;
    bool AllowActivatedItemState = false;
};


class JuvView : public TComponent, public JuvViewInterface {
public:
    enum JuvUpdateScrollMode { usmNone = 0, usmEnable = 1, usmShowHide = 2 };
    static constexpr const char* GlobalSkinPrefix = "Views";
    static constexpr int kNoButton = JuvPointerGesture::kNoButton;
    static constexpr int kDragThreshold = JuvPointerGesture::kDragThreshold;

    explicit JuvView(TComponent* owner);
    ~JuvView() override;

    // JuvViewInterface
    JuvContainerInterface* GetContainerInterface() const override;
    JuvSelectedItems* GetSelectedItems() const override { return selection_.get(); }
    void OnSelectionChanged(JuvEventDescription* desc) override;
    TComponent* GetViewComponent() override { return this; }

    // Wiring.
    void SetContainer(JuvContainer* container);
    JuvContainer* GetContainer() const { return container_; }
    JuvCollection* GetCollection() const;
    JuvItemView* GetItemView() const;
    virtual void OnContainerConnected();
    virtual void OnCollectionConnected();
    virtual void OnItemViewConnected();
    virtual void OnResize();

    // Collection notifications (from the container).
    virtual void OnCollectionBeginUpdate();
    virtual void OnCollectionEndUpdate();
    virtual void OnCollectionChange(JuvEventDescription* desc);

    // Update lock: changes inside it relayout once, at the outer EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return updateCount_ > 0; }
    void InvalidateViewportParams();
    void UpdateViewportParams();
    int GetRelayoutCount() const { return relayouts_; }

    // Repaint.
    void Invalidate();
    bool PartialInvalidate(const JuvInvalidateInfo* info);
    // Paints background, items, area selection and borders; nothing while locked.
    void Draw(JuvDrawDescriptor* desc);

    // Skin.
    virtual void SetSkinData(TspSkinData* skinData);
    virtual void SetSkinDataName(const std::string& name);
    virtual void ChangeSkinData();
    TspSkinData* GetSkinData() const { return skinData_; }
    const std::string& GetSkinDataName() const { return skinDataName_; }
    void SetSkinPrefix(const std::string& prefix);
    const std::string& GetSkinPrefix() const { return skinPrefix_; }
    JuvSkinPainter& BackgroundPainter() { return *background_; }
    JuvSkinPainter& BordersPainter() { return *borders_; }

    // Layout results.
    const TRect& BackgroundRect() const { return backgroundRect_; }
    const TRect& VisibleArea() const { return visibleArea_; }
    const TRect& VisibleItemsRect() const { return visibleItemsRect_; }
    const TSize& ItemsBound() const { return itemsBound_; }

    // Geometry of derived views. Rectangles are client rectangles (scroll offsets applied).
    virtual JuvItem* GetItemAt(int x, int y, TRect& rect, int& index) = 0;
    virtual TRect GetItemRect(int index) = 0;
    virtual void MakeVisible(int index, bool focusChange) = 0;

    // Scrolling.
    bool UpdateScrolls();
    int ScrollOffsetX() const { return scrollOffsetX_; }
    int ScrollOffsetY() const { return scrollOffsetY_; }
    void SetScrollOffsetX(int offset);
    void SetScrollOffsetY(int offset);
    void SetScrollsPosHard(int vertical, int horizontal);
    int ComputeAlignedScrollOffsetX(int position);
    int ComputeAlignedScrollOffsetY(int position);
    virtual int GetScrollIncrementSizeX(bool forward, int position);
    virtual int GetScrollIncrementSizeY(bool forward, int position);
    TPoint ScrollToGlobal(TPoint p) const;
    TPoint GlobalToScroll(TPoint p) const;
    void SetUpdateScrollMode(JuvUpdateScrollMode mode);
    JuvUpdateScrollMode GetUpdateScrollMode() const { return scrollMode_; }
    void OnScrollChange(JuvScrollBarModel* sender);
    void StopSoftScrollAnimation();
    void UpdateAutoScrollState(int x, int y);
    void StopAutoScroll();
    TPoint AutoScrollStep() const { return {autoStepX_, autoStepY_}; }
    // Accepted only above 0.
    void SetSoftScrollInertion(int k);
    int GetSoftScrollInertion() const { return softScrollInertion_; }
    int WheelStepSize = 0;

    // Capture and focus inside the container.
    bool SetCapture(void* object);
    void ReleaseCapture();
    void* CaptureOwner() const { return captureOwner_; }
    void SetFocused(void* object);
    void* FocusedObject() const { return focusedObject_; }
    virtual void DispatchKillFocus();

    // Input routed from the container.
    virtual void DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DispatchMouseMove(TShiftState shift, int x, int y);
    virtual void DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DispatchMouseDblClick(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DispatchMouseEnter(int x, int y);
    virtual void DispatchMouseLeave();
    virtual void DispatchKeyDown(int& key, bool& handled);
    virtual void DispatchKeyUp(int& key, bool& handled);
    virtual void DispatchKeyPress(int& key, bool& handled);
    virtual int GetCursorAt(int x, int y, bool& handled);
    void CheckCursorPointer(int x, int y);
    // Shows the item view's hint for the point.
    virtual void DispatchShowHint(int x, int y);

    // Item state as item views draw it.
    virtual JuvStateFlags GetItemState(int index, const TRect& itemRect);
    bool IsAreaSelecting() const { return gesture_.AreaSelecting(); }
    TRect ComputeAreaSelectionBound() const { return gesture_.AreaBound(); }
    TPoint LeftPressPoint() const { return gesture_.LeftPress(); }
    bool ClickSuppressed() const { return clickSuppressed_; }
    TPoint DragStartPoint() const { return dragStart_; }

    // Drag and drop (from the container).
    virtual void OnStartDrag(JuvDragControlObject* dragObject);
    virtual void OnEndDrag(JuvContainer* target, int x, int y);
    virtual void OnDragOver(JuvDragControlObject* source, int x, int y, TDragState state, bool accepted);
    virtual void OnDragDrop(JuvDragControlObject* source, int x, int y);
    // Whether the view takes a drop by itself: its own items, when it can reorder them.
    bool AcceptsOwnDrop(const JuvDragControlObject* source);
    // Where a drop at the point would land; rows by default, before or after the item by halves.
    virtual JuvDropPosition GetDropPosition(int x, int y);
    // The target shown while an accepted drag is over the view.
    const JuvDropPosition& DropTarget() const { return dropTarget_; }
    JuvDropFeedback DropFeedback = dfInsertMark;
    // Moving items of the collection. The ready-made list collection can move; other
    // collections can through a derived view.
    virtual bool CanMoveItems();
    virtual bool MoveItem(int from, int to);
    // Moves the selected items, in their order, to take the place before insertIndex (positions
    // before the move), inside one collection update.
    void MoveSelectedItems(int insertIndex);

    // The picture of the dragged item that follows the mouse (with AllowShowDragInfo).
    void ShowDragInfo();
    void HideDragInfo();
    // Draws the picture for accepted or refused; rect is the window's new client bounds, or null
    // to keep them.
    void UpdateDraggedItemsWindow(bool accepted, const TRect* rect);
    void SetDraggedItemsWindowPosition(TPoint topLeft);
    int DraggedItemIndex() const { return draggedItemIndex_; }
    const TRect& DraggedItemRect() const { return draggedItemRect_; }
    bool DragInfoShown() const { return dragWindowShown_; }
    JuvAnimation& DragWindowAnimation() { return *dragWindow_; }

    // Hints and idle.
    void ShowHint(int x, int y, const std::string& text);
    void HideHint();
    void ResetIdle();
    bool IsIdle() const { return idle_; }
    // Accepted when 0 or more.
    void SetIdleInterval(int ms);
    int GetIdleInterval() const { return idleInterval_; }

    JuvViewOptions Options;
    int Cursor = 0;

    std::function<void(JuvView* sender, int x, int y)> OnScrollOffsetsChanged;
    std::function<void(JuvView* sender, JuvEventDescription* desc)> OnSelectionChange;
    std::function<void(JuvView* sender, TMouseButton, TShiftState, int x, int y)> OnClick;
    std::function<void(JuvView* sender, TMouseButton, TShiftState, int x, int y)> OnDblClick;
    std::function<void(JuvView* sender)> OnIdle;

    JuvAnimation& SoftScrollAnimation() { return *softScroll_; }
    JuvAnimation& AutoScrollAnimation() { return *autoScroll_; }
    JuvAnimation& IdleAnimation() { return *idleAnim_; }

protected:
    // Layout contract of derived views.
    virtual TRect ComputeBackgroundRect() = 0;
    virtual TRect ComputeVisibleArea() = 0;
    virtual TRect ComputeVisibleItemsRect() = 0;
    virtual TSize ComputeItemsBound() = 0;

    virtual void DrawBackground(JuvDrawDescriptor* desc);
    virtual void DrawBeforeItems(JuvDrawDescriptor*) {}
    virtual void DrawItems(JuvDrawDescriptor* desc) = 0;
    virtual void DrawAfterItems(JuvDrawDescriptor* desc);
    virtual void DrawBorders(JuvDrawDescriptor* desc);
    virtual void DrawAreaSelection(JuvDrawDescriptor* desc);
    virtual void DrawDropMark(JuvDrawDescriptor* desc);

    // The view's own input hooks.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void AfterMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseDrag(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseClick(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseDblClick(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseLeave();
    virtual void KeyDown(int&, bool&) {}
    virtual void KeyUp(int&, bool&) {}
    virtual void KeyPress(int&, bool&) {}

    virtual void MakeFocusedVisible(JuvEventDescription* desc);
    // Grouped views keep a selection of occurrences instead.
    void ReplaceSelectedItems(std::unique_ptr<JuvSelectedItems> selection);
    void SetClickSuppressed(bool suppressed) { clickSuppressed_ = suppressed; }
    TPoint HoverPoint() const { return hover_; }
    TPoint RightPressPoint() const { return gesture_.RightPress(); }

    // Area selection; derived views select what the band covered.
    void StartAreaSelection(int x, int y);
    void UpdateAreaSelection(int x, int y);
    void EndAreaSelection();
    virtual void AreaSelectionSelectItems() {}
    TShiftState PressShift() const { return gesture_.PressShift(); }
    // jsSelected when an item drawn in rect shows as selected, the band being dragged included.
    JuvStateFlags SelectedState(bool selected, const TRect& rect) const;

private:
    void Refresh(bool resetIdle = false);
    void ApplySkinPrefix(const std::string& prefix);
    void UpdateRects();
    void UpdateScrollBar(JuvScrollBarModel& bar, int range, int page, bool vertical);
    void SetScrollOffset(int& current, bool vertical, int offset);
    int ComputeAlignedScrollOffset(bool vertical, int position);
    void OnSoftScrollTick();
    void OnAutoScrollTick();
    void OnIdleTick();
    void OnHintStartTick();
    void OnHintShowTick();
    void OnDragWindowTick();
    void SetDropTarget(const JuvDropPosition& target);
    // Ends the press that started a drag: the release went to the drag.
    void EndDragGesture();
    bool IsItemActive(int index, const TRect& rect);
    // The item whose drawn part the item view says lies at the point, or null (index -1).
    JuvItem* HitItem(int x, int y, TRect& rect, int& index);
    // The position of the item hit at a point, -1 for none.
    int HitIndex(TPoint p);
    TPoint ClampToVisibleArea(int x, int y) const;

    JuvContainer* container_ = nullptr;
    std::unique_ptr<JuvSelectedItems> selection_;
    int updateCount_ = 0;
    bool viewportValid_ = true;
    bool lockedByCollection_ = false;
    int relayouts_ = 0;

    TspSkinData* skinData_ = nullptr;
    std::string skinDataName_;
    std::string skinPrefix_;
    std::unique_ptr<JuvSkinPainter> background_;
    std::unique_ptr<JuvSkinPainter> borders_;

    TRect backgroundRect_;
    TRect visibleArea_;
    TRect visibleItemsRect_;
    TSize itemsBound_;

    int scrollOffsetX_ = 0;
    int scrollOffsetY_ = 0;
    JuvUpdateScrollMode scrollMode_ = usmShowHide;
    int autoStepX_ = 0;
    int autoStepY_ = 0;
    int softScrollInertion_ = 5;

    void* captureOwner_ = nullptr;
    int captureCount_ = 0;
    void* focusedObject_ = nullptr;

    TPoint hover_{-1, -1};
    JuvPointerGesture gesture_;
    bool clickSuppressed_ = false;
    TPoint dragStart_{-1, -1};

    bool dragOver_ = false;
    bool dragAccepted_ = false;
    TPoint dragPoint_{-1, -1};
    JuvDropPosition dropTarget_;
    int draggedItemIndex_ = -1;
    TRect draggedItemRect_;
    bool lastAccepted_ = true;
    bool dragWindowShown_ = false;
    TRect dragWindowRect_;

    bool idle_ = true;
    int idleInterval_ = 500;

    std::unique_ptr<JuvAnimationConnector> connector_;
    std::unique_ptr<JuvAnimation> autoScroll_;
    std::unique_ptr<JuvAnimation> softScroll_;
    std::unique_ptr<JuvAnimation> idleAnim_;
    std::unique_ptr<JuvAnimation> hintStart_;
    std::unique_ptr<JuvAnimation> hintShow_;
    std::unique_ptr<JuvAnimation> dragWindow_;
};
