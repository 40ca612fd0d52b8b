// The group-header delegate of a grouped view: paints one header into a rectangle and receives
// the mouse, keyboard and hint events over headers. Linked to exactly one grouped view, the link
// kept on both sides. Painting is left to derived classes.
#pragma once

#include "itemview/subcontrols/JuvScEvents.h"
#include "itemview/subcontrols/JuvScLayouts.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/ControlTypes.h"

#include <string>

class JuvDrawDescriptor;
class JuvGroup;
class JuvGroupedView;
class JuvInvalidateInfo;
class TspSkinData;

class JuvGroupHeaderView : public TComponent, public JuvSubControlsOwner {
public:
    static constexpr const char* GlobalSkinPrefix = "GroupHeaderViews";
    static constexpr const char* DefaultSkinPrefix = "Default";

    explicit JuvGroupHeaderView(TComponent* owner);
    ~JuvGroupHeaderView() override;

    virtual void DrawGroupHeader(JuvGroup* group, JuvDrawDescriptor* desc) = 0;
    // Edges included.
    virtual bool GroupHitTest(int x, int y, JuvGroup* group, const TRect& rect);
    virtual int GetCursorAt(int x, int y, bool& handled);

    virtual void SetView(JuvGroupedView* view);
    JuvGroupedView* GetView() const { return view_; }
    virtual void SetSkinData(TspSkinData* skinData);
    virtual void SetSkinDataName(const std::string& name);
    virtual void ChangeSkinData();
    virtual void SetSkinPrefix(const std::string& prefix);
    const std::string& GetSkinPrefix() const { return skinPrefix_; }
    virtual void SetCursor(int cursor);
    int GetCursor() const { return cursor_; }

    virtual void SetFocused();
    virtual void RestoreFocus();
    virtual bool SetCapture();
    virtual void ReleaseCapture();
    virtual bool Invalidate(const JuvInvalidateInfo* info);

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
    virtual void DoShowHint(int x, int y);

    JuvScLayouts& Layouts() { return layouts_; }

    // Sub-control owner.
    void ScInvalidate() override;
    int ScGetActiveLayoutAt(TPoint pt, TRect& rect) override { return SubControlsGetActiveLayoutAt(pt, rect); }
    void ScSetCapture() override;
    void ScReleaseCapture() override;
    void ScOnControlEvent(JuvScEventDescription* desc) override { SubControlsOnEvent(desc); }
    void ScSetCursor() override;

protected:
    virtual int SubControlsGetActiveLayoutAt(TPoint, TRect& rect);
    virtual void SubControlsOnEvent(JuvScEventDescription*) {}

private:
    void RecheckCursor();

    TspSkinData* skinData_ = nullptr;
    JuvGroupedView* view_ = nullptr;
    std::string skinDataName_;
    std::string skinPrefix_ = DefaultSkinPrefix;
    int cursor_ = 0;
    JuvScLayouts layouts_;
    bool scCaptured_ = false;
};
