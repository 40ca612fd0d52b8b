// What the item view and the group header view share: a component working for one view that
// carries sub-control layouts, skin settings and a cursor, takes focus and capture through the
// view, and routes the mouse to its sub-controls before its own handlers.
#pragma once

#include "itemview/subcontrols/JuvScEvents.h"
#include "itemview/subcontrols/JuvScLayouts.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/ControlTypes.h"

#include <string>

class JuvInvalidateInfo;
class JuvView;
class TspSkinData;

class JuvViewDelegate : public TComponent, public JuvSubControlsOwner {
public:
    JuvViewDelegate(TComponent* owner, const std::string& defaultSkinPrefix);

    // The view this delegate works for, or null.
    virtual JuvView* DelegateView() const = 0;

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

    // Entry points used by the view: sub-controls first, then the delegate's own hooks.
    virtual void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DoMouseMove(TShiftState shift, int x, int y);
    virtual void DoMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DoMouseDblClick(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DoMouseLeave();

    virtual void MouseDown(TMouseButton, TShiftState, int, int) {}
    virtual void MouseMove(TShiftState, int, int) {}
    virtual void MouseUp(TMouseButton, TShiftState, int, int) {}
    virtual void MouseDblClick(TMouseButton, TShiftState, int, int) {}
    virtual void MouseEnter(int, int) {}
    virtual void MouseLeave() {}
    virtual void KeyDown(int&, bool&) {}
    virtual void KeyUp(int&, bool&) {}
    virtual void KeyPress(int&, bool&) {}
    virtual void OnKillFocus() {}
    virtual std::string GetHintText(int, int) { return {}; }

    JuvScLayouts& Layouts() { return layouts_; }
    bool SubControlsCaptured() const { return scCaptured_; }

    // Sub-control owner.
    void ScInvalidate() override { Invalidate(nullptr); }
    int ScGetActiveLayoutAt(TPoint pt, TRect& rect) override { return SubControlsGetActiveLayoutAt(pt, rect); }
    void ScSetCapture() override;
    void ScReleaseCapture() override;
    void ScOnControlEvent(JuvScEventDescription* desc) override { SubControlsOnEvent(desc); }
    void ScSetCursor() override { RecheckCursor(); }

protected:
    virtual int SubControlsGetActiveLayoutAt(TPoint, TRect& rect);
    virtual void SubControlsOnEvent(JuvScEventDescription*) {}
    // The view evaluates the cursor at the mouse again, unless something holds its capture.
    void RecheckCursor();

private:
    TspSkinData* skinData_ = nullptr;
    std::string skinDataName_;
    std::string skinPrefix_;
    int cursor_ = 0;
    bool scCaptured_ = false;
    JuvScLayouts layouts_;
};
