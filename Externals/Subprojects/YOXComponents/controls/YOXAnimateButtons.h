// TYOXAnimateButtons: a vertical column of picture buttons with a caption under the centre of
// each. Three image lists of equal length give a small picture at rest, a larger picture while
// the pointer is over a button and a picture for the button clicked last. Entering and leaving
// a button is animated by a timer, as a cross-fade of the two pictures or as a growth of the
// picture from the small to the large size.
#pragma once

#include "platform/skin/SkinCustomControl.h"
#include "platform/vcl/ImageList.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TTimer;

enum TYOXTypeAnimation : uint8_t { abTransparent = 0, abStretch = 1 };

// Animation states of a button.
enum : uint8_t { asGrowing = 0, asShrinking = 1, asSmall = 2, asLarge = 3, asDown = 4 };

// One button: a plain record the control creates and frees.
class TYOXAnimateButton {
public:
    // Change kinds reported to the owner: 0 hot changed, 1 down changed.
    std::function<void(TYOXAnimateButton* sender, int kind)> OnChange;

    double Phase = 0.0;  // 0 small picture .. 1 large picture
    bool Hot = false;
    bool Down = false;
    bool Enabled = true;  // a disabled button is greyed and never becomes hot or down
    double CurrentWidth = 0, CurrentHeight = 0;
    uint8_t AnimationState = asSmall;
    TRect BoundsRect;
    std::string Caption;
    std::string Hint;
    QImage SmallPicture, SelectPicture;

    // Change only when the value differs (and, for Hot, when enabled), then tell the owner.
    void SetHot(bool hot);
    void SetDown(bool down);
};

class TYOXAnimateButtons : public TspSkinCustomControl {
public:
    explicit TYOXAnimateButtons(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXAnimateButtons() override;

    TYOXTypeAnimation AnimationType() const { return animationType_; }
    void SetAnimationType(TYOXTypeAnimation value);
    int ButtonsCount() const { return static_cast<int>(buttons_.size()); }
    // Null outside the list.
    TYOXAnimateButton* Buttons(int index) const;
    TCustomImageList* SmallImage() const { return small_.list; }
    void SetSmallImage(TCustomImageList* list) { SetList(small_, list); }
    TCustomImageList* DownImage() const { return down_.list; }
    void SetDownImage(TCustomImageList* list) { SetList(down_, list); }
    TCustomImageList* SelectImage() const { return select_.list; }
    void SetSelectImage(TCustomImageList* list) { SetList(select_, list); }
    int AnimationTime() const { return animationTime_; }
    void SetAnimationTime(int value) { animationTime_ = value; }
    int AnimationStep() const { return animationStep_; }
    // At least 1: it divides the animation time and the unit phase.
    void SetAnimationStep(int value);
    int BtnInterval() const { return btnInterval_; }
    void SetBtnInterval(int value);
    int TextOffset() const { return textOffset_; }
    void SetTextOffset(int value);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);

    std::function<void(TYOXAnimateButtons* sender, int buttonIndex)> OnClick;

    int HotIndex() const { return hotIndex_; }
    int DownIndex() const { return downIndex_; }
    // Created on the first mouse move.
    TTimer* AnimationTimer() const { return animationTimer_; }
    TTimer* HintTimer() const { return hintTimer_; }

    // The layout, which is also the animation tick.
    void UpdateLayout();
    // The button at a point (its picture or its caption line), or -1.
    int HitTest(int x, int y);

    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void CMMouseLeave() override;

protected:
    void Resize() override;
    void Paint() override;

private:
    struct ListLink {
        TCustomImageList* list = nullptr;
        TChangeLink link;
    };
    void SetList(ListLink& slot, TCustomImageList* list);
    void UpdateButtonsCount();
    void ButtonChange(TYOXAnimateButton* sender, int kind);
    int IndexOfButton(const TYOXAnimateButton* button) const;
    int CaptionHeight();
    void DrawButtons(TBitmap* bitmap);

    TYOXTypeAnimation animationType_ = abTransparent;
    ListLink small_, down_, select_;
    bool listsChanged_ = true;
    int animationTime_ = 500;
    int animationStep_ = 20;
    int hotIndex_ = -1;
    int downIndex_ = -1;
    int btnInterval_ = 20;
    int textOffset_ = 0;
    double phaseStep_ = 0.05;
    std::vector<std::unique_ptr<TYOXAnimateButton>> buttons_;
    TTimer* animationTimer_ = nullptr;
    TTimer* hintTimer_;
    std::string hint_;
    std::string savedHint_;
};
