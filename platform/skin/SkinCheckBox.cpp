/*
 * Paints a check mark with a caption beside it and flips checked_ when clicked. The skinned
 * painter cuts the mark from the skin's picture and falls back to the built-in one, which draws
 * its box from plain rectangles; both end in DrawCaption with a font they have prepared.
 */
#include "platform/skin/SkinCheckBox.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Bitmap.h"

TspSkinCheckBox::TspSkinCheckBox(TComponent* owner, QWidget* parent) : TspSkinStateControl(owner, parent)
{
    SetSkinDataName("checkbox");
}

TspSkinCheckBox::~TspSkinCheckBox() = default;

void TspSkinCheckBox::SetCaption(const std::string& caption)
{
    caption_ = caption;
    RePaint();
}

// Stores and repaints without calling Click, so a change from code does not run the click
// handling.
void TspSkinCheckBox::SetChecked(bool checked)
{
    checked_ = checked;
    RePaint();
}

void TspSkinCheckBox::DrawCaption(TBitmap* bitmap, const TFont& font) const
{
    TCanvas* canvas = bitmap->Canvas();
    canvas->Font()->Assign(font);
    canvas->Brush()->Style = bsClear;
    // The text starts at 13 + 6 = 19 whatever the size of the mark, so captions line up in both
    // looks.
    TRect r(BoxSize + CaptionGap, 0, bitmap->Width(), bitmap->Height());
    canvas->DrawText(caption_, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void TspSkinCheckBox::CreateControlDefaultImage(TBitmap* bitmap)
{
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->Style = bsSolid;
    canvas->Brush()->Color = Color();
    canvas->FillRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
    // For a height of 21 top is 4, the box covers rows 4 to 16 and the inner mark rows 7 to 13.
    const int top = (bitmap->Height() - BoxSize) / 2;
    canvas->Brush()->Color = clWindow;
    canvas->FillRect(TRect(0, top, BoxSize, top + BoxSize));
    canvas->Brush()->Color = clBtnShadow;
    canvas->FrameRect(TRect(0, top, BoxSize, top + BoxSize));
    if (checked_) {
        canvas->Brush()->Color = clBtnText;
        canvas->FillRect(TRect(3, top + 3, BoxSize - 3, top + BoxSize - 3));
    }
    TFont font(*DefaultFont());
    font.SetColor(Enabled() ? clBtnText : clGrayText);
    DrawCaption(bitmap, font);
}

void TspSkinCheckBox::CreateControlSkinImage(TBitmap* bitmap)
{
    const auto* box = dynamic_cast<const TspDataSkinCheckRadioControl*>(SkinObject());
    const TBitmap* picture = box && SkinData() ? SkinData()->Picture(box->PictureIndex) : nullptr;
    const bool active = Hot() || Focused();
    const TRect mark = checked_ ? (active ? box->ActiveCheckImageRect : box->CheckImageRect)
                                : (active ? box->ActiveUnCheckImageRect : box->UnCheckImageRect);
    if (!picture || mark.IsEmpty()) {
        CreateControlDefaultImage(bitmap);
        return;
    }
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->Style = bsSolid;
    canvas->Brush()->Color = Color();
    canvas->FillRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
    const int top = (bitmap->Height() - mark.Height()) / 2;
    // Source and target have the same size, so the mark is centred vertically but not scaled.
    canvas->StretchDrawImage(TRect(0, top, mark.Width(), top + mark.Height()), picture->Image(), mark);
    TFont font;
    if (UseSkinFont()) {
        font.SetName(box->FontName);
        font.SetHeight(box->FontHeight);
        font.SetStyle(box->FontStyle);
    } else {
        font.Assign(*DefaultFont());
    }
    font.SetColor(Hot() ? box->ActiveFontColor : box->FontColor);
    DrawCaption(bitmap, font);
}

void TspSkinCheckBox::Click()
{
    if (!Enabled()) return;
    if (CanFocus()) SetFocus();
    // Toggled before the base handles the click, so whatever that runs reads the new state.
    SetChecked(!checked_);
    TspSkinStateControl::Click();
}
