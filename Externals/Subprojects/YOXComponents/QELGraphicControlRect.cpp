/*
 * Every write ends in SetBounds, which drops a repeat of the current values, asks OnRectCanChange,
 * stores the clamped answer and then calls OnRectChange.
 */
#include "Externals/Subprojects/YOXComponents/QELGraphicControlRect.h"

#include <algorithm>

void TQELGraphicControlRect::SetBounds(int left, int top, int width, int height)
{
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    TRect proposed(left, top, left + width, top + height);
    bool allow = true;
    if (OnRectCanChange) OnRectCanChange(this, proposed, allow);
    if (!allow) return;
    // Clamping an edge leaves the size alone: a proposed (-10, 0, 40, 20) is stored as left 0 and
    // width 50.
    top_ = std::max(proposed.Top, 0);
    left_ = std::max(proposed.Left, 0);
    height_ = std::max(proposed.Bottom - proposed.Top, 0);
    width_ = std::max(proposed.Right - proposed.Left, 0);
    if (OnRectChange) OnRectChange(this);
}

void TQELGraphicControlRect::SetSize(int index, int value)
{
    int l = left_, t = top_, w = width_, h = height_;
    switch (index) {
    case 0: l = value; break;
    case 1: t = value; break;
    case 2: w = std::max(value, 0); break;
    case 3: h = std::max(value, 0); break;
    default: return;
    }
    SetBounds(l, t, w, h);
}

void TQELGraphicControlRect::Assign(const TQELGraphicControlRect& other)
{
    // Each step runs SetBounds by itself, so the handlers can be called up to four times, and a
    // refusal holds back just that one value.
    SetSize(0, other.Left());
    SetSize(1, other.Top());
    SetSize(2, other.Width());
    SetSize(3, other.Height());
}

void TQELGraphicControlRect::Assign(const TRect& r) { SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

void TQELGraphicControlRect::Assign(const Gdiplus::RectF& r)
{
    SetBounds(int(r.X), int(r.Y), int(r.Width), int(r.Height));
}

Gdiplus::RectF TQELGraphicControlRect::RectF() const
{
    return Gdiplus::RectF(float(left_), float(top_), float(width_), float(height_));
}
