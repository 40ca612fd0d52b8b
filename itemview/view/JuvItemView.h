// The per-item delegate of a container: draws one item into a rectangle, says whether a point
// hits the drawn item, chooses the cursor over it, supplies hint texts and receives the input the
// view routes to it. The base draws nothing; everything else has working defaults or empty hooks.
#pragma once

#include "itemview/draw/JuvStateFlags.h"
#include "itemview/subcontrols/JuvScEvents.h"
#include "itemview/subcontrols/JuvScLayouts.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/ControlTypes.h"

#include <memory>
#include <string>

class JuvAnimationConnector;
class JuvContainer;
class JuvDrawDescriptor;
class JuvEventDescription;
class JuvInvalidateInfo;
class JuvItem;
class JuvView;
class TspSkinData;

class JuvItemView : public TComponent, public JuvSubControlsOwner {
public:
    static constexpr const char* GlobalSkinPrefix = "ItemViews";
    static constexpr const char* DefaultSkinPrefix = "Default";

    explicit JuvItemView(TComponent* owner);
    ~JuvItemView() override;

    // Draws the item into the descriptor's draw rectangle.
    virtual void DrawItem(JuvItem* item, JuvDrawDescriptor* desc, JuvStateFlags state) = 0;
    // Right and bottom edges are outside the item.
    virtual bool ItemHitTest(int x, int y, const TRect& itemRect, JuvItem* item);
    virtual int GetCursorAt(int x, int y, bool& handled);

    virtual void SetContainer(JuvContainer* container);
    JuvContainer* GetContainer() const { return container_; }
    JuvView* GetView() const;
    virtual void SetSkinData(TspSkinData* skinData);
    virtual void SetSkinDataName(const std::string& name);
    virtual void ChangeSkinData();
    // Blank or unchanged prefixes are refused.
    virtual void SetSkinPrefix(const std::string& prefix);
    const std::string& GetSkinPrefix() const { return skinPrefix_; }
    virtual void SetCursor(int cursor);
    int GetCursor() const { return cursor_; }

    virtual void SetFocused();
    virtual void RestoreFocus();
    virtual bool SetCapture();
    virtual void ReleaseCapture();
    // A repaint of the info's region (null: everything) through the view.
    virtual bool Invalidate(const JuvInvalidateInfo* info);

    // Entry points used by the view: sub-controls first, then the item view's own hooks.
    virtual void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DoMouseMove(TShiftState shift, int x, int y);
    virtual void DoMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DoMouseDblClick(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DoMouseLeave();

    virtual void MouseDown(TMouseButton, TShiftState, int, int) {}
    virtual void MouseMove(TShiftState, int, int) {}
    virtual void MouseUp(TMouseButton, TShiftState, int, int) {}
    virtual void MouseClick(TMouseButton, TShiftState, int, int) {}
    virtual void MouseDblClick(TMouseButton, TShiftState, int, int) {}
    virtual void MouseEnter(int, int) {}
    virtual void MouseLeave() {}
    virtual void KeyDown(int&, bool&) {}
    virtual void KeyUp(int&, bool&) {}
    virtual void KeyPress(int&, bool&) {}
    virtual void OnKillFocus() {}
    virtual void OnSelectionChanged(JuvEventDescription*) {}
    virtual void OnViewIdle() {}
    virtual void OnViewIdleReset() {}

    virtual std::string GetHintText(int, int) { return {}; }
    // Shows the trimmed hint text 20 pixels below the mouse; blank texts show nothing.
    virtual void DoShowHint(int x, int y);
    virtual void DoHideHint();
    // (0, 0): no drag picture.
    virtual TSize GetDraggedItemsWindowSize(int) { return {0, 0}; }

    JuvScLayouts& Layouts() { return layouts_; }
    bool SubControlsCaptured() const { return scCaptured_; }

    // Sub-control owner.
    void ScInvalidate() override;
    int ScGetActiveLayoutAt(TPoint pt, TRect& rect) override;
    void ScSetCapture() override;
    void ScReleaseCapture() override;
    void ScOnControlEvent(JuvScEventDescription*) override {}
    void ScSetCursor() override;

    JuvAnimationConnector& Connector() { return *connector_; }

private:
    void RecheckCursor();

    JuvContainer* container_ = nullptr;
    TspSkinData* skinData_ = nullptr;
    std::string skinDataName_;
    std::string skinPrefix_ = DefaultSkinPrefix;
    int cursor_ = 0;
    bool scCaptured_ = false;
    std::unique_ptr<JuvAnimationConnector> connector_;
    JuvScLayouts layouts_;
};
