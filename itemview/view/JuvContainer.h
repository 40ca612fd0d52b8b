// The container of the item-view framework, without its window: it plugs a view, a collection
// and an item view together, keeps the two scroll-bar models, relays collection notifications
// and input to the view, and paints through a cached picture with optional partial repaints.
// The window it shows in is reached through JuvViewHost (JuvContainerWidget on screen).
#pragma once

#include "itemview/model/JuvViewLinks.h"
#include "itemview/view/JuvScrollBarModel.h"
#include "platform/vcl/ControlTypes.h"
#include "platform/vcl/Types.h"

#include <functional>
#include <memory>

class JuvAnimationManager;
class JuvDragControlObject;
class JuvInvalidateInfo;
class JuvItemView;
class JuvView;
class JuvViewHost;
class QImage;
class TBitmap;
class TspSkinData;

class JuvContainer : public JuvContainerInterface {
public:
    explicit JuvContainer(JuvViewHost* host);
    ~JuvContainer() override;
    JuvContainer(const JuvContainer&) = delete;
    JuvContainer& operator=(const JuvContainer&) = delete;

    // Wiring; each setter is idempotent and keeps both sides consistent.
    void SetView(JuvView* view);
    void SetCollection(JuvCollection* collection) override;
    void SetItemView(JuvItemView* itemView);
    JuvView* GetView() const { return view_; }
    JuvCollection* GetCollection() const override { return collection_; }
    JuvItemView* GetItemView() const { return itemView_; }
    JuvViewInterface* GetViewInterface() const override;
    void SetSkinData(TspSkinData* skinData);
    TspSkinData* GetSkinData() const { return skinData_; }

    JuvViewHost* Host() const { return host_; }
    JuvScrollBarModel& VerticalScrollBar() { return vertical_; }
    JuvScrollBarModel& HorizontalScrollBar() { return horizontal_; }
    // The manager shared by all containers: made with the first, freed with the last.
    JuvAnimationManager* AnimationManager() const { return manager_; }

    // Repaint requests. A partial repaint is taken only with a cached picture and none pending;
    // otherwise (so also for a second request before the paint) the whole picture is redrawn.
    void Invalidate();
    bool PartialInvalidate(const JuvInvalidateInfo* info);
    // Brings the cached picture up to date and answers it; draws nothing when nothing changed.
    const QImage& Paint();
    // A picture that is up to date apart from pending partial repaints.
    bool HasCache() const { return cache_ && cacheValid_; }

    // Window events, in client coordinates.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void MouseDblClick(TShiftState shift, int x, int y);
    void MouseLeave();
    // Wheel delta in eighths of a degree (120 a notch); partial notches add up.
    void MouseWheel(int delta);
    void EnabledChanged();
    void Resize();
    bool KeyDown(int key);
    bool KeyUp(int key);
    bool KeyPress(int key);
    void FocusIn();
    void FocusOut();
    void ShowContextMenu(TPoint at);

    // Drag and drop. The view starts a drag of its selected items with StartDrag; the window
    // runs it (Qt's drag loop on screen), reports targets through DragOver and DragDrop and ends
    // it with EndDrag. When the window has no drag loop the container runs the drag on its mouse
    // capture: moves are drag moves, the left release drops, Escape cancels.
    void StartDrag();
    // Whether the container takes the source's drop at the point. It starts as whether the view
    // takes it (its own items, to reorder them); OnDragOver may change that.
    bool DragOver(JuvDragControlObject* source, int x, int y, TDragState state);
    void DragDrop(JuvDragControlObject* source, int x, int y);
    // Frees the drag object and tells the drop target (null for none) and point.
    void EndDrag();
    void CancelDrag() { EndDrag(); }
    JuvDragControlObject* DragObject() const { return dragObject_.get(); }
    bool Dragging() const { return dragObject_ != nullptr; }
    TCursor DragCursor = crDrag;
    std::function<void(JuvContainer* sender, JuvDragControlObject* dragObject)> OnStartDrag;
    std::function<void(JuvContainer* sender, JuvDragControlObject* source, int x, int y, TDragState state, bool& accept)> OnDragOver;
    std::function<void(JuvContainer* sender, JuvDragControlObject* source, int x, int y)> OnDragDrop;
    std::function<void(JuvContainer* sender, JuvContainer* target, int x, int y)> OnEndDrag;

    // Scroll bars.
    void OnScrollChange(JuvScrollBarModel* sender);
    void OnScrollButtonDownClick(JuvScrollBarModel* sender);
    void OnScrollButtonUpClick(JuvScrollBarModel* sender);

    // From the view.
    void OnViewIdle();
    void OnViewIdleReset();
    virtual void OnSelectionChanged(JuvEventDescription*) {}

    // Collection notifications, passed on to the view.
    void OnCollectionBeginUpdate() override;
    void OnCollectionEndUpdate() override;
    void OnCollectionChange(JuvEventDescription* desc) override;

    // How often the view was asked to draw (for tests and measuring).
    int GetDrawCount() const { return draws_; }

private:
    void DrawPlaceholder(TBitmap& target);
    // A drag run on the mouse capture (no drag loop in the window).
    bool CaptureDrag() const { return dragObject_ && captureDrag_; }

    JuvViewHost* host_;
    JuvView* view_ = nullptr;
    JuvCollection* collection_ = nullptr;
    JuvItemView* itemView_ = nullptr;
    TspSkinData* skinData_ = nullptr;
    JuvScrollBarModel vertical_{JuvScrollBarModel::sbVertical};
    JuvScrollBarModel horizontal_{JuvScrollBarModel::sbHorizontal};
    std::unique_ptr<TBitmap> cache_;
    bool cacheValid_ = false;
    bool partialPending_ = false;
    std::unique_ptr<JuvInvalidateInfo> pendingInfo_;
    JuvAnimationManager* manager_ = nullptr;
    bool buttonHeld_ = false;
    TMouseButton lastButton_ = mbLeft;
    TShiftState lastShift_;
    int wheelRest_ = 0;
    std::unique_ptr<JuvDragControlObject> dragObject_;
    bool captureDrag_ = false;
    bool dragInside_ = false;
    int draws_ = 0;
};
