#include "platform/skin/SkinPanel.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Bitmap.h"

TspSkinPanel::TspSkinPanel(TComponent* owner, QWidget* parent) : TspSkinCustomControl(owner, parent)
{
    SetSkinDataName("panel");
}

void TspSkinPanel::SetCaption(const std::string& caption)
{
    caption_ = caption;
    RePaint();
}

void TspSkinPanel::CreateControlDefaultImage(TBitmap* bitmap)
{
    TCanvas* c = bitmap->Canvas();
    c->Brush()->Style = bsSolid;
    c->Brush()->Color = clBtnFace;
    c->FillRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
    c->Brush()->Color = clBtnShadow;
    c->FrameRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
    c->Font()->Assign(*DefaultFont());
    DrawCaption(bitmap);
}

void TspSkinPanel::CreateControlSkinImage(TBitmap* bitmap)
{
    const auto* skin = dynamic_cast<const TspDataSkinPanelControl*>(SkinObject());
    if (!DrawSkinFace(bitmap, skin, skin ? skin->SkinRect : TRect())) {
        CreateControlDefaultImage(bitmap);
        return;
    }
    TCanvas* c = bitmap->Canvas();
    c->Font()->Assign(*DefaultFont());
    if (skin && UseSkinFont()) {
        c->Font()->SetName(skin->FontName);
        c->Font()->SetHeight(skin->FontHeight);
        c->Font()->SetStyle(skin->FontStyle);
        c->Font()->SetColor(skin->FontColor);
    }
    DrawCaption(bitmap);
}

void TspSkinPanel::DrawCaption(TBitmap* bitmap)
{
    if (caption_.empty()) return;
    TCanvas* c = bitmap->Canvas();
    TRect r(0, 0, bitmap->Width(), bitmap->Height());
    c->Brush()->Style = bsClear;
    c->DrawText(caption_, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    c->Brush()->Style = bsSolid;
}
