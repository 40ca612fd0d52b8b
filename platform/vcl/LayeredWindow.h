// TLayeredWindow: a borderless top-level window with per-pixel alpha that never takes the focus
// or the mouse (clicks fall through to what lies below). Its content is a premultiplied image
// given with its screen position, as a layered window is updated in one call.
#pragma once

#include "platform/vcl/Types.h"

#include <memory>

class QImage;
class QWidget;
class TLayeredWindowPrivate;

class TLayeredWindow {
public:
    TLayeredWindow();
    ~TLayeredWindow();
    TLayeredWindow(const TLayeredWindow&) = delete;
    TLayeredWindow& operator=(const TLayeredWindow&) = delete;

    QWidget* Widget() const;

    // New content (ARGB32, premultiplied) at a screen position; the window takes its size.
    void UpdateLayered(TPoint position, const QImage& image);
    // Moves the window without touching its content.
    void Move(TPoint position);
    // Shows without activating; stacked low, so the windows it lies beside stay above it.
    void Show();
    void Hide();
    bool Visible() const;

    const QImage& Image() const;
    TRect BoundsRect() const;

private:
    std::unique_ptr<TLayeredWindowPrivate> d;
};
