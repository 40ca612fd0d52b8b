// The container on screen: a widget that hosts a JuvContainer, turns Qt's paint, mouse, wheel,
// key, focus and resize events into container calls, mirrors the two scroll-bar models in
// QScrollBar children and shows the cached picture.
#pragma once

#include "itemview/view/JuvContainer.h"
#include "itemview/view/JuvViewHost.h"

#include <QWidget>

class QMenu;
class QScrollBar;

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
    void BeginDrag() override {}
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

private:
    void SyncScrollBars();

    JuvContainer container_{this};
    QScrollBar* vbar_;
    QScrollBar* hbar_;
    QMenu* menu_ = nullptr;
    bool syncing_ = false;
};
