/*
 * Records the target's answer and picks the drag cursor from it.
 */
#include "itemview/view/JuvDragControlObject.h"

TCursor JuvDragControlObject::GetDragCursor(bool accepted, int, int)
{
    Accepted = accepted;
    return accepted ? DragCursor : crNoDrop;
}
