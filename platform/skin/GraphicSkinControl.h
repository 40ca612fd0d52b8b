// TspGraphicSkinControl: the base of skinned controls without a window of their own (labels):
// they paint straight onto their parent, optionally blended with AlphaBlendValue.
#pragma once

#include "platform/skin/SkinData.h"

#include <memory>
#include <string>

class QPainter;
class QWidget;
class TspDataSkinControl;
class TspGraphicSkinControlPrivate;

class TspGraphicSkinControl : public TComponent, public TspSkinAware {
public:
    explicit TspGraphicSkinControl(TComponent* owner, QWidget* parent = nullptr);
    ~TspGraphicSkinControl() override;

    QWidget* Widget() const;
    void SetBounds(int left, int top, int width, int height);

    TspSkinData* SkinData() const;
    virtual void SetSkinData(TspSkinData* skinData);
    const std::string& SkinDataName() const;
    void SetSkinDataName(const std::string& name);
    bool AlphaBlend() const;
    void SetAlphaBlend(bool on);
    int AlphaBlendValue() const;
    // 0 (invisible) to 255 (opaque); other values are clamped.
    void SetAlphaBlendValue(int value);

    // The skin object named SkinDataName, or null.
    TspDataSkinControl* SkinObject() const;
    void ChangeSkinData() override;
    void BeginChangeSkinData() override;

protected:
    // Paints the control; the painter's opacity already holds the blend.
    virtual void Paint(QPainter& painter) {}
    void SkinDataRemoved(TspSkinData* skinData) override;

private:
    friend class GraphicSkinWidget;
    std::unique_ptr<TspGraphicSkinControlPrivate> d;
};
