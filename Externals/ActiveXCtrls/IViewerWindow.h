// How the host finds the widget behind a viewer control, to place it in its own window, and
// how the two controls of a pair find each other's widgets. Used inside the viewers' module and
// by the hosting frame; never stored.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

class QWidget;

struct IViewerWindow : IUnknown {
    // The control's widget (owned by the control; the host may re-parent it).
    virtual QWidget* Widget() = 0;

protected:
    ~IViewerWindow() = default;
};
VP_DECLARE_IID(IViewerWindow, "{4A8805FC-5916-4237-9407-DD4218985EBF}")

// The widget behind a viewer control, or null. Inline: the host reaches it across the
// module boundary through the interface alone.
inline QWidget* ViewerWidget(IUnknown* control)
{
    ComPtr<IViewerWindow> window;
    if (!control || FAILED(control->QueryInterface(__uuidof(IViewerWindow), window.AsVoidOut())) || !window)
        return nullptr;
    return window->Widget();
}
