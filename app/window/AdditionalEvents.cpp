/*
 * Turns the Qt focus events of one widget into callbacks. The constructor installs the object as
 * an event filter on the widget the holder gives at that moment, and the destructor takes it off
 * again. In between, each event asks the holder anew and is passed on unchanged.
 */
#include "app/window/AdditionalEvents.h"

#include <QEvent>
#include <utility>

namespace AppCtrlEvents {

CAdditionalEvents::CAdditionalEvents(std::function<QWidget*()> holder) : holder_(std::move(holder))
{
    QWidget* control = Control();
    if (!control) return;
    hooked_ = control;
    control->installEventFilter(this);
}

CAdditionalEvents::~CAdditionalEvents()
{
    // Only a control the holder still holds, and that still exists, is unhooked.
    QWidget* control = Control();
    if (control && control == hooked_) control->removeEventFilter(this);
}

QWidget* CAdditionalEvents::Control() const { return holder_ ? holder_() : nullptr; }

bool CAdditionalEvents::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* control = Control();
    // If the holder now gives another widget, events of the hooked one are ignored; the new widget
    // is not hooked.
    if (!control || watched != control) return false;
    if (event->type() == QEvent::FocusIn) {
        TMessage message{WM_SETFOCUS, 0, 0, 0};
        if (OnSetFocus) OnSetFocus(control, message);
        else if (OnFocusChange) OnFocusChange(control, true);
    } else if (event->type() == QEvent::FocusOut) {
        TMessage message{WM_KILLFOCUS, 0, 0, 0};
        if (OnKillFocus) OnKillFocus(control, message);
        else if (OnFocusChange) OnFocusChange(control, false);
    }
    // The control goes on handling the event itself.
    return false;
}

}  // namespace AppCtrlEvents
