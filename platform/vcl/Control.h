// TControl: the base of the visible controls, over a QWidget of its own. It turns Qt's input
// into the class library's handlers (button, shift state, client coordinates), keeps the
// control style, paints through an off-screen buffer copied to the window once per paint, and
// runs the in-process drag of one control onto another (BeginDrag, DragOver, DragDrop,
// DoEndDrag) on the mouse capture, without the window system's drag loop.
#pragma once

#include "platform/vcl/Component.h"
#include "platform/vcl/ControlTypes.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Types.h"

#include <functional>
#include <memory>

class QWidget;
class TBitmap;
class TControl;
class TControlPrivate;
class TWinControl;
class VclControlWidget;

using TMouseEvent = std::function<void(TControl* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TControl* sender, TShiftState shift, int x, int y)>;
using TMouseWheelEvent = std::function<void(TControl* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)>;
using TDragOverEvent = std::function<void(TControl* sender, TControl* source, int x, int y, TDragState state, bool& accept)>;
using TDragDropEvent = std::function<void(TControl* sender, TControl* source, int x, int y)>;
using TEndDragEvent = std::function<void(TControl* sender, TControl* target, int x, int y)>;
using TStartDragEvent = std::function<void(TControl* sender)>;
using TControlNotifyEvent = std::function<void(TControl* sender)>;

class TControl : public TComponent {
public:
    // parent: the window the control sits in; without one the control owns a top-level widget.
    explicit TControl(TComponent* owner, QWidget* parent = nullptr);
    ~TControl() override;

    QWidget* Widget() const;
    // The control a widget belongs to, or null.
    static TControl* FromWidget(const QWidget* widget);
    TWinControl* Parent() const;
    void SetParent(TWinControl* parent);
    void SetParentWidget(QWidget* parent);

    void SetBounds(int left, int top, int width, int height);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetWidth(int width);
    void SetHeight(int height);
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    TRect ClientRect() const { return TRect(0, 0, Width(), Height()); }
    TPoint ScreenToClient(TPoint p) const;
    TPoint ClientToScreen(TPoint p) const;

    bool Visible() const;
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const;
    void SetEnabled(bool enabled);

    TControlStyle ControlStyle() const;
    void SetControlStyle(TControlStyle style);
    TColor Color() const;
    void SetColor(TColor color);
    TFont* Font();
    bool DoubleBuffered() const { return true; }

    // The window exists from construction; CreateWnd runs once, before the first size or show.
    bool HandleAllocated() const;
    void HandleNeeded();

    // Invalidate asks for a paint later; Repaint paints at once when the control is shown.
    void Invalidate();
    void Repaint();

    bool MouseCapture() const;
    void SetMouseCapture(bool capture);
    // Where the mouse is, in screen coordinates (the last position a control saw).
    static TPoint CursorPos();

    // In-process drag: at once (immediate or threshold 0) or once the mouse moved more than
    // threshold pixels (-1: 5) from where it was when BeginDrag was called.
    void BeginDrag(bool immediate, int threshold = -1);
    bool Dragging() const;
    // Ends a drag in progress, dropping on the control under the mouse when drop is set.
    void EndDrag(bool drop);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseWheelEvent OnMouseWheel;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnResize;
    TStartDragEvent OnStartDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

protected:
    // Runs once, when the window is first needed (first size or show).
    virtual void CreateWnd();
    // After every change of size (the window message WM_SIZE); fires OnResize.
    virtual void Resize();
    // Draws the control on Canvas (the off-screen buffer); nothing by default.
    virtual void Paint();
    TCanvas* Canvas();
    // The off-screen bitmap Paint draws into (the control's size while painting).
    TBitmap* PaintBuffer();

    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Click();
    virtual void DblClick();
    // A wheel turn: delta 120 per notch, positive away from the user; calls DoMouseWheel.
    virtual void MouseWheelHandler(TShiftState shift, int wheelDelta, TPoint mousePos);
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    virtual void CMMouseEnter();
    virtual void CMMouseLeave();
    virtual void CMEnabledChanged();

    virtual void DoStartDrag();
    // accept starts false and becomes true when OnDragOver is set (its handler decides).
    virtual void DragOver(TControl* source, int x, int y, TDragState state, bool& accept);
    virtual void DragDrop(TControl* source, int x, int y);
    virtual void DoEndDrag(TControl* target, int x, int y);

private:
    friend class VclControlWidget;
    friend class TControlPrivate;
    std::unique_ptr<TControlPrivate> d;
};
