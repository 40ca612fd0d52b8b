/*
 * Turns the mouse calls a sub-control receives into events for the host, and paints a push button
 * as a background with an icon and caption on top. The mouse handlers report through Send and,
 * except for a plain move, invalidate so that a changed state gets painted. Draw works out the
 * state once from the placed rectangle, lets DrawBackground yield the content rectangle and hands
 * that to DrawContent. The click test depends on the active layout that JuvScLayouts sets for the
 * duration of the call.
 */
#include "itemview/subcontrols/JuvScButton.h"

#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/draw/JuvGraphicContainer.h"
#include "itemview/draw/JuvSkinPainter.h"
#include "itemview/subcontrols/JuvScLayouts.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Graphics.h"
#include "utils/QELUtilsStrings.h"

const char* const JuvScButton::DefaultSkinPrefix = "DefaultButton";

JuvScButton::JuvScButton() : background_(std::make_unique<JuvSkinPainter>()), icon_(std::make_unique<JuvSkinPainter>())
{
    // With both flags set, JuvScLayouts::MouseDown starts a capture for either button, so the
    // release comes back here even when the mouse has moved off the button.
    CaptureLeftButton = true;
    CaptureRightButton = true;
    AcceptDoubleClick = false;  // a double click arrives as a second press
    background_->SetRgbaModeEnabled(true);
    icon_->SetRgbaModeEnabled(true);
    SkinPrefix = DefaultSkinPrefix;
}

JuvScButton::~JuvScButton()
{
    SetGraphicContainer(nullptr);
}

void JuvScButton::SetGraphicContainer(JuvGraphicContainer* container)
{
    // Release runs before AddRef below, so setting the picture already held must stop here, or it
    // could lose its last reference.
    if (container == graphic_)
        return;
    if (graphic_)
        graphic_->Release();
    graphic_ = container;
    if (graphic_)
        graphic_->AddRef();
}

void JuvScButton::UpdateSkinData()
{
    // Without a layouts object the painters keep the skin they last got.
    const JuvScLayouts* layouts = GetLayouts();
    if (!layouts)
        return;
    for (JuvSkinPainter* painter : {background_.get(), icon_.get()}) {
        painter->SetSkinData(layouts->GetSkinData());
        painter->SetSkinDataName(layouts->GetSkinDataName());
        painter->ChangeSkinData();
    }
}

void JuvScButton::Send(int kind, TMouseButton button, TShiftState shift, int x, int y)
{
    // The description lives on the stack, so a handler must copy what it needs and not keep the
    // pointer.
    JuvScMouseEventDescription desc(this, static_cast<JuvScMouseEventDescription::EventKind>(kind), button, shift, x, y);
    HandleEvent(&desc);
}

void JuvScButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    Send(JuvScMouseEventDescription::ekMouseDown, button, shift, x, y);
    Invalidate();
}

void JuvScButton::MouseMove(TShiftState shift, int x, int y)
{
    Send(JuvScMouseEventDescription::ekMouseMove, mbLeft, shift, x, y);
}

void JuvScButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    Send(JuvScMouseEventDescription::ekMouseUp, button, shift, x, y);
    // A click is the release, over the button, of a press that began on it.
    const JuvScLayouts* layouts = GetLayouts();
    // JuvScLayouts::MouseUp fills the active layout and its rectangle before calling this and
    // forgets the press only afterwards. The owner comparison makes sure the rectangle belongs to
    // the layout that holds this button.
    if (Enabled && layouts && layouts->ActiveLayout >= 0 && !layouts->ActiveLayoutRect.IsEmpty() &&
        layouts->GetLayout(layouts->ActiveLayout) == GetOwner()) {
        const TRect r = GetControlRect(layouts->ActiveLayoutRect);
        if (IsActive(r) && (IsLeftDown(r) || IsRightDown(r)))
            Send(JuvScMouseEventDescription::ekClick, button, shift, x, y);
    }
    Invalidate();
}

void JuvScButton::MouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    Send(JuvScMouseEventDescription::ekDblClick, button, shift, x, y);
    Invalidate();
}

void JuvScButton::MouseEnter(int x, int y)
{
    Send(JuvScMouseEventDescription::ekMouseEnter, mbLeft, TShiftState(), x, y);
    Invalidate();
}

void JuvScButton::MouseLeave()
{
    Send(JuvScMouseEventDescription::ekMouseLeave, mbLeft, TShiftState(), -1, -1);
    Invalidate();
}

JuvStateFlags JuvScButton::GetState(const TRect& controlRect) const
{
    if (!Enabled)
        return jsDisabled;
    // Tested before the mouse buttons, so a press held while the button is not active paints the
    // normal state, 0.
    if (!IsActive(controlRect))
        return 0;
    return IsLeftDown(controlRect) || IsRightDown(controlRect) ? jsActivated | jsPressed : jsActivated;
}

