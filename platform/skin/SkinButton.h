// TspSkinButton: the skinned push button. It draws the skin's normal, hot or focused, pressed or
// disabled picture (nine-part scaled to its size) with an optional glyph from an image list and a
// caption; without a skin a raised button face. A left click, Space or Enter clicks it; a
// button with a modal result ends its modal form with that result. Buttons with the same non-zero GroupIndex
// under one parent act as a radio group: clicking one puts it down and raises the others. A
// button bound to an action takes its caption and image and executes it when clicked.
#pragma once

#include "platform/skin/SkinStateControl.h"
#include "platform/vcl/ImageList.h"

#include <string>

class TBasicAction;

enum TspButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TspSkinButton : public TspSkinStateControl {
public:
    explicit TspSkinButton(TComponent* owner, QWidget* parent = nullptr);
    ~TspSkinButton() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // Kept for the skin pack's sizing rule; the bounds stay as the caller sets them.
    bool UseSkinSize() const { return useSkinSize_; }
    void SetUseSkinSize(bool value) { useSkinSize_ = value; }
    bool CanFocused() const { return canFocused_; }
    void SetCanFocused(bool value);
    TCustomImageList* ImageList() const { return imageList_; }
    void SetImageList(TCustomImageList* list);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    TspButtonLayout Layout() const { return layout_; }
    void SetLayout(TspButtonLayout layout);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);
    bool Down() const { return down_; }
    // Putting a grouped button down raises the others of its group.
    void SetDown(bool down);
    TBasicAction* Action() const { return action_; }
    // Takes the action's caption and image (for a TAction) and executes it on clicks.
    void SetAction(TBasicAction* action);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);
    // The modal result a click gives the button's form (0: none).
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

    // The pointer is over the button / the left button is held on it.
    using TspSkinStateControl::Hot;
    bool Pressed() const { return pressed_; }

    // Presses the button as a click of the user does.
    void Click() override;

    // The width the glyph and the caption take on the face, in the font the face is drawn with:
    // a caption wider than the button less its borders is cut off.
    int FaceContentWidth();

    // Draws the button onto a canvas at (x, y) as it is shown now (for drag pictures).
    void PaintTo(TCanvas* canvas, int x, int y);

protected:
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void CMEnabledChanged() override;
    bool IsClickKey(WORD key) const override { return key == VK_SPACE || key == VK_RETURN; }

private:
    void DrawFace(TBitmap* bitmap, TColor fontColour);
    void AssignFaceFont(TFont* font);
    void UpdateTooltip();

    std::string caption_;
    std::string hint_;
    bool showHint_ = false;
    bool useSkinSize_ = true;
    bool canFocused_ = true;
    TCustomImageList* imageList_ = nullptr;
    TChangeLink imageLink_;
    int imageIndex_ = -1;
    TspButtonLayout layout_ = blGlyphLeft;
    int groupIndex_ = 0;
    bool down_ = false;
    TBasicAction* action_ = nullptr;
    bool pressed_ = false;
    int modalResult_ = 0;
};
