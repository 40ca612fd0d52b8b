// TspSkinButton: a skinned push button. Its skin object (a "button" object, "button" unless
// named otherwise) gives a picture rect per state - normal, hovered or focused, pressed,
// disabled - and the caption's font per state. A left click, Space or Enter clicks it.
#pragma once

#include "platform/skin/SkinStateControl.h"

#include <string>

class TspSkinButton : public TspSkinStateControl {
public:
    explicit TspSkinButton(TComponent* owner, QWidget* parent = nullptr);
    ~TspSkinButton() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // The modal result a click gives the button's form (0: none).
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

    // Presses the button as a click of the user does.
    void Click() override;

protected:
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void CMEnabledChanged() override;
    bool IsClickKey(WORD key) const override { return key == VK_SPACE || key == VK_RETURN; }

private:
    void DrawCaption(TBitmap* bitmap, const TFont& font) const;

    std::string caption_;
    int modalResult_ = 0;
    bool down_ = false;
};
