/*
 * Routes the host's mouse calls to the sub-control under the point and passes skin changes down to
 * the controls of its layouts. Hit asks the host which layout is active at a point and where it
 * lies, then looks for a control inside that rectangle. ActiveLayout and its rectangle are filled
 * for the control being called and reset afterwards, so they mean nothing between calls. A press
 * on a control that wants it starts a capture, and until that button is released presses, moves
 * and releases go to the control at the capture point.
 */
#include "itemview/subcontrols/JuvScLayouts.h"

#include "itemview/draw/JuvRects.h"

const char* const JuvScLayouts::GlobalSkinPrefix = "SubControls";
const char* const JuvScLayouts::IconsSkinPrefix = "Icons";

JuvScLayouts::~JuvScLayouts()
{
    Clear();
}

int JuvScLayouts::Add(JuvScLayout* layout)
{
    Insert(GetCount(), layout);
    return GetCount() - 1;
}

void JuvScLayouts::Insert(int index, JuvScLayout* layout)
{
    // The list takes the layout first; if it refuses, the layout's owner stays as it was.
    if (!layout || !layouts_.Insert(index, layout))
        return;
    layout->SetOwner(this);
    // Controls put into the layout before it had an owner pick up the skin here.
    UpdateLayoutSkinData(layout);
}

JuvScLayout* JuvScLayouts::Extract(int index)
{
    JuvScLayout* layout = layouts_.Extract(index);
    if (layout) {
        layout->SetOwner(nullptr);
        UpdateLayoutSkinData(layout);
    }
    return layout;
}

void JuvScLayouts::Delete(int index)
{
    layouts_.Delete(index);
}

void JuvScLayouts::Clear()
{
    layouts_.Clear();
}

void JuvScLayouts::Move(int from, int to)
{
    layouts_.Move(from, to);
}

JuvSubControl* JuvScLayouts::GetSubControlAt(int x, int y, int layout, const TRect& rect) const
{
    const JuvScLayout* l = layouts_.Get(layout);
    if (!l || rect.Width() < 1 || rect.Height() < 1 || !JuvPointInRect(rect, {x, y}))
        return nullptr;
    // Where controls overlap, the one with the lowest index wins.
    for (int i = 0; i < l->GetCount(); ++i) {
        JuvSubControl* control = l->GetSubControl(i);
        if (JuvPointInRect(control->GetControlRect(rect), {x, y}))
            return control;
    }
    return nullptr;
}

JuvSubControl* JuvScLayouts::Hit(TPoint p, int& layout, TRect& rect) const
{
    // Cleared first, so the caller never sees an old rectangle when there is no owner.
    rect = TRect();
    layout = owner_ ? owner_->ScGetActiveLayoutAt(p, rect) : -1;
    return layout >= 0 ? GetSubControlAt(p.X, p.Y, layout, rect) : nullptr;
}

void JuvScLayouts::ResetActive()
{
    ActiveLayout = -1;
    ActiveLayoutRect = TRect();
}

void JuvScLayouts::DropPress(TMouseButton button)
{
    if (button == mbLeft) {
        LeftDown = false;
        LeftDownPoint = TPoint();
    } else if (button == mbRight) {
        RightDown = false;
        RightDownPoint = TPoint();
    }
}

TCursor JuvScLayouts::GetCursorAt(int x, int y, bool& handled)
{
    // Stays false when no control is hit, which tells the caller that the default cursor returned
    // is not a control's choice.
    handled = false;
    if (GetCount() == 0 || !owner_)
        return crDefault;
    int layout = -1;
    TRect rect;
    JuvSubControl* control = Hit({x, y}, layout, rect);
    if (!control)
        return crDefault;
    handled = true;
    return control->GetCursor();
}

void JuvScLayouts::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (GetCount() == 0)
        return;
    if (button == mbLeft) {
        LeftDown = true;
        LeftDownPoint = {x, y};
    } else if (button == mbRight) {
        RightDown = true;
        RightDownPoint = {x, y};
    }
    if (owner_) {
        // During a capture the hit test uses the point of the first press. If the left button went
        // down at (10, 10) and the right one follows at (200, 10), the same control gets the
        // second press, with the real coordinates.
        const TPoint p = Captured ? CapturePoint : TPoint(x, y);
        if (JuvSubControl* control = Hit(p, ActiveLayout, ActiveLayoutRect)) {
            if (!Captured && ((button == mbLeft && control->CaptureLeftButton) ||
                              (button == mbRight && control->CaptureRightButton))) {
                Captured = true;
                CaptureButton = button;
                CapturePoint = {x, y};
                owner_->ScSetCapture();
            }
            control->MouseDown(button, shift, x, y);
        }
        ResetActive();
    }
    // A press is remembered only while a sub-control holds the capture.
    if (!Captured)
        DropPress(button);
}

