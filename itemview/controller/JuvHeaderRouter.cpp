#include "itemview/controller/JuvHeaderRouter.h"

JuvHeaderRouter::JuvMoveRoute JuvHeaderRouter::Move(bool shown, JuvCapture capture, bool inside)
{
    JuvMoveRoute route;
    // Another holder of the capture keeps the moves on the rows, and the header's state as it is.
    if (!shown || capture == hcOther) return route;
    route.HeaderMove = capture == hcColumns || (inHeader_ && inside && capture == hcFree);
    route.HeaderEnter = !inHeader_ && inside;
    route.HeaderLeave = inHeader_ && !inside;
    inHeader_ = inside;
    route.Rows = !inside;
    return route;
}
