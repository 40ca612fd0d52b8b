// TRollPanel: an option panel of the main window's left column: a caption strip with a roll
// button over its content. Rolled up it shows the strip alone. Rolling (by the button or by
// SetRolled) raises OnChangeRollState; a double click anywhere on the panel raises OnDblClick
// with the point, and the owner decides whether it was on the caption strip.
#pragma once

#include "app/window/SizedPanel.h"

#include <functional>

class QLabel;
class QToolButton;

class TRollPanel : public TSizedPanel {
public:
    static constexpr int kCaptionHeight = 24;

    TRollPanel(const QString& caption, QWidget* parent = nullptr);

    bool Rolled() const { return rolled_; }
    void SetRolled(bool rolled);
    // The caption strip: the panel's bounds above its client area.
    QRect CaptionRect() const { return {0, 0, width(), kCaptionHeight}; }
    void SetCaption(const QString& caption);
    // The roll button's hints (rolled up: it rolls down) in the window's language.
    void SetRollHints(const QString& rollDown, const QString& rollUp);

    std::function<void(TRollPanel* sender)> OnChangeRollState;
    std::function<void(TRollPanel* sender, QPoint point)> OnDblClick;

    QLabel* CaptionLabel = nullptr;
    QToolButton* RollButton = nullptr;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* strip_ = nullptr;
    bool rolled_ = false;
    QString rollDown_ = QStringLiteral("Roll down");
    QString rollUp_ = QStringLiteral("Roll up");
};