void JuvScLayouts::MouseMove(TShiftState shift, int x, int y)
{
    if (GetCount() == 0 || !owner_)
        return;
    int oldLayout = -1;
    TRect oldRect;
    // Negative coordinates mean no last mouse position is known, so there is no control to leave.
    JuvSubControl* oldControl = MousePoint.X >= 0 && MousePoint.Y >= 0 ? Hit(MousePoint, oldLayout, oldRect) : nullptr;
    if (MousePoint.X < 0 || MousePoint.Y < 0)
        oldRect = TRect();
    int newLayout = -1;
    TRect newRect;
    JuvSubControl* newControl = Hit({x, y}, newLayout, newRect);
    MousePoint = {x, y};

    JuvSubControl* target = nullptr;
    if (Captured) {
        // The captured control goes on receiving moves wherever the mouse is, with its own layout
        // as the active one.
        target = Hit(CapturePoint, ActiveLayout, ActiveLayoutRect);
    } else {
        ActiveLayout = newLayout;
        ActiveLayoutRect = newRect;
        target = newControl;
    }
    // The rectangles are compared too, because the host may lay one layout out in several places:
    // moving between two of them finds the same control but must still send a leave and an enter.
    if (!(newRect == oldRect) || newControl != oldControl) {
        // While captured, only the capturing control hears of leaving and entering; others the
        // mouse passes over stay silent.
        if (oldControl && (!Captured || oldControl == target))
            oldControl->MouseLeave();
        if (newControl && (!Captured || newControl == target))
            newControl->MouseEnter(x, y);
    }
    if (target)
        target->MouseMove(shift, x, y);
    ResetActive();
}

void JuvScLayouts::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (GetCount() == 0)
        return;
    if (owner_) {
        const TPoint p = Captured ? CapturePoint : TPoint(x, y);
        if (JuvSubControl* control = Hit(p, ActiveLayout, ActiveLayoutRect))
            control->MouseUp(button, shift, x, y);
        // Only the button that began the capture ends it; releasing another one leaves it in
        // force.
        if (Captured && button == CaptureButton) {
            Captured = false;
            CaptureButton = mbLeft;
            CapturePoint = {-1, -1};
            owner_->ScReleaseCapture();
        }
    }
    ResetActive();
    // Comes after the control's MouseUp, whose click test still needs the press.
    DropPress(button);
}

void JuvScLayouts::MouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (GetCount() == 0 || !owner_)
        return;
    JuvSubControl* control = Hit({x, y}, ActiveLayout, ActiveLayoutRect);
    if (control && control->AcceptDoubleClick) {
        control->MouseDblClick(button, shift, x, y);
    } else if (control) {
        // A control that takes no double clicks gets a second press instead, through MouseDown so
        // that the press and capture are recorded as usual.
        ResetActive();
        MouseDown(button, shift, x, y);
    }
    ResetActive();
}

void JuvScLayouts::MouseLeave()
{
    if (GetCount() == 0 || !owner_)
        return;
    if (MousePoint.X >= 0 && MousePoint.Y >= 0) {
        int layout = -1;
        TRect rect;
        if (JuvSubControl* control = Hit(MousePoint, layout, rect))
            control->MouseLeave();
    }
    // Forgetting the presses and the position makes the next move count as a fresh entry.
    LeftDown = RightDown = false;
    LeftDownPoint = RightDownPoint = TPoint();
    MousePoint = {-1, -1};
}

void JuvScLayouts::UpdateLayoutSkinData(JuvScLayout* layout)
{
    for (int i = 0; i < layout->GetCount(); ++i)
        layout->GetSubControl(i)->UpdateSkinData();
}

void JuvScLayouts::UpdateAllSkinData()
{
    for (int l = 0; l < GetCount(); ++l)
        UpdateLayoutSkinData(GetLayout(l));
}

void JuvScLayouts::ChangeSkinData()
{
    // Updates even though pointer and name are the same, which the setters below would skip: the
    // skin's contents may have changed.
    UpdateAllSkinData();
}

void JuvScLayouts::SetSkinData(TspSkinData* skinData)
{
    if (skinData == skinData_)
        return;
    skinData_ = skinData;
    UpdateAllSkinData();
}

void JuvScLayouts::SetSkinDataName(const std::string& name)
{
    if (name == skinDataName_)
        return;
    skinDataName_ = name;
    UpdateAllSkinData();
}
