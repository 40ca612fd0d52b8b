// What sub-controls tell their host, and the host interface they tell it through.
#pragma once

#include "platform/vcl/ControlTypes.h"
#include "platform/vcl/Types.h"

class JuvSubControl;

class JuvScEventDescription {
public:
    explicit JuvScEventDescription(JuvSubControl* control) : Control(control) {}
    virtual ~JuvScEventDescription() = default;
    JuvSubControl* Control;
};

class JuvScMouseEventDescription : public JuvScEventDescription {
public:
    enum EventKind : int {
        ekMouseDown = 0,
        ekMouseUp = 1,
        ekMouseMove = 2,
        ekClick = 3,
        ekDblClick = 4,
        ekMouseEnter = 5,
        ekMouseLeave = 6
    };
    JuvScMouseEventDescription(JuvSubControl* control, EventKind kind, TMouseButton button, TShiftState shift, int x, int y)
        : JuvScEventDescription(control), Kind(kind), Button(button), Shift(shift), X(x), Y(y)
    {
    }
    JuvScMouseEventDescription(JuvSubControl* control, EventKind kind)
        : JuvScMouseEventDescription(control, kind, mbLeft, TShiftState(), -1, -1)
    {
    }
    EventKind Kind;
    TMouseButton Button;
    TShiftState Shift;
    int X;
    int Y;
};

// The host of sub-control layouts: a view, an item view or a group header view.
class JuvSubControlsOwner {
public:
    virtual ~JuvSubControlsOwner() = default;
    virtual void ScInvalidate() = 0;
    // The layout active at a point (-1 for none) and the rectangle it is laid out in.
    virtual int ScGetActiveLayoutAt(TPoint pt, TRect& rect) = 0;
    // Until released, the host sends mouse releases to its layouts instead of its own handler.
    virtual void ScSetCapture() = 0;
    virtual void ScReleaseCapture() = 0;
    virtual void ScOnControlEvent(JuvScEventDescription* desc) = 0;
    // A cursor changed: the host evaluates the cursor at the mouse again.
    virtual void ScSetCursor() = 0;
};
