/*
 * Keeps the size, image and anchor of one tab strip button and passes real changes on. A setter
 * stores the new value and calls OnButtonChanged, which asks the owning list to have the strip
 * laid out and repainted.
 */
#include "Externals/Subprojects/YOXComponents/TabControlButton.h"

#include "Externals/Subprojects/YOXComponents/TabControlButtons.h"

TTabControlButton::TTabControlButton(TTabControlButtons* owner) : owner_(owner) {}

int TTabControlButton::GetIndex() const { return owner_ ? owner_->IndexOf(this) : -1; }

void TTabControlButton::SetWidth(int width)
{
    // Zero and negative sizes are dropped silently, and an unchanged value causes no new layout.
    if (width <= 0 || width == width_) return;
    width_ = width;
    OnButtonChanged();
}

void TTabControlButton::SetHeight(int height)
{
    if (height <= 0 || height == height_) return;
    height_ = height;
    OnButtonChanged();
}

void TTabControlButton::SetImageIndex(int index)
{
    if (index == imageIndex_) return;
    imageIndex_ = index;
    OnButtonChanged();
}

void TTabControlButton::SetAnchorPosition(TAnchorPositionKind kind)
{
    if (kind == anchor_) return;
    anchor_ = kind;
    OnButtonChanged();
}

void TTabControlButton::OnButtonChanged()
{
    if (owner_) owner_->OnButtonsChanged();
}
