// TQELGraphicControlRect: a rectangle of a graphic-panel item (left, top, width, height, never
// negative) that asks before it changes (the asker may adjust or refuse) and tells after.
#pragma once

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/vcl/Types.h"

#include <functional>

class TQELGraphicControlRect {
public:
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Writers of the four values (index 0 left, 1 top, 2 width, 3 height).
    void SetSize(int index, int value);
    void SetLeft(int v) { SetSize(0, v); }
    void SetTop(int v) { SetSize(1, v); }
    void SetWidth(int v) { SetSize(2, v); }
    void SetHeight(int v) { SetSize(3, v); }
    void SetBounds(int left, int top, int width, int height);

    void Assign(const TQELGraphicControlRect& other);
    void Assign(const TRect& rect);
    void Assign(const Gdiplus::RectF& rect);
    Gdiplus::RectF RectF() const;

    std::function<void(TQELGraphicControlRect* sender)> OnRectChange;
    std::function<void(TQELGraphicControlRect* sender, TRect& proposed, bool& allow)> OnRectCanChange;

private:
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};
