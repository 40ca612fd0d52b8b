// TYOXGradientPanel: fills its rectangle with a two-colour linear gradient, horizontal (start
// colour at the left) or vertical (start colour at the bottom), optionally fading to
// transparent over what the parent shows. With skin data it takes the skin's highlight and
// window colours, which then also read back through StartColor and EndColor.
#pragma once

#include "platform/skin/SkinData.h"
#include "platform/vcl/GraphicControl.h"

class TYOXGradientPanel : public TGraphicControl, public TspSkinAware {
public:
    explicit TYOXGradientPanel(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXGradientPanel() override;

    bool Vertical() const { return vertical_; }
    void SetVerticalGradient(bool value);
    bool Transporent() const { return transporent_; }
    void SetTransporent(bool value);
    TColor StartColor() const { return startColor_; }
    void SetStartColor(TColor value);
    TColor EndColor() const { return endColor_; }
    void SetEndColor(TColor value);
    TspSkinData* SkinData() const { return skinData_; }
    void SetSkinData(TspSkinData* value);

    // Where the gradient runs from and to.
    TPoint GradientStart() const { return start_; }
    TPoint GradientEnd() const { return end_; }

    void ChangeSkinData() override { Invalidate(); }
    void SkinDataRemoved(TspSkinData*) override;

protected:
    void Resize() override;
    void Paint() override;

private:
    void CalcPoints();

    TspSkinData* skinData_ = nullptr;
    TColor startColor_ = clWindow;
    TColor endColor_ = clRed;
    bool vertical_ = false;
    bool transporent_ = false;
    TPoint start_, end_;
};
