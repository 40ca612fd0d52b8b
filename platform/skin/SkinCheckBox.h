// TspSkinCheckBox: a skinned check box: the check mark picture of its skin object ("checkbox"
// unless named otherwise; hovered pictures while the mouse is over it) and a caption on the
// colour of the control. A click or Space toggles it.
#pragma once

#include "platform/skin/SkinStateControl.h"

#include <string>

class TspSkinCheckBox : public TspSkinStateControl {
public:
    explicit TspSkinCheckBox(TComponent* owner, QWidget* parent = nullptr);
    ~TspSkinCheckBox() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);

    // The box and the gap before the caption: the caption has the width that remains.
    static constexpr int BoxSize = 13;
    static constexpr int CaptionGap = 6;

protected:
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void Click() override;

private:
    void DrawCaption(TBitmap* bitmap, const TFont& font) const;

    std::string caption_;
    bool checked_ = false;
};