void JuvScButton::Draw(JuvDrawDescriptor* desc)
{
    if (!desc || desc->GetDrawRect().Width() < 1 || desc->GetDrawRect().Height() < 1)
        return;
    const TRect controlRect = GetControlRect(desc->GetDrawRect());
    const JuvStateFlags state = GetState(controlRect);
    TRect content;
    // JuvScLayout::Draw passes one descriptor to its controls in turn, so the draw rectangle is
    // put back after each part; otherwise the next control would be placed inside this one.
    desc->PushState();
    desc->GetDrawRect() = controlRect;
    DrawBackground(desc, state, content);
    desc->PopState();
    desc->PushState();
    desc->GetDrawRect() = content;
    DrawContent(desc, state);
    desc->PopState();
}

void JuvScButton::DrawBackground(JuvDrawDescriptor* desc, JuvStateFlags state, TRect& contentRect)
{
    // Appended rather than joined with `+`: GCC 12 takes a chain of `+` on temporaries for a copy out
    // of bounds (-Warray-bounds), here and in DrawContent.
    std::string rect = JuvScLayouts::GlobalSkinPrefix;
    // With the default prefix this builds "SubControls.Common.DefaultButton.", then the state's
    // prefix and "Solid".
    rect.append(".Common.").append(SkinPrefix).append(".").append(JuvStateToNamePrefix(state)).append("Solid");
    background_->SetRectName(rect);
    if (background_->DrawSkinRect(desc, &contentRect))
        return;
    // Set before the canvas check, so the caller gets a usable content rectangle even when nothing
    // can be painted.
    contentRect = desc->GetDrawRect();
    TCanvas* canvas = desc->GetBitmap() ? desc->GetBitmap()->Canvas() : nullptr;
    if (!canvas)
        return;
    canvas->Brush()->Style = bsSolid;
    canvas->Brush()->Color = 0x808080;
    canvas->FillRect(contentRect);
    // FrameRect draws its border with the brush, not the pen, hence the second brush colour.
    canvas->Brush()->Color = clBlack;
    canvas->FrameRect(contentRect);
}

void JuvScButton::DrawContent(JuvDrawDescriptor* desc, JuvStateFlags state)
{
    TCanvas* canvas = desc->GetBitmap() ? desc->GetBitmap()->Canvas() : nullptr;
    if (!canvas)
        return;
    const TRect r = desc->GetDrawRect();
    const int W = r.Width();
    const int H = r.Height();
    const bool hasIcon = graphic_ || !IconName.empty();
    int iw = 0;
    int ih = 0;
    if (graphic_) {
        iw = graphic_->GetWidth();
        ih = graphic_->GetHeight();
    } else if (!IconName.empty()) {
        std::string rect = JuvScLayouts::GlobalSkinPrefix;
        rect.append(".").append(JuvScLayouts::IconsSkinPrefix).append(".").append(IconName).append(".");
        rect.append(JuvStateToNamePrefix(state)).append("Solid");
        icon_->SetRectName(rect);
        const TSize size = icon_->GetSkinRectBounds();
        iw = size.cx;
        ih = size.cy;
    }
    // Width of icon, gap and caption as one block, which is then aligned as a whole. With W 100, a
    // 16 wide icon, Spacing 3 and a 41 wide caption, w is 60: centred, the icon starts at 20 and
    // the text at 39.
    const int w = canvas->TextWidth(Caption) + (hasIcon ? Spacing + iw : 0);
    int x = 0;
    // A block that does not fit starts at the left edge whatever the alignment, so the end of the
    // caption is what gets cut.
    if (w < W)
        x = Alignment == taCenter ? (W - w) / 2 : Alignment == taRightJustify ? W - w : 0;
    if (hasIcon) {
        const TRect iconRect = Bounds(r.Left + x, r.Top + (H - ih) / 2, iw, ih);
        if (graphic_) {
            graphic_->Draw(canvas, iconRect);
        } else {
            desc->PushState();
            desc->GetDrawRect() = iconRect;
            icon_->DrawSkinRect(desc, nullptr);
            desc->PopState();
        }
        x += Spacing + iw;
    }
    if (x >= W || Caption.empty())
        return;
    std::string text = Caption;
    if (canvas->TextWidth(text) > W - x)
        text = QELUTILS::ClipString(text, canvas, W - x);
    // A clear brush keeps the text from filling its box over the background already painted.
    canvas->Brush()->Style = bsClear;
    canvas->TextRect(r, r.Left + x, r.Top + (H - canvas->TextHeight(text)) / 2, text);
}
