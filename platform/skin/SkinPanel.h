// TspSkinPanel: the skinned container: the skin's panel picture (nine-part scaled) under its
// child controls, or a flat button-face panel without a skin.
#pragma once

#include "platform/skin/SkinCustomControl.h"

#include <string>

class TspSkinPanel : public TspSkinCustomControl {
public:
    explicit TspSkinPanel(TComponent* owner, QWidget* parent = nullptr);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

protected:
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;

private:
    void DrawCaption(TBitmap* bitmap);
    std::string caption_;
};
