#include "platform/skin/SkinButton.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Form.h"

TspSkinButton::TspSkinButton(TComponent* owner, QWidget* parent) : TspSkinStateControl(owner, parent)
{
    SetSkinDataName("button");
}

TspSkinButton::~TspSkinButton() = default;

void TspSkinButton::SetCaption(const std::string& caption)
{
    caption_ = caption;
    RePaint();
}

void TspSkinButton::Click()
{
    if (!Enabled()) return;
    // The form may end (and free the button) in the handler; the result goes first.
    if (modalResult_ != 0) {
        if (TForm* form = TForm::OfWidget(Widget())) form->SetModalResult(modalResult_);
    }
    TspSkinStateControl::Click();
}

void TspSkinButton::DrawCaption(TBitmap* bitmap, const TFont& font) const
{
    TCanvas* canvas = bitmap->Canvas();
    canvas->Font()->Assign(font);
    canvas->Brush()->Style = bsClear;
    TRect r(0, 0, bitmap->Width(), bitmap->Height());
    canvas->DrawText(caption_, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TspSkinButton::CreateControlDefaultImage(TBitmap* bitmap)
{
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->Style = bsSolid;
    canvas->Brush()->Color = down_ ? clBtnShadow : clBtnFace;
    canvas->FillRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
    canvas->Brush()->Color = clBtnShadow;
    canvas->FrameRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
    TFont font(*DefaultFont());
    font.SetColor(Enabled() ? clBtnText : clGrayText);
    DrawCaption(bitmap, font);
}

void TspSkinButton::CreateControlSkinImage(TBitmap* bitmap)
{
    const auto* button = dynamic_cast<const TspDataSkinButtonControl*>(SkinObject());
    if (!button) {
        TspSkinCustomControl::CreateControlSkinImage(bitmap);
        DrawCaption(bitmap, *DefaultFont());
        return;
    }
    TRect rect = button->SkinRect;
    TColor colour = button->FontColor;
    if (!Enabled()) {
        rect = button->DisabledSkinRect;
        colour = button->DisabledFontColor;
    } else if (down_ && Hot()) {
        rect = button->DownSkinRect;
        colour = button->DownFontColor;
    } else if (Hot() || Focused()) {
        rect = button->ActiveSkinRect;
        colour = button->ActiveFontColor;
    }
    if (rect.IsEmpty()) rect = button->SkinRect;
    if (!DrawSkinRect(bitmap, rect)) {
        CreateControlDefaultImage(bitmap);
        return;
    }
    TFont font;
    if (UseSkinFont()) {
        font.SetName(button->FontName);
        font.SetHeight(button->FontHeight);
        font.SetStyle(button->FontStyle);
    } else {
        font.Assign(*DefaultFont());
    }
    font.SetColor(colour);
    DrawCaption(bitmap, font);
}

void TspSkinButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && Enabled()) {
        down_ = true;
        if (CanFocus()) SetFocus();
        RePaint();
    }
    TspSkinStateControl::MouseDown(button, shift, x, y);
}

void TspSkinButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        down_ = false;
        RePaint();
    }
    TspSkinStateControl::MouseUp(button, shift, x, y);
}

void TspSkinButton::CMEnabledChanged()
{
    down_ = false;
    RePaint();
    TspSkinStateControl::CMEnabledChanged();
}
