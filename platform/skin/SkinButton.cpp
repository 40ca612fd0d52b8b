/*
 * Keeps the state of a push button and turns it into a picture. Changes of caption, image or state
 * store a field and ask for a repaint; painting then reads down_, pressed_, Hot(), Focused() and
 * Enabled() afresh to choose a face, on which DrawFace lays the glyph and caption. Click settles
 * the group, hands over the modal result, and then runs the base click and the bound action. The
 * image list reports its changes and its end through imageLink_.
 */
#include "platform/skin/SkinButton.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Action.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Form.h"

#include <QWidget>

#include <algorithm>

TspSkinButton::TspSkinButton(TComponent* owner, QWidget* parent) : TspSkinStateControl(owner, parent)
{
    SetSkinDataName("button");
    imageLink_.OnChange = [this](TChangeLink*) { RePaint(); };
    // Forgetting the list here keeps later painting and the destructor from calling into an object
    // that is gone.
    imageLink_.OnFree = [this](TChangeLink*) {
        imageList_ = nullptr;
        RePaint();
    };
}

TspSkinButton::~TspSkinButton()
{
    // The list was given the address of imageLink_, which is destroyed with the button, so it has
    // to be taken back first.
    if (imageList_) imageList_->UnRegisterChanges(&imageLink_);
}

void TspSkinButton::SetCaption(const std::string& caption) { caption_ = caption; RePaint(); }

void TspSkinButton::SetCanFocused(bool value)
{
    canFocused_ = value;
    Widget()->setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
}

void TspSkinButton::SetImageList(TCustomImageList* list)
{
    if (imageList_ == list) return;
    if (imageList_) imageList_->UnRegisterChanges(&imageLink_);
    imageList_ = list;
    if (list) list->RegisterChanges(&imageLink_);
    RePaint();
}

// The index is stored unchecked and tested against the list at each paint, so it may be set before
// the list; -1 or an index past the end shows no glyph.
void TspSkinButton::SetImageIndex(int index) { imageIndex_ = index; RePaint(); }
void TspSkinButton::SetLayout(TspButtonLayout layout) { layout_ = layout; RePaint(); }
void TspSkinButton::SetGroupIndex(int index) { groupIndex_ = index; }

void TspSkinButton::SetDown(bool down)
{
    if (down_ == down) return;
    // The field changes before the siblings are visited, and each sibling gets SetDown(false),
    // which skips this loop, so the recursion ends one level down. Raising a button leaves its
    // siblings alone, so a group can have none down.
    down_ = down;
    if (down && groupIndex_ != 0 && Widget()->parentWidget()) {
        for (QObject* sibling : Widget()->parentWidget()->children()) {
            auto* other = dynamic_cast<TspSkinButton*>(TControl::FromWidget(qobject_cast<QWidget*>(sibling)));
            if (other && other != this && other->groupIndex_ == groupIndex_) other->SetDown(false);
        }
    }
    RePaint();
}

void TspSkinButton::SetAction(TBasicAction* action)
{
    action_ = action;
    if (auto* a = dynamic_cast<TAction*>(action)) {
        caption_ = a->Caption;
        imageIndex_ = a->ImageIndex;
        if (!a->Hint.empty()) SetHint(a->Hint);
    }
    RePaint();
}

void TspSkinButton::SetHint(const std::string& hint)
{
    hint_ = hint;
    UpdateTooltip();
}

void TspSkinButton::SetShowHint(bool show)
{
    showHint_ = show;
    UpdateTooltip();
}

// An empty string removes the tooltip, while hint_ keeps its text for the next time hints are
// shown.
void TspSkinButton::UpdateTooltip() { Widget()->setToolTip(showHint_ ? QString::fromStdString(hint_) : QString()); }

void TspSkinButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && Enabled()) {
        pressed_ = true;
        if (canFocused_ && CanFocus()) SetFocus();
        RePaint();
    }
    TspSkinStateControl::MouseDown(button, shift, x, y);
}

void TspSkinButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        pressed_ = false;
        RePaint();
    }
    TspSkinStateControl::MouseUp(button, shift, x, y);
}

void TspSkinButton::Click()
{
    if (!Enabled()) return;
    // A click puts a grouped button down and a second click leaves it down; raising it takes a
    // click on a sibling or SetDown(false).
    if (groupIndex_ != 0) SetDown(true);
    // The form may end (and free the button) in the handler; the result goes first.
    if (modalResult_ != 0) {
        if (TForm* form = TForm::OfWidget(Widget())) form->SetModalResult(modalResult_);
    }
    TspSkinStateControl::Click();
    if (action_) action_->Execute();
}

void TspSkinButton::CMEnabledChanged()
{
    // A press cut short by disabling would otherwise still look held when the button is enabled
    // again.
    pressed_ = false;
    TspSkinStateControl::CMEnabledChanged();
    RePaint();
}

void TspSkinButton::PaintTo(TCanvas* canvas, int x, int y)
{
    const std::unique_ptr<TBitmap> image = PaintImage();
    canvas->Draw(x, y, image.get());
}

