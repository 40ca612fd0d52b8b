// What the pointer is doing over a view, without a window: where each button went down and with
// which keys, whether the pointer has moved far enough from a press to drag, and the band of an
// area selection (view coordinates; its start stays on the same content while the view scrolls).
// The view carries out what follows (capture, drags, repaints); this keeps the state and decides.
#pragma once

#include "platform/vcl/ControlTypes.h"
#include "platform/vcl/Types.h"

class JuvPointerGesture {
public:
    static constexpr int kNoButton = 255;
    static constexpr int kDragThreshold = 5;

    // A button went down at p: the left and right buttons remember the point; any button the keys.
    void Press(TMouseButton button, TShiftState shift, TPoint p);
    // Forgets a button's press and ends a drag made with it.
    void Release(TMouseButton button);
    TPoint LeftPress() const { return left_; }
    TPoint RightPress() const { return right_; }
    // The left press for the left button, the right press for any other.
    TPoint PressPoint(TMouseButton button) const { return button == mbLeft ? left_ : right_; }
    bool AnyPressed() const { return left_.X >= 0 || right_.X >= 0; }
    TShiftState PressShift() const { return shift_; }
    int DragButton() const { return dragButton_; }
    // With the left (else the right) button down: that button once the pointer at p is more than
    // the threshold away from its press, and it becomes the drag button; kNoButton otherwise.
    int MoveBeyondThreshold(TPoint p);

    bool AreaSelecting() const { return selecting_; }
    void StartArea(TPoint p);
    void MoveArea(TPoint p) { areaCurrent_ = p; }
    // The band stops; its points stay for the selection it makes until ForgetArea.
    void EndArea() { selecting_ = false; }
    void ForgetArea() { areaStart_ = areaCurrent_ = {-1, -1}; }
    // The view scrolled by (dx, dy): a running band keeps its start on the same content.
    void Scrolled(int dx, int dy);
    TRect AreaBound() const;
    // Whether an item drawn in rect shows as selected, given its own state, while a band runs:
    // the band takes an item it touches (Ctrl toggles it); outside it only Ctrl or Shift at the
    // press keeps the selection.
    bool ShowsSelected(bool selected, const TRect& rect) const;

private:
    TPoint left_{-1, -1};
    TPoint right_{-1, -1};
    TShiftState shift_;
    int dragButton_ = kNoButton;
    bool selecting_ = false;
    TPoint areaStart_{-1, -1};
    TPoint areaCurrent_{-1, -1};
};
