/*
 * Couples a TControl to a Qt widget, VclControlWidget, that turns Qt's events into calls of the
 * control's virtual handlers; the base versions of the mouse and drag handlers raise the On...
 * events. The links run both ways: the control keeps a weak pointer to the widget, and the widget
 * holds the control as a member and as the property that FromWidget reads. Painting goes into a
 * 32-bit back buffer that is then drawn on the widget. A drag is run by its source: BeginDrag arms
 * or starts it, DragMoved tracks the target and FinishDrag ends it.
 */
#include "platform/vcl/Control.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/KeyMapping.h"
#include "platform/vcl/WinControl.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include <cstdlib>

namespace {
constexpr int kDefaultDragThreshold = 5;
TPoint g_cursorPos;
// Set by the first mouse press, move or release that a control sees; from then on CursorPos
// answers with the noted position.
bool g_cursorKnown = false;
}  // namespace

// ssDouble is not set here, as Qt reports a double click by an event of its own; Press adds it.
TShiftState vcl::ShiftFrom(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s;
    if (modifiers & Qt::ShiftModifier) s.Include(ssShift);
    if (modifiers & Qt::AltModifier) s.Include(ssAlt);
    if (modifiers & Qt::ControlModifier) s.Include(ssCtrl);
    if (buttons & Qt::LeftButton) s.Include(ssLeft);
    if (buttons & Qt::RightButton) s.Include(ssRight);
    if (buttons & Qt::MiddleButton) s.Include(ssMiddle);
    return s;
}

bool vcl::ButtonFrom(Qt::MouseButton b, TMouseButton& out)
{
    switch (b) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
    }
}

namespace {
using vcl::ButtonFrom;
using vcl::ShiftFrom;
using vcl::VirtualKeyFrom;
}  // namespace

WORD vcl::VirtualKeyFrom(int key)
{
    // Qt's codes for A to Z and 0 to 9 equal the virtual-key codes (0x41 for A), so they pass
    // unchanged; F5 becomes VK_F1 + 4.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return static_cast<WORD>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<WORD>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

WORD vcl::VirtualKeyFrom(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::KeypadModifier) && key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<WORD>(VK_NUMPAD0 + (key - Qt::Key_0));
    if (modifiers.testFlag(Qt::KeypadModifier) && key == Qt::Key_Plus) return VK_ADD;
    if (modifiers.testFlag(Qt::KeypadModifier) && key == Qt::Key_Minus) return VK_SUBTRACT;
    return VirtualKeyFrom(key);
}

