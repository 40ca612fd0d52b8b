// The per-item delegate of a container: draws one item into a rectangle, says whether a point
// hits the drawn item, chooses the cursor over it, supplies hint texts and receives the input the
// view routes to it. The base draws nothing; everything else has working defaults or empty hooks.
#pragma once

#include "itemview/draw/JuvStateFlags.h"
#include "itemview/view/JuvViewDelegate.h"

#include <memory>

class JuvAnimationConnector;
class JuvContainer;
class JuvDragControlObject;
class JuvDrawDescriptor;
class JuvEventDescription;
class JuvItem;

class JuvItemView : public JuvViewDelegate {
public:
    static constexpr const char* GlobalSkinPrefix = "ItemViews";
    static constexpr const char* DefaultSkinPrefix = "Default";

    explicit JuvItemView(TComponent* owner);
    ~JuvItemView() override;

    // Draws the item into the descriptor's draw rectangle.
    virtual void DrawItem(JuvItem* item, JuvDrawDescriptor* desc, JuvStateFlags state) = 0;
    // Draws the item into rect, leaving the descriptor's state as it was.
    void DrawItemIn(JuvItem* item, JuvDrawDescriptor* desc, const TRect& rect, JuvStateFlags state);
    // Right and bottom edges are outside the item.
    virtual bool ItemHitTest(int x, int y, const TRect& itemRect, JuvItem* item);
    virtual int GetCursorAt(int x, int y, bool& handled);

    virtual void SetContainer(JuvContainer* container);
    JuvContainer* GetContainer() const { return container_; }
    JuvView* DelegateView() const override;

    virtual void MouseClick(TMouseButton, TShiftState, int, int) {}
    virtual void OnSelectionChanged(JuvEventDescription*) {}
    virtual void OnViewIdle() {}
    virtual void OnViewIdleReset() {}

    // Shows the trimmed hint text 20 pixels below the mouse; blank texts show nothing.
    virtual void DoShowHint(int x, int y);
    virtual void DoHideHint();
    // Drag and drop, after the container's events and the view's handling.
    virtual void OnStartDrag(JuvDragControlObject*) {}
    virtual void OnEndDrag(JuvContainer*, int, int) {}
    virtual void OnDragDrop(JuvDragControlObject*, int, int) {}
    virtual void OnDragOver(JuvDragControlObject*, int, int, TDragState, bool) {}
    // (0, 0): no drag picture.
    virtual TSize GetDraggedItemsWindowSize(int) { return {0, 0}; }
    // Draws the drag picture on a black bitmap as large as the window. itemRect is where the
    // dragged item lies in it; alpha (255 on entry) is the opacity the picture is shown with.
    virtual void DrawDragInfo(JuvDrawDescriptor*, bool /*accepted*/, int& /*alpha*/, const TRect& /*itemRect*/, int /*index*/) {}

    JuvAnimationConnector& Connector() { return *connector_; }

private:
    JuvContainer* container_ = nullptr;
    std::unique_ptr<JuvAnimationConnector> connector_;
};
