// TYOXFormFader: keeps a borderless, alpha-blended overlay window over a control (Owner) and
// fades it in and out: a plain dark veil, a blurred and darkened copy of what lies under the
// control, or a striped texture. Two message observers keep the overlay on the control when the
// control or its form moves or changes size.
#pragma once

#include "Externals/Subprojects/YOXComponents/controls/YOXMessageObserver.h"
#include "platform/skin/SkinComponent.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QSize>

class QLabel;
class QWidget;
class TTimer;
class TWinControl;

enum FormFaderType : uint8_t { enBlend, enBlur, enTexture };

class TYOXFormFader : public TspSkinComponent {
public:
    explicit TYOXFormFader(TComponent* owner);
    ~TYOXFormFader() override;

    TWinControl* FadedControl() const { return control_; }
    // The control to cover (the published Owner).
    void SetOwner(TWinControl* control);
    int FadeTime() const { return fadeTime_; }
    void SetFadeTime(int value) { fadeTime_ = value; }
    FormFaderType FadeEffect() const { return fadeEffect_; }
    void SetFadeEffect(FormFaderType value) { fadeEffect_ = value; }

    void Show();
    void Hide();
    // One step of the fade (the 20 ms timer's event).
    void ProcessTimer();
    // Sizes and places the overlay over the control; the texture is filled in again.
    void FollowOwner(bool reloadTexture);

    QWidget* Overlay() const { return overlay_; }
    // The overlay's alpha as last set (0 .. 255).
    int AlphaBlendValue() const { return alphaBlendValue_; }
    bool Shown() const { return shown_; }
    TTimer* Timer() const { return timer_; }
    // The picture the overlay shows (empty for the plain veil).
    QImage Picture() const;

private:
    bool Initialize();
    void SetAlphaBlendValue(int value);
    void DrawBackground();
    void LoadBackground();
    void CalcPos(const QRect& rect);
    void CalcSize(const QRect& rect);
    void ProcessFormRetMessage(const TObservedMessage& message);
    void ProcessFormRetMessageParent(const TObservedMessage& message);

    TWinControl* control_ = nullptr;
    QPointer<QWidget> overlay_;
    QPointer<QWidget> parentForm_;
    QLabel* image_ = nullptr;
    TYOXMessageObserver* ownerObserver_ = nullptr;
    TYOXMessageObserver* formObserver_ = nullptr;
    QPoint lastPos_;
    QSize lastSize_;
    TTimer* timer_ = nullptr;
    FormFaderType fadeEffect_ = enBlend;
    bool hiding_ = true;
    bool shown_ = false;
    int elapsed_ = 0;
    int fadeTime_ = 300;
    int targetAlpha_ = 254;
    double currentAlpha_ = 0;
    int alphaBlendValue_ = 255;
};
