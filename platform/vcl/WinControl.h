// TWinControl: a control that can take the keyboard focus and receives keys. A key press first
// goes to CNKeyDown, where a control may keep a key that the form would otherwise take as a
// dialog key (Tab moves the focus); then KeyDown and, for a character, KeyPress.
#pragma once

#include "platform/vcl/Control.h"

using TKeyEvent = std::function<void(TControl* sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TControl* sender, char16_t& key)>;

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner, QWidget* parent = nullptr);

    bool TabStop() const;
    void SetTabStop(bool tabStop);
    bool CanFocus() const;
    bool Focused() const;
    void SetFocus();

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    // True keeps the key in the control (it is not offered to the form as a dialog key).
    virtual bool CNKeyDown(WORD& key, TShiftState shift);
    // Fire the events; a handler that sets key to 0 (or char 0) ends the handling.
    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyUp(WORD& key, TShiftState shift);
    virtual void KeyPress(char16_t& key);
    virtual void DoEnter();
    virtual void DoExit();

private:
    friend class VclControlWidget;
    bool tabStop_ = false;
};
