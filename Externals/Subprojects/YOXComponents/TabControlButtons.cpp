/*
 * Owns the extra buttons of a tab strip and turns changes to them into a new layout and a repaint.
 * Buttons and setters report to OnButtonsChanged, which updates the strip's viewport before
 * invalidating it. The image list is only borrowed: a change link tells this object when the
 * images change or the list goes away.
 */
#include "Externals/Subprojects/YOXComponents/TabControlButtons.h"

#include "Externals/Subprojects/YOXComponents/YOXTabControl.h"

TTabControlButtons::TTabControlButtons(TYOXTabControl* tabControl) : tabControl_(tabControl)
{
    imagesLink_.OnChange = [this](TChangeLink*) {
        if (tabControl_) tabControl_->Invalidate();
    };
    // Drops the pointer when the image list is freed first, so the destructor does not unregister
    // from a dead list.
    imagesLink_.OnFree = [this](TChangeLink*) { SetImages(nullptr); };
}

TTabControlButtons::~TTabControlButtons()
{
    // With the strip set to null, OnButtonsChanged and the link's repaint handler do nothing, so
    // teardown cannot call back into the strip.
    tabControl_ = nullptr;
    if (images_) images_->UnRegisterChanges(&imagesLink_);
}

int TTabControlButtons::IndexOf(const TTabControlButton* button) const
{
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].get() == button) return static_cast<int>(i);
    return -1;
}

TTabControlButton* TTabControlButtons::Add()
{
    buttons_.push_back(std::make_unique<TTabControlButton>(this));
    TTabControlButton* button = buttons_.back().get();
    OnButtonsChanged();
    return button;
}

TTabControlButton* TTabControlButtons::Insert(int index)
{
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > GetCount()) return nullptr;
    auto it = buttons_.insert(buttons_.begin() + index, std::make_unique<TTabControlButton>(this));
    TTabControlButton* button = it->get();
    OnButtonsChanged();
    return button;
}

void TTabControlButtons::Delete(int index)
{
    if (index < 0 || index >= GetCount()) return;
    buttons_.erase(buttons_.begin() + index);
}

void TTabControlButtons::Clear()
{
    while (GetCount() > 0) Delete(0);
}

int TTabControlButtons::GetCount() const { return static_cast<int>(buttons_.size()); }

TTabControlButton* TTabControlButtons::GetButton(int index) const
{
    return index >= 0 && index < GetCount() ? buttons_[static_cast<size_t>(index)].get() : nullptr;
}

void TTabControlButtons::SetImages(TCustomImageList* images)
{
    if (images_ && images_ != images) images_->UnRegisterChanges(&imagesLink_);
    images_ = images;
    if (images_) images_->RegisterChanges(&imagesLink_);
    OnButtonsChanged();
}

void TTabControlButtons::SetButtonsSpacing(int spacing)
{
    if (spacing < 0) return;
    spacing_ = spacing;
    OnButtonsChanged();
}

void TTabControlButtons::OnButtonsChanged()
{
    if (!tabControl_) return;
    tabControl_->UpdateViewportParams();
    tabControl_->Invalidate();
}
