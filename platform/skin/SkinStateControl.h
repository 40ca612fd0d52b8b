// TspSkinStateControl: the base of skinned controls that look different while the mouse is
// over them or they have the keyboard focus (buttons, check boxes), and that a key clicks.
#pragma once

#include "platform/skin/SkinCustomControl.h"

class TspSkinStateControl : public TspSkinCustomControl {
public:
    explicit TspSkinStateControl(TComponent* owner, QWidget* parent = nullptr);

protected:
    bool Hot() const { return hot_; }
    // The keys that click the control (Space by default).
    virtual bool IsClickKey(WORD key) const { return key == VK_SPACE; }

    void CMMouseEnter() override;
    void CMMouseLeave() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void DoEnter() override;
    void DoExit() override;

private:
    bool hot_ = false;
};
