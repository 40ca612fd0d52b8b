// What a view needs of the window that shows it. The container widget implements it on a real
// window; tests implement it with a fake, so layout, scrolling and input run without a display.
// Coordinates are client coordinates of the container.
#pragma once

#include "platform/vcl/ControlTypes.h"
#include "platform/vcl/Types.h"

#include <string>

class QImage;

class JuvViewHost {
public:
    virtual ~JuvViewHost() = default;

    virtual TRect ClientRect() const = 0;
    virtual bool IsEnabled() const = 0;
    // The system mouse capture of the window.
    virtual void SetMouseCapture() = 0;
    virtual void ReleaseMouseCapture() = 0;
    virtual TPoint MousePos() const = 0;
    virtual int GetCursor() const = 0;
    virtual void SetCursor(int cursor) = 0;
    virtual bool CanFocus() const = 0;
    virtual bool HasFocus() const = 0;
    virtual void SetFocus() = 0;
    // Asks the window to repaint; the container decides what is drawn again.
    virtual void RequestRepaint() = 0;
    // Runs the window system's drag of the container's drag object and ends it through the
    // container (JuvContainer::EndDrag) before returning. A host without a drag loop of its own
    // returns at once; the container then runs the drag on its mouse capture.
    virtual void BeginDrag() = 0;
    // The picture that follows the mouse while items are dragged (premultiplied ARGB), placed
    // with its top-left corner at a client point; shown again replaces the picture.
    virtual void ShowDragWindow(TPoint, const QImage&) {}
    virtual void MoveDragWindow(TPoint) {}
    virtual void HideDragWindow() {}
    // Pops the window's context menu at a client point.
    virtual void PopupContextMenu(TPoint at) = 0;
    virtual void ShowHint(TPoint at, const std::string& text) = 0;
    virtual void HideHint() = 0;
    // The application's hint delays in milliseconds.
    virtual int HintPause() const { return 500; }
    virtual int HintHidePause() const { return 2500; }
    // Width of the vertical and height of the horizontal scroll bar.
    virtual int ScrollBarExtent() const { return 16; }
    // Ctrl and Shift as they are held now, for keys that act differently with them.
    virtual TShiftState KeyShift() const { return {}; }
    // Lines (increments) per wheel notch.
    virtual int WheelScrollLines() const { return 3; }
};
