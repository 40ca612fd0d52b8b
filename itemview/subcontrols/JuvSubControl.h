// A lightweight control without a window (a button and the like), drawn inside an item, a group
// header or a view and driven by its layouts. Its rectangle is computed from its layout's
// rectangle each time: anchors, offsets and a size, a negative value meaning a percentage.
#pragma once

#include "itemview/subcontrols/JuvScEvents.h"

#include <string>

class JuvDrawDescriptor;
class JuvScLayout;
class JuvScLayouts;

enum JuvScAnchor : uint8_t { akScLeft = 1, akScTop = 2, akScRight = 4, akScBottom = 8 };
using JuvScAnchors = uint8_t;

class JuvSubControl {
public:
    JuvSubControl() = default;
    virtual ~JuvSubControl() = default;
    JuvSubControl(const JuvSubControl&) = delete;
    JuvSubControl& operator=(const JuvSubControl&) = delete;

    virtual TRect GetControlRect(const TRect& bounds) const;
    virtual void Draw(JuvDrawDescriptor* desc) {}
    // Asks the host to repaint.
    virtual void Invalidate();
    // The mouse is over the rectangle (and so is the capture point while captured).
    virtual bool IsActive(const TRect& controlRect) const;
    virtual bool IsLeftDown(const TRect& controlRect) const;
    virtual bool IsRightDown(const TRect& controlRect) const;
    virtual void SetLeftOffset(int value) { LeftOffset = value; }
    virtual void SetTopOffset(int value) { TopOffset = value; }
    virtual void SetRightOffset(int value) { RightOffset = value; }
    virtual void SetBottomOffset(int value) { BottomOffset = value; }
    virtual void SetWidth(int value) { Width = value; }
    virtual void SetHeight(int value) { Height = value; }
    virtual void SetOwner(JuvScLayout* owner) { owner_ = owner; }
    virtual void SetSkinPrefix(const std::string& prefix) { SkinPrefix = prefix; }
    virtual void SetCursor(TCursor cursor);
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y) { Invalidate(); }
    virtual void MouseMove(TShiftState shift, int x, int y) {}
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y) { Invalidate(); }
    virtual void MouseDblClick(TMouseButton button, TShiftState shift, int x, int y) { Invalidate(); }
    virtual void MouseEnter(int x, int y) { Invalidate(); }
    virtual void MouseLeave() { Invalidate(); }
    // Hands an event to the host.
    virtual void HandleEvent(JuvScEventDescription* desc);
    virtual void UpdateSkinData() {}

    JuvScLayout* GetOwner() const { return owner_; }
    // The layouts object holding this control's layout, or null.
    JuvScLayouts* GetLayouts() const;
    JuvSubControlsOwner* GetHost() const;
    TCursor GetCursor() const { return cursor_; }

    bool CaptureLeftButton = false;
    bool CaptureRightButton = false;
    bool AcceptDoubleClick = true;
    int LeftOffset = 0;
    int TopOffset = 0;
    int RightOffset = 0;
    int BottomOffset = 0;
    int Width = 20;
    int Height = 20;
    JuvScAnchors Anchors = 0;
    std::string SkinPrefix;

private:
    JuvScLayout* owner_ = nullptr;
    TCursor cursor_ = crDefault;
};
