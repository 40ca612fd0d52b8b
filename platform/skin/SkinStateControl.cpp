#include "platform/skin/SkinStateControl.h"

TspSkinStateControl::TspSkinStateControl(TComponent* owner, QWidget* parent) : TspSkinCustomControl(owner, parent)
{
    SetTabStop(true);
}

void TspSkinStateControl::CMMouseEnter()
{
    hot_ = true;
    RePaint();
    TspSkinCustomControl::CMMouseEnter();
}

void TspSkinStateControl::CMMouseLeave()
{
    hot_ = false;
    RePaint();
    TspSkinCustomControl::CMMouseLeave();
}

void TspSkinStateControl::KeyDown(WORD& key, TShiftState shift)
{
    TspSkinCustomControl::KeyDown(key, shift);
    if (key != 0 && IsClickKey(key)) {
        key = 0;
        Click();
    }
}

void TspSkinStateControl::DoEnter()
{
    RePaint();
    TspSkinCustomControl::DoEnter();
}

void TspSkinStateControl::DoExit()
{
    RePaint();
    TspSkinCustomControl::DoExit();
}
