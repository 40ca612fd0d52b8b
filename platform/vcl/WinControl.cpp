/*
 * Maps focus handling onto the control's Qt widget and turns key and focus notifications into
 * events. The virtual key methods pass the key by reference, so a handler's change reaches the
 * caller.
 */
#include "platform/vcl/WinControl.h"

#include <QWidget>

TWinControl::TWinControl(TComponent* owner, QWidget* parent) : TControl(owner, parent)
{
    // Matches tabStop_ starting as false: a click gives focus, while Tab passes the control by.
    Widget()->setFocusPolicy(Qt::ClickFocus);
}

bool TWinControl::TabStop() const { return tabStop_; }

void TWinControl::SetTabStop(bool tabStop)
{
    tabStop_ = tabStop;
    Widget()->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TWinControl::CanFocus() const
{
    const QWidget* w = Widget();
    // isVisible is also false while a parent is hidden, so a control on a form not yet shown
    // cannot take the focus.
    return w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus;
}

bool TWinControl::Focused() const { return Widget() && Widget()->hasFocus(); }

void TWinControl::SetFocus()
{
    if (Widget()) Widget()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::CNKeyDown(WORD&, TShiftState) { return false; }

void TWinControl::KeyDown(WORD& key, TShiftState shift)
{
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift)
{
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char16_t& key)
{
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::DoEnter()
{
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit) OnExit(this);
}
