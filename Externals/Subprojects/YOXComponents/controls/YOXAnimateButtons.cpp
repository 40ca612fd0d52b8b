/*
 * Shows a vertical column of picture buttons that grow or fade when the mouse is over them, with
 * at most one picked as down by clicking. The three image lists give the resting, down and hot
 * pictures, and their counts decide how many buttons exist. Mouse handlers set the flags and
 * animation states, while UpdateLayout turns these into rectangles. UpdateLayout is also the tick
 * of the animation timer, so each call moves running animations on by one step. Hit testing and
 * painting then work from the rectangles it left. Buttons report changes through OnChange to
 * ButtonChange, which keeps the hot and down indexes in step.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXAnimateButtons.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Timer.h"

#include <QCursor>
#include <QPainter>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

void TYOXAnimateButton::SetHot(bool hot)
{
    if (Hot == hot || !Enabled) return;
    Hot = hot;
    // Kind 0 makes ButtonChange store this button as the hot one, even when it has just turned
    // cold.
    if (OnChange) OnChange(this, 0);
}

void TYOXAnimateButton::SetDown(bool down)
{
    if (Down == down) return;
    Down = down;
    // A released button goes straight to its small size, without a shrinking phase.
    AnimationState = down ? asDown : asSmall;
    Phase = 0;
    if (OnChange) OnChange(this, 1);
}

TYOXAnimateButtons::TYOXAnimateButtons(TComponent* owner, QWidget* parent)
    : TspSkinCustomControl(owner, parent), hintTimer_(new TTimer(this))
{
    // Without tracking, Qt sends mouse moves only while a button is held.
    Widget()->setMouseTracking(true);
    hintTimer_->SetEnabled(false);
    hintTimer_->OnTimer = [this](TComponent*) {
        // Switched off at once, so the hint appears a single time for each start of the timer.
        hintTimer_->SetEnabled(false);
        if (!hint_.empty()) QToolTip::showText(QCursor::pos(), QString::fromStdString(hint_), Widget());
    };
    for (ListLink* slot : {&small_, &down_, &select_}) {
        slot->link.OnChange = [this](TChangeLink*) {
            // Only noted here; the buttons are rebuilt at the next paint, so several changes in a
            // row cost one rebuild.
            listsChanged_ = true;
            Invalidate();
        };
        // A list that goes away takes the buttons with it.
        slot->link.OnFree = [this, slot](TChangeLink*) {
            // Cleared before the recount, which then finds a list missing and removes every
            // button.
            slot->list = nullptr;
            UpdateButtonsCount();
        };
    }
}

TYOXAnimateButtons::~TYOXAnimateButtons() = default;

TYOXAnimateButton* TYOXAnimateButtons::Buttons(int index) const
{
    // Null for -1 as well, so callers can pass hotIndex_ or downIndex_ without checking first.
    return index >= 0 && index < ButtonsCount() ? buttons_[index].get() : nullptr;
}

int TYOXAnimateButtons::IndexOfButton(const TYOXAnimateButton* button) const
{
    for (int i = 0; i < ButtonsCount(); ++i)
        if (buttons_[i].get() == button) return i;
    return -1;
}

void TYOXAnimateButtons::SetList(ListLink& slot, TCustomImageList* list)
{
    if (slot.list == list) return;
    if (slot.list) slot.list->UnRegisterChanges(&slot.link);
    slot.list = list;
    if (list) list->RegisterChanges(&slot.link);
    UpdateButtonsCount();
}

void TYOXAnimateButtons::UpdateButtonsCount()
{
    int n = 0;
    // A button needs a picture in all three lists: counts of 5, 4 and 6 give four buttons, and a
    // missing list gives none.
    if (small_.list && down_.list && select_.list)
        n = std::min({small_.list->Count(), down_.list->Count(), select_.list->Count()});
    while (ButtonsCount() < n) {
        auto button = std::make_unique<TYOXAnimateButton>();
        button->OnChange = [this](TYOXAnimateButton* sender, int kind) { ButtonChange(sender, kind); };
        buttons_.push_back(std::move(button));
    }
    // Buttons go from the end, so the indexes of those that stay remain right; a hot or down index
    // is reset when its button goes.
    while (ButtonsCount() > n) {
        const int last = ButtonsCount() - 1;
        if (hotIndex_ == last) hotIndex_ = -1;
        if (downIndex_ == last) downIndex_ = -1;
        buttons_.pop_back();
    }
    for (int i = 0; i < n; ++i) {
        // Taken again for old buttons too, as their pictures may have changed. Both are needed as
        // images for the animation; the down picture is drawn from its list.
        buttons_[i]->SmallPicture = small_.list->Image(i);
        buttons_[i]->SelectPicture = select_.list->Image(i);
    }
    UpdateLayout();
}

void TYOXAnimateButtons::SetAnimationStep(int value)
{
    // At least one step, which also keeps the divisions below away from zero. Ten steps mean a
    // phase step of 0.1 and a timer interval of a tenth of animationTime_.
    animationStep_ = std::max(1, value);
    if (animationTimer_) animationTimer_->SetInterval(animationTime_ / animationStep_);
    phaseStep_ = 1.0 / animationStep_;
}

void TYOXAnimateButtons::SetBtnInterval(int value)
{
    if (btnInterval_ == value) return;
    btnInterval_ = value;
    UpdateLayout();
}

void TYOXAnimateButtons::SetAnimationType(TYOXTypeAnimation value)
{
    if (animationType_ == value) return;
    animationType_ = value;
    UpdateLayout();
}

void TYOXAnimateButtons::SetTextOffset(int value)
{
    textOffset_ = value;
    Invalidate();
}

void TYOXAnimateButtons::SetHint(const std::string& hint)
{
    hint_ = hint;
    Widget()->setToolTip(QString::fromStdString(hint));
}

void TYOXAnimateButtons::Resize()
{
    TspSkinCustomControl::Resize();
    UpdateLayout();
}

void TYOXAnimateButtons::UpdateLayout()
{
    if (!buttons_.empty() && small_.list && select_.list && down_.list) {
        const double sw = small_.list->Width(), sh = small_.list->Height();
        const double lw = select_.list->Width(), lh = select_.list->Height();
        const double dw = down_.list->Width(), dh = down_.list->Height();
        // The centre of the first slot. Slots are spaced by the small height whatever size a
        // button has now: height 32 and interval 8 give centres 20, 60, 100.
        double c = (sh + btnInterval_) * 0.5;
        bool animating = false;
        for (const auto& b : buttons_) {
            if (b->AnimationState == asGrowing || b->AnimationState == asShrinking) {
                if (b->AnimationState == asGrowing) {
                    b->Phase += phaseStep_;
                    // Adding fractions may overshoot, so the end value is set exactly.
                    if (b->Phase >= 1) {
                        b->AnimationState = asLarge;
                        b->Phase = 1.0;
                    }
                } else {
                    b->Phase -= phaseStep_;
                    if (b->Phase <= 0) {
                        b->AnimationState = asSmall;
                        b->Phase = 0.0;
                    }
                }
                if (animationType_ == abStretch) {
                    // Halfway between heights 32 and 48 the button is 40 high.
                    b->CurrentHeight = sh + (lh - sh) * b->Phase;
                    b->CurrentWidth = sw + (lw - sw) * b->Phase;
                } else {
                    b->CurrentHeight = sh;
                    b->CurrentWidth = sw;
                }
                // Also set on the step that ends an animation, so the timer runs one more tick
                // before it is stopped below.
                animating = true;
            }
            // Not an else: a button whose animation has just ended gets its final size in the same
            // call. Down takes precedence over hot.
            if (b->AnimationState != asGrowing && b->AnimationState != asShrinking) {
                if (b->Down) {
                    b->CurrentWidth = dw;
                    b->CurrentHeight = dh;
                } else if (!b->Hot) {
                    b->CurrentWidth = sw;
                    b->CurrentHeight = sh;
                } else {
                    b->CurrentWidth = lw;
                    b->CurrentHeight = lh;
                }
            }
            TRect& r = b->BoundsRect;
            // Placed around the slot centre, so a growing button spreads evenly up and down and
            // may cover its neighbours.
            r.Top = static_cast<int>(c - b->CurrentHeight * 0.5);
            r.Bottom = static_cast<int>(r.Top + b->CurrentHeight);
            r.Left = static_cast<int>((Width() - b->CurrentWidth) * 0.5);
            r.Right = static_cast<int>(r.Left + b->CurrentWidth);
            c += sh + btnInterval_;
        }
        if (!animating && animationTimer_) animationTimer_->SetEnabled(false);
    }
    Invalidate();
}

int TYOXAnimateButtons::CaptionHeight()
{
    TCanvas canvas;
    canvas.Font()->Assign(*Font());
    // The sample has tall letters and letters with tails. DrawButtons measures the same text, so
    // the area that reacts matches the caption drawn.
    return canvas.TextHeight("Qhlgyj");
}

int TYOXAnimateButtons::HitTest(int x, int y)
{
    const int textHeight = CaptionHeight();
    for (int i = 0; i < ButtonsCount(); ++i) {
        const TYOXAnimateButton& b = *buttons_[i];
        // The caption strip starts textOffset_ below the middle of the picture and spans the whole
        // width of the control.
        const int top = static_cast<int>(b.BoundsRect.Top + b.CurrentHeight * 0.5 + textOffset_);
        // Where areas overlap, the button with the lower index wins.
        if (b.BoundsRect.Contains(TPoint(x, y)) || Bounds(0, top, Width(), textHeight).Contains(TPoint(x, y))) return i;
    }
    return -1;
}

void TYOXAnimateButtons::MouseMove(TShiftState shift, int x, int y)
{
    TspSkinCustomControl::MouseMove(shift, x, y);
    const int i = HitTest(x, y);
    if (i == hotIndex_) return;
    // Created on the first change of hot button; until then other methods find it null and leave
    // it alone.
    if (!animationTimer_) {
        animationTimer_ = new TTimer(this);
        animationTimer_->SetInterval(animationTime_ / animationStep_);
        animationTimer_->OnTimer = [this](TComponent*) { UpdateLayout(); };
    }
    QToolTip::hideText();
    hintTimer_->SetEnabled(false);
    // Coming from outside the buttons, the control's own hint is put aside so that it can be
    // restored later.
    if (hotIndex_ == -1) {
        savedHint_ = hint_;
    } else if (TYOXAnimateButton* old = Buttons(hotIndex_)) {
        // Phase is left as it is, so a button left while still growing shrinks from the size it
        // has reached.
        if (hotIndex_ != downIndex_) old->AnimationState = asShrinking;
        // Set directly, because SetHot would report back and start a layout in the middle of the
        // switch.
        old->Hot = false;
    }
    TYOXAnimateButton* b = Buttons(i);
    // A disabled button becomes the hot index but is not drawn hot and shows no hint of its own.
    if (b && b->Enabled) {
        if (i != downIndex_) b->AnimationState = asGrowing;
        b->Hot = true;
        SetHint(b->Hint);
        hintTimer_->SetEnabled(true);
    } else {
        SetHint(savedHint_);
    }
    hotIndex_ = i;
    animationTimer_->SetEnabled(true);
}

void TYOXAnimateButtons::CMMouseLeave()
{
    TspSkinCustomControl::CMMouseLeave();
    if (TYOXAnimateButton* b = Buttons(hotIndex_)) {
        // This reports kind 0, which stores the button's index in hotIndex_ again, so the index is
        // cleared only afterwards.
        b->SetHot(false);
        // On leaving the control the button drops to its small size at once instead of shrinking.
        b->AnimationState = asSmall;
        b->Phase = 0;
        hotIndex_ = -1;
        SetHint(savedHint_);
    }
    hintTimer_->SetEnabled(false);
    Invalidate();
}

void TYOXAnimateButtons::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TspSkinCustomControl::MouseDown(button, shift, x, y);
    const int i = HitTest(x, y);
    if (i == -1 || i == downIndex_) return;
    TYOXAnimateButton* b = Buttons(i);
    if (b->Enabled) {
        // The old button must be released first: both calls write downIndex_, and the last one has
        // to be the new button's.
        if (TYOXAnimateButton* current = Buttons(downIndex_)) current->SetDown(false);
        b->SetDown(true);
    }
    UpdateLayout();
    // Raised for a disabled button too, which does not become down.
    if (OnClick) OnClick(this, i);
}

void TYOXAnimateButtons::ButtonChange(TYOXAnimateButton* sender, int kind)
{
    const int index = IndexOfButton(sender);
    switch (kind) {
    case 0:
        // The other button's flag is cleared directly; going through its setter would call this
        // method again.
        if (TYOXAnimateButton* other = Buttons(hotIndex_); other && other != sender) other->Hot = false;
        hotIndex_ = index;
        break;
    case 1:
        if (TYOXAnimateButton* other = Buttons(downIndex_); other && other != sender) other->Down = false;
        downIndex_ = index;
        break;
    case 2:
        if (TYOXAnimateButton* other = Buttons(hotIndex_); other && other != sender) other->Hot = false;
        hotIndex_ = -1;
        break;
    // Changes no index and only asks for a new layout.
    case 3: break;
    default: return;
    }
    UpdateLayout();
}

// --- Painting ----------------------------------------------------------------------------

void TYOXAnimateButtons::Paint()
{
    TBitmap* bitmap = PaintBuffer();
    TCanvas* c = bitmap->Canvas();
    const bool skinned = SkinData() && !SkinData()->Empty();
    c->Brush()->Style = bsSolid;
    c->Brush()->Color = skinned ? SkinData()->GetColor("cBtnFace", clBtnFace) : clBtnFace;
    c->FillRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
    DrawButtons(bitmap);
}

void TYOXAnimateButtons::DrawButtons(TBitmap* bitmap)
{
    if (listsChanged_) {
        listsChanged_ = false;
        // The rebuild ends by invalidating the control, so this paint shows the background and the
        // next one draws the buttons.
        UpdateButtonsCount();
        return;
    }
    if (buttons_.empty()) return;
    TCanvas* canvas = bitmap->Canvas();
    canvas->Font()->Assign(*Font());
    const int textHeight = canvas->TextHeight("Qhlgyj");
    const bool skinned = SkinData() && !SkinData()->Empty();
    const TColor enabledText = skinned ? SkinData()->GetColor("cBtnText", clBlack) : clBlack;
    const TColor disabledText = skinned ? SkinData()->GetColor("cBtnShadow", RGB(128, 128, 128)) : RGB(128, 128, 128);
    const double sh = small_.list->Height();
    QFont font = Font()->ToQFont();
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    // Resting pictures come first, then the down one, then the animated and hot ones, so that
    // enlarged pictures lie over their neighbours.
    for (int pass = 0; pass < 3; ++pass) {
        double centre = btnInterval_ * 0.5;
        for (int i = 0; i < ButtonsCount(); ++i) {
            const TYOXAnimateButton& b = *buttons_[i];
            // Follows the slot centres of UpdateLayout: with interval 8 and height 32 it gives 4 +
            // 16 = 20, then 60. Captions thus stay put while the picture grows.
            centre += sh * 0.5;
            const bool animating = b.AnimationState == asGrowing || b.AnimationState == asShrinking;
            const TRect& r = b.BoundsRect;
            if (pass == 0 && !animating && !b.Down && !b.Hot) {
                small_.list->Draw(canvas, r.Left, r.Top, i, b.Enabled);
            } else if (pass == 1 && b.Down) {
                down_.list->Draw(canvas, r.Left, r.Top, i, true);
            } else if (pass == 2 && animating && !b.Down) {
                canvas->Paint([&](QPainter& p) {
                    p.setRenderHint(QPainter::SmoothPixmapTransform);
                    if (animationType_ == abStretch) {
                        p.drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), b.SelectPicture);
                        return;
                    }
                    const QImage& large = b.SelectPicture;
                    const QImage& small = b.SmallPicture;
                    // The large picture fades in from half strength while the small one fades out:
                    // at phase 0.5 they have opacities 0.75 and 0.5.
                    p.setOpacity(0.5 + 0.5 * b.Phase);
                    // The rectangle keeps the small size in this mode, so the large picture is
                    // centred on it and sticks out evenly.
                    p.drawImage((Width() - large.width()) / 2, r.Top + (r.Height() - large.height()) / 2, large);
                    p.setOpacity(1 - b.Phase);
                    p.drawImage((Width() - small.width()) / 2, r.Top + (r.Height() - small.height()) / 2, small);
                });
            } else if (pass == 2 && b.Hot && !b.Down) {
                select_.list->Draw(canvas, r.Left, r.Top, i, true);
            }
            // Drawn in every pass, since a picture from a later pass may have covered the caption.
            if (!b.Caption.empty()) {
                const QColor colour = ToQColor(ColorToRGB(b.Enabled ? enabledText : disabledText));
                const int y = static_cast<int>(textOffset_ + centre);
                canvas->Paint([&](QPainter& p) {
                    p.setFont(font);
                    p.setPen(colour);
                    p.drawText(QRect(0, y, Width(), textHeight), Qt::AlignCenter, QString::fromStdString(b.Caption));
                });
            }
            centre += sh * 0.5 + btnInterval_;
        }
    }
}