void TspSkinButton::CreateControlDefaultImage(TBitmap* bitmap)
{
    TCanvas* c = bitmap->Canvas();
    const int w = bitmap->Width(), h = bitmap->Height();
    const bool sunken = down_ || pressed_;
    c->Brush()->Style = bsSolid;
    c->Brush()->Color = Hot() && !sunken ? cl3DLight : clBtnFace;
    c->FillRect(TRect(0, 0, w, h));
    c->Brush()->Color = sunken ? clBtnShadow : clBtnHighlight;
    c->FillRect(TRect(0, 0, w, 1));
    c->FillRect(TRect(0, 0, 1, h));
    c->Brush()->Color = sunken ? clBtnHighlight : clBtnShadow;
    c->FillRect(TRect(0, h - 1, w, h));
    c->FillRect(TRect(w - 1, 0, w, h));
    c->Font()->Assign(*DefaultFont());
    DrawFace(bitmap, Enabled() ? clBtnText : clGrayText);
}

void TspSkinButton::CreateControlSkinImage(TBitmap* bitmap)
{
    const auto* skin = dynamic_cast<const TspDataSkinButtonControl*>(SkinObject());
    if (!skin) {
        TspSkinCustomControl::CreateControlSkinImage(bitmap);
        return;
    }
    TRect r = skin->SkinRect;
    TColor font = skin->FontColor;
    // Disabled wins over down, and down over hot or focused. A state without a rect of its own
    // falls back to the normal picture but keeps its own font colour.
    if (!Enabled()) {
        r = skin->DisabledSkinRect.IsEmpty() ? r : skin->DisabledSkinRect;
        font = skin->DisabledFontColor;
    } else if (down_ || pressed_) {
        r = skin->DownSkinRect.IsEmpty() ? r : skin->DownSkinRect;
        font = skin->DownFontColor;
    } else if (Hot() || Focused()) {
        r = skin->ActiveSkinRect.IsEmpty() ? r : skin->ActiveSkinRect;
        font = skin->ActiveFontColor;
    }
    if (!DrawSkinFace(bitmap, skin, r)) {
        CreateControlDefaultImage(bitmap);
        return;
    }
    AssignFaceFont(bitmap->Canvas()->Font());
    DrawFace(bitmap, font);
}

// Used for both drawing and measuring, so the widths agree. The default font goes in first and the
// skin then replaces name, height and style; the colour is set later by DrawFace.
void TspSkinButton::AssignFaceFont(TFont* font)
{
    font->Assign(*DefaultFont());
    const auto* skin = dynamic_cast<const TspDataSkinButtonControl*>(SkinObject());
    if (skin && UseSkinFont()) {
        font->SetName(skin->FontName);
        font->SetHeight(skin->FontHeight);
        font->SetStyle(skin->FontStyle);
    }
}

int TspSkinButton::FaceContentWidth()
{
    // Measured as the face is drawn: on a bitmap, in the face's font.
    TBitmap bitmap(1, 1);
    AssignFaceFont(bitmap.Canvas()->Font());
    const bool glyph = imageList_ && imageIndex_ >= 0 && imageIndex_ < imageList_->Count();
    const int text = caption_.empty() ? 0 : bitmap.Canvas()->TextExtent(caption_).cx;
    // A 16 pixel glyph beside a 40 pixel caption takes 40 + 16 + 4 = 60; stacked, the wider of the
    // two counts, 40.
    if (layout_ == blGlyphTop || layout_ == blGlyphBottom) return std::max(text, glyph ? imageList_->Width() : 0);
    return text + (glyph ? imageList_->Width() + (caption_.empty() ? 0 : 4) : 0);
}

// The glyph and the caption, placed by Layout and centred together.
void TspSkinButton::DrawFace(TBitmap* bitmap, TColor fontColour)
{
    TCanvas* c = bitmap->Canvas();
    c->Font()->SetColor(fontColour);
    const int w = bitmap->Width(), h = bitmap->Height();
    const bool glyph = imageList_ && imageIndex_ >= 0 && imageIndex_ < imageList_->Count();
    const int gw = glyph ? imageList_->Width() : 0, gh = glyph ? imageList_->Height() : 0;
    const TSize text = caption_.empty() ? TSize() : c->TextExtent(caption_);
    const int spacing = glyph && !caption_.empty() ? 4 : 0;
    const bool vertical = layout_ == blGlyphTop || layout_ == blGlyphBottom;
    const int shift = down_ || pressed_ ? 1 : 0;
    int gx, gy, tx, ty;
    if (vertical) {
        const int total = gh + spacing + text.cy;
        const int top = (h - total) / 2 + shift;
        gx = (w - gw) / 2 + shift;
        tx = (w - text.cx) / 2 + shift;
        gy = layout_ == blGlyphTop ? top : top + text.cy + spacing;
        ty = layout_ == blGlyphTop ? top + gh + spacing : top;
    } else {
        // On a 100 by 30 face with a 16 by 16 glyph and a 40 by 13 caption, total is 60 and left
        // is 20: blGlyphLeft puts the glyph at x 20 and the caption at 40, blGlyphRight the
        // caption at 20 and the glyph at 64. While the button is down or pressed, shift adds 1 to
        // both axes.
        const int total = gw + spacing + text.cx;
        const int left = (w - total) / 2 + shift;
        gy = (h - gh) / 2 + shift;
        ty = (h - text.cy) / 2 + shift;
        gx = layout_ == blGlyphLeft ? left : left + text.cx + spacing;
        tx = layout_ == blGlyphLeft ? left + gw + spacing : left;
    }
    if (glyph) imageList_->Draw(c, gx, gy, imageIndex_, Enabled());
    if (!caption_.empty()) {
        c->Brush()->Style = bsClear;
        c->TextOut(tx, ty, caption_);
        c->Brush()->Style = bsSolid;
    }
}
