// The container on screen: a widget that hosts a JuvContainer, turns Qt's paint, mouse, wheel,
// key, focus, resize and drag events into container calls, mirrors the two scroll-bar models in
// QScrollBar children and shows the cached picture. Items are dragged with Qt's drag loop, so
// they can be dropped on this or another container of the program; other programs' drops are
// taken when they bring local files (text/uri-list).
#pragma once

#include "itemview/view/JuvContainer.h"
#include "itemview/view/JuvViewHost.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class JuvDragControlObject;
class QDropEvent;
class QMenu;
class QScrollBar;
class TLayeredWindow;

class JuvContainerWidget : public QWidget, public JuvViewHost {
public:
    explicit JuvContainerWidget(QWidget* parent = nullptr);
    ~JuvContainerWidget() override;

    JuvContainer& Container() { return container_; }
    // Shown by a right-button release and by the menu key; not owned.
    void SetPopupMenu(QMenu* menu) { menu_ = menu; }

    // JuvViewHost
    TRect ClientRect() const override;
    bool IsEnabled() const override { return isEnabled(); }
    void SetMouseCapture() override { grabMouse(); }
    void ReleaseMouseCapture() override { releaseMouse(); }
    TPoint MousePos() const override;
    int GetCursor() const override;
    void SetCursor(int cursor) override;
    TShiftState KeyShift() const override;
    bool CanFocus() const override { return focusPolicy() != Qt::NoFocus && isEnabled(); }
    bool HasFocus() const override { return hasFocus(); }
    void SetFocus() override { setFocus(Qt::MouseFocusReason); }
    void RequestRepaint() override;
    void BeginDrag() override;
    void ShowDragWindow(TPoint topLeft, const QImage& picture) override;
    void MoveDragWindow(TPoint topLeft) override;
    void HideDragWindow() override;
    void PopupContextMenu(TPoint at) override;
    void ShowHint(TPoint at, const std::string& text) override;
    void HideHint() override;
    int ScrollBarExtent() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SyncScrollBars();
    // The drag object of a drag over this widget: the source container's for items of this
    // program, or one made on entry for files from outside; null for anything else.
    JuvDragControlObject* DragSource() const;
    void AnswerDragMove(QDragMoveEvent* event, TDragState state);

    JuvContainer container_{this};
    QScrollBar* vbar_;
    QScrollBar* hbar_;
    QMenu* menu_ = nullptr;
    bool syncing_ = false;
    // The drag over this widget: its source widget, or the object made for outside data.
    QPointer<JuvContainerWidget> dragFrom_;
    std::unique_ptr<JuvDragControlObject> outsideDrag_;
    std::unique_ptr<TLayeredWindow> dragWindow_;
};