// The widget of a control: forwards Qt's events to the control's handlers.
class VclControlWidget : public QWidget {
public:
    VclControlWidget(TControl* control, QWidget* parent) : QWidget(parent), control(control)
    {
        // Without tracking, Qt would send moves only while a button is down. The opaque attribute
        // spares the background erase, since paintEvent covers the whole widget.
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Set to null by the control's destructor before the widget is deleted; the handlers test it
    // for that reason.
    TControl* control;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void mousePressEvent(QMouseEvent* e) override { Press(e, false); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { Press(e, true); }
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void Press(QMouseEvent* e, bool dbl);
    bool KeyPressed(QKeyEvent* e);
};

class TControlPrivate {
public:
    // Turns null when Qt deletes the widget along with its parent, which can happen before the
    // control goes.
    QPointer<VclControlWidget> widget;
    // Holds the widget only while it has no Qt parent; otherwise the parent widget deletes it.
    std::unique_ptr<QWidget> owned;
    TControlStyle style{csCaptureMouse, csClickEvents, csDoubleClicks};
    TColor color = clBtnFace;
    TFont font;
    TBitmap buffer;
    bool created = false;
    bool painting = false;
    // No widget has this size, so the first call of Sized always reaches Resize.
    QSize lastSize{-1, -1};
    bool pressedInside = false;

    // Drag state of this control as the source.
    bool dragPending = false;
    bool dragging = false;
    int dragThreshold = kDefaultDragThreshold;
    QPoint dragStart;
    QPointer<QWidget> dragTarget;
    bool dragAccepted = false;

    static void Created(TControl* c)
    {
        if (c->d->created) return;
        // Set before the call, so that CreateWnd may use HandleNeeded without being entered again.
        c->d->created = true;
        c->CreateWnd();
    }
    static void Sized(TControl* c)
    {
        // CreateWnd comes before the first Resize. Noting the size before the call of Resize ends
        // the recursion when a handler sets the same bounds again, and SetBounds and Qt's own
        // resize event together cause one Resize.
        Created(c);
        QSize size = c->d->widget->size();
        if (size == c->d->lastSize) return;
        c->d->lastSize = size;
        c->Resize();
    }
    static void NoteCursor(const QPointF& global)
    {
        g_cursorPos = TPoint(qRound(global.x()), qRound(global.y()));
        g_cursorKnown = true;
    }
    // The control under a screen point, in the source's window.
    static TControl* ControlAt(TControl* source, QPoint global)
    {
        // Only the source's own window is searched. childAt gives null over bare window area,
        // where the window itself stands in; then the nearest widget upwards that belongs to a
        // control is taken, so plain Qt widgets inside a control count as that control.
        QWidget* top = source->Widget()->window();
        QPoint local = top->mapFromGlobal(global);
        QWidget* w = top->rect().contains(local) ? top->childAt(local) : nullptr;
        if (!w && top->rect().contains(local)) w = top;
        for (; w; w = w->parentWidget())
            if (TControl* c = TControl::FromWidget(w)) return c;
        return nullptr;
    }
    static void StartDrag(TControl* c)
    {
        c->d->dragPending = false;
        c->d->dragging = true;
        c->d->dragTarget = nullptr;
        c->d->dragAccepted = false;
        // With the mouse grabbed, moves and the release come to the source wherever the pointer
        // is. DoStartDrag comes last, so that an EndDrag called from OnStartDrag finds a running
        // drag to end.
        c->d->widget->grabMouse();
        c->DoStartDrag();
    }
    static void DragMoved(TControl* c, QPoint global)
    {
        // Going from control A to B gives A dsDragLeave, then B dsDragEnter, and B dsDragMove from
        // the next move on. Both get the point in their own client coordinates.
        TControl* target = ControlAt(c, global);
        TControl* previous = c->d->dragTarget ? TControl::FromWidget(c->d->dragTarget) : nullptr;
        if (previous && previous != target) {
            TPoint p = previous->ScreenToClient(TPoint(global.x(), global.y()));
            bool ignored = false;
            previous->DragOver(c, p.X, p.Y, dsDragLeave, ignored);
        }
        c->d->dragTarget = target ? target->Widget() : nullptr;
        c->d->dragAccepted = false;
        if (!target) return;
        TPoint p = target->ScreenToClient(TPoint(global.x(), global.y()));
        bool accept = false;
        target->DragOver(c, p.X, p.Y, previous == target ? dsDragMove : dsDragEnter, accept);
        c->d->dragAccepted = accept;
    }
    static void FinishDrag(TControl* c, bool drop, QPoint global)
    {
        if (!c->d->dragging) return;
        // Cleared first, so that an EndDrag called from the drop handler returns without effect
        // and DoEndDrag runs once for a drag.
        c->d->dragging = false;
        if (c->d->widget) c->d->widget->releaseMouse();
        TControl* target = c->d->dragTarget ? TControl::FromWidget(c->d->dragTarget) : nullptr;
        bool accepted = c->d->dragAccepted;
        c->d->dragTarget = nullptr;
        c->d->dragAccepted = false;
        TPoint p(0, 0);
        if (target && drop && accepted) {
            p = target->ScreenToClient(TPoint(global.x(), global.y()));
            target->DragDrop(c, p.X, p.Y);
        } else {
            // A cancelled or refused drag is reported to the source with a null target and the
            // point 0, 0.
            target = nullptr;
        }
        c->DoEndDrag(target, p.X, p.Y);
    }
};

// --- widget -------------------------------------------------------------------------------

bool VclControlWidget::event(QEvent* e)
{
    // Taken before QWidget::event, which uses Tab and Backtab itself to move the focus.
    if (control && e->type() == QEvent::KeyPress && KeyPressed(static_cast<QKeyEvent*>(e))) return true;
    return QWidget::event(e);
}

bool VclControlWidget::KeyPressed(QKeyEvent* e)
{
    auto* wc = dynamic_cast<TWinControl*>(control);
    WORD key = VirtualKeyFrom(e->key());
    if (!wc) return false;
    TShiftState shift = ShiftFrom(e->modifiers(), QApplication::mouseButtons());
    // A key that has become 0 counts as used up: after CNKeyDown that skips KeyDown, and after
    // either of them no KeyPress follows.
    if (key != 0) {
        bool keep = wc->CNKeyDown(key, shift);
        // An unkept Tab is the form's: Qt moves the focus.
        if (key == VK_TAB && !keep) return false;
        if (key != 0) wc->KeyDown(key, shift);
        if (key == 0) return true;
    }
    const QString text = e->text();
    // Enter (0x0D), Backspace (0x08) and Ctrl chords reach KeyDown but not KeyPress.
    if (!text.isEmpty() && text.at(0).unicode() >= 0x20 && !(e->modifiers() & Qt::ControlModifier)) {
        char16_t ch = text.at(0).unicode();
        wc->KeyPress(ch);
    }
    return true;
}

void VclControlWidget::keyReleaseEvent(QKeyEvent* e)
{
    auto* wc = dynamic_cast<TWinControl*>(control);
    WORD key = VirtualKeyFrom(e->key());
    if (!wc || key == 0) {
        QWidget::keyReleaseEvent(e);
        return;
    }
    wc->KeyUp(key, ShiftFrom(e->modifiers(), QApplication::mouseButtons()));
}

void VclControlWidget::paintEvent(QPaintEvent*)
{
    if (!control) return;
    TControlPrivate* d = control->d.get();
    TControlPrivate::Created(control);
    // At least one pixel, since a bitmap without area has no image to paint on.
    const int w = std::max(1, width()), h = std::max(1, height());
    if (d->buffer.Width() != w || d->buffer.Height() != h) {
        d->buffer.SetPixelFormat(pf32bit);
        d->buffer.SetSize(w, h);
    }
    TCanvas* canvas = d->buffer.Canvas();
    canvas->Font()->Assign(d->font);
    canvas->Brush()->Color = d->color;
    canvas->Brush()->Style = bsSolid;
    // An opaque control must cover its area itself: the buffer still shows the last paint.
    if (!d->style.Contains(csOpaque)) canvas->FillRect(TRect(0, 0, w, h));
    d->painting = true;
    control->Paint();
    d->painting = false;
    QPainter painter(this);
    painter.drawImage(0, 0, d->buffer.DrawableImage());
}

void VclControlWidget::resizeEvent(QResizeEvent*)
{
    if (control) TControlPrivate::Sized(control);
}

void VclControlWidget::showEvent(QShowEvent*)
{
    if (control) TControlPrivate::Sized(control);
}

void VclControlWidget::Press(QMouseEvent* e, bool dbl)
{
    TMouseButton button;
    if (!control || !ButtonFrom(e->button(), button)) return;
    // Noted before the handlers run: a BeginDrag called in OnMouseDown takes its start point from
    // here.
    TControlPrivate::NoteCursor(e->globalPosition());
    TShiftState shift = ShiftFrom(e->modifiers(), e->buttons());
    if (dbl) shift.Include(ssDouble);
    const QPoint p = e->position().toPoint();
    if (button == mbLeft) control->d->pressedInside = true;
    control->MouseDown(button, shift, p.x(), p.y());
    // A left double click reaches the control as MouseDown, MouseUp, Click, MouseDown with
    // ssDouble, DblClick, MouseUp, Click when both click styles are set.
    if (dbl && button == mbLeft && control && control->d->style.Contains(csDoubleClicks)) control->DblClick();
}

void VclControlWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (!control) return;
    TControlPrivate* d = control->d.get();
    TControlPrivate::NoteCursor(e->globalPosition());
    const QPoint global = e->globalPosition().toPoint();
    if (d->dragPending && (e->buttons() & Qt::LeftButton)) {
        const QPoint delta = global - d->dragStart;
        // The distance must exceed the threshold: with 5, a press at x = 100 starts the drag at
        // 106, not at 105. The same move then goes on to DragMoved.
        if (std::abs(delta.x()) > d->dragThreshold || std::abs(delta.y()) > d->dragThreshold) TControlPrivate::StartDrag(control);
    }
    if (d->dragging) {
        TControlPrivate::DragMoved(control, global);
        return;
    }
    const QPoint p = e->position().toPoint();
    control->MouseMove(ShiftFrom(e->modifiers(), e->buttons()), p.x(), p.y());
}

void VclControlWidget::mouseReleaseEvent(QMouseEvent* e)
{
    TMouseButton button;
    if (!control || !ButtonFrom(e->button(), button)) return;
    TControlPrivate* d = control->d.get();
    TControlPrivate::NoteCursor(e->globalPosition());
    const QPoint p = e->position().toPoint();
    const bool wasPressed = d->pressedInside && button == mbLeft;
    if (button == mbLeft) d->pressedInside = false;
    if (button == mbLeft) d->dragPending = false;
    // MouseUp may destroy the control and with it this widget, so nothing of either is touched
    // until the guard has been checked.
    QPointer<VclControlWidget> self(this);
    control->MouseUp(button, ShiftFrom(e->modifiers(), e->buttons()), p.x(), p.y());
    if (!self || !control) return;
    if (d->dragging && button == mbLeft) {
        TControlPrivate::FinishDrag(control, true, e->globalPosition().toPoint());
        return;
    }
    // Qt sends the release to the pressed widget even when the pointer has left it, hence the test
    // of the point.
    if (wasPressed && rect().contains(p) && d->style.Contains(csClickEvents)) control->Click();
}

void VclControlWidget::wheelEvent(QWheelEvent* e)
{
    if (!control) return;
    const QPoint p = e->position().toPoint();
    control->MouseWheelHandler(ShiftFrom(e->modifiers(), e->buttons()), e->angleDelta().y(), TPoint(p.x(), p.y()));
}

void VclControlWidget::enterEvent(QEnterEvent*)
{
    if (control) control->CMMouseEnter();
}

void VclControlWidget::leaveEvent(QEvent*)
{
    if (control) control->CMMouseLeave();
}

void VclControlWidget::changeEvent(QEvent* e)
{
    // Qt sends this also when an ancestor is enabled or disabled.
    if (control && e->type() == QEvent::EnabledChange) control->CMEnabledChanged();
    QWidget::changeEvent(e);
}

void VclControlWidget::focusInEvent(QFocusEvent* e)
{
    if (auto* wc = dynamic_cast<TWinControl*>(control)) wc->DoEnter();
    QWidget::focusInEvent(e);
}

void VclControlWidget::focusOutEvent(QFocusEvent* e)
{
    if (auto* wc = dynamic_cast<TWinControl*>(control)) wc->DoExit();
    QWidget::focusOutEvent(e);
}

// --- control ------------------------------------------------------------------------------

TControl::TControl(TComponent* owner, QWidget* parent) : TComponent(owner), d(std::make_unique<TControlPrivate>())
{
    auto* widget = new VclControlWidget(this, parent);
    d->widget = widget;
    if (!parent) d->owned.reset(widget);
    widget->setProperty("vclControl", QVariant::fromValue(static_cast<void*>(this)));
}

TControl::~TControl()
{
    if (!d->widget) return;
    // Both links are cut first, so that events sent while the widget is destroyed do not reach
    // this half-destroyed control.
    d->widget->control = nullptr;
    d->widget->setProperty("vclControl", QVariant());
    if (d->dragging) d->widget->releaseMouse();
    if (d->owned) d->owned.reset();
    else delete d->widget.data();
}

QWidget* TControl::Widget() const { return d->widget; }

TControl* TControl::FromWidget(const QWidget* widget)
{
    if (!widget) return nullptr;
    return static_cast<TControl*>(widget->property("vclControl").value<void*>());
}

TWinControl* TControl::Parent() const
{
    // The parent is read from the Qt widget tree, not stored; it is null when the parent widget is
    // not a TWinControl's.
    return d->widget ? dynamic_cast<TWinControl*>(FromWidget(d->widget->parentWidget())) : nullptr;
}

void TControl::SetParent(TWinControl* parent) { SetParentWidget(parent ? parent->Widget() : nullptr); }

void TControl::SetParentWidget(QWidget* parent)
{
    QWidget* w = d->widget;
    if (!w || w->parentWidget() == parent) return;
    // setParent hides the widget, so its state is noted here and restored below.
    const bool visible = !w->isHidden();
    // The control gives up ownership before a parent takes the widget, and gets it back when there
    // is none.
    if (parent) {
        (void)d->owned.release();
        w->setParent(parent);
    } else {
        w->setParent(nullptr);
        d->owned.reset(w);
    }
    if (visible) w->show();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    d->widget->setGeometry(left, top, std::max(0, width), std::max(0, height));
    // Qt holds the resize event of a hidden widget back until it is shown; calling Sized here
    // gives Resize at once.
    TControlPrivate::Sized(this);
}

int TControl::Left() const { return d->widget->x(); }
int TControl::Top() const { return d->widget->y(); }
int TControl::Width() const { return d->widget->width(); }
int TControl::Height() const { return d->widget->height(); }
void TControl::SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
void TControl::SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

TPoint TControl::ScreenToClient(TPoint p) const
{
    QPoint q = d->widget->mapFromGlobal(QPoint(p.X, p.Y));
    return TPoint(q.x(), q.y());
}

TPoint TControl::ClientToScreen(TPoint p) const
{
    QPoint q = d->widget->mapToGlobal(QPoint(p.X, p.Y));
    return TPoint(q.x(), q.y());
}

bool TControl::Visible() const { return !d->widget->isHidden(); }
void TControl::SetVisible(bool visible) { d->widget->setVisible(visible); }
bool TControl::Enabled() const { return d->widget->isEnabled(); }
void TControl::SetEnabled(bool enabled) { d->widget->setEnabled(enabled); }

TControlStyle TControl::ControlStyle() const { return d->style; }
void TControl::SetControlStyle(TControlStyle style) { d->style = style; }
TColor TControl::Color() const { return d->color; }

void TControl::SetColor(TColor color)
{
    if (d->color == color) return;
    d->color = color;
    Invalidate();
}

TFont* TControl::Font() { return &d->font; }

// Tells whether CreateWnd has been started; the widget itself exists from the constructor on.
bool TControl::HandleAllocated() const { return d->created; }
void TControl::HandleNeeded() { TControlPrivate::Created(this); }

void TControl::Invalidate()
{
    // A request made from within Paint is dropped, so painting cannot keep scheduling itself.
    if (d->widget && !d->painting) d->widget->update();
}

void TControl::Repaint()
{
    if (!d->widget || d->painting) return;
    if (d->widget->isVisible()) d->widget->repaint();
    else d->widget->update();
}

bool TControl::MouseCapture() const { return QWidget::mouseGrabber() == d->widget; }

void TControl::SetMouseCapture(bool capture)
{
    if (capture) d->widget->grabMouse();
    else if (MouseCapture()) d->widget->releaseMouse();
}

TPoint TControl::CursorPos()
{
    // Prefers the position of the last mouse event, so handlers see the point their event belongs
    // to and not where the pointer has gone since.
    if (g_cursorKnown) return g_cursorPos;
    QPoint p = QCursor::pos();
    return TPoint(p.x(), p.y());
}

void TControl::BeginDrag(bool immediate, int threshold)
{
    if (d->dragging) return;
    if (threshold < 0) threshold = kDefaultDragThreshold;
    // A threshold of 0 means at once, a negative one the default of 5. The DragMoved that follows
    // finds the target without waiting for a mouse move.
    if (immediate || threshold == 0) {
        TControlPrivate::StartDrag(this);
        TPoint p = CursorPos();
        TControlPrivate::DragMoved(this, QPoint(p.X, p.Y));
        return;
    }
    d->dragPending = true;
    d->dragThreshold = threshold;
    TPoint p = CursorPos();
    d->dragStart = QPoint(p.X, p.Y);
}

bool TControl::Dragging() const { return d->dragging; }

void TControl::EndDrag(bool drop)
{
    d->dragPending = false;
    TPoint p = CursorPos();
    // Asks the control under the pointer once more, so that the drop goes by the present target
    // and its answer.
    if (drop && d->dragging) TControlPrivate::DragMoved(this, QPoint(p.X, p.Y));
    TControlPrivate::FinishDrag(this, drop, QPoint(p.X, p.Y));
}

void TControl::CreateWnd() {}

void TControl::Resize()
{
    if (OnResize) OnResize(this);
}

void TControl::Paint() {}

// This is the back buffer: what is drawn outside Paint shows only with the next paint, and only
// where the background fill and Paint leave it.
TCanvas* TControl::Canvas() { return d->buffer.Canvas(); }
TBitmap* TControl::PaintBuffer() { return &d->buffer; }

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseWheelHandler(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    DoMouseWheel(shift, wheelDelta, mousePos);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    return handled;
}

void TControl::CMMouseEnter()
{
    if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave()
{
    if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::CMEnabledChanged() { Invalidate(); }

void TControl::DoStartDrag()
{
    if (OnStartDrag) OnStartDrag(this);
}

void TControl::DragOver(TControl* source, int x, int y, TDragState state, bool& accept)
{
    accept = false;
    if (OnDragOver) {
        // A handler that leaves accept alone accepts; without a handler the drop is refused.
        accept = true;
        OnDragOver(this, source, x, y, state, accept);
    }
}

void TControl::DragDrop(TControl* source, int x, int y)
{
    if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TControl::DoEndDrag(TControl* target, int x, int y)
{
    if (OnEndDrag) OnEndDrag(this, target, x, y);
}
