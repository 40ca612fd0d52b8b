/*
 * Ties a component to one skin data object at a time: registering with it brings its change calls,
 * and its removal clears the pointer, so the destructor does not unregister from an object that is
 * gone.
 */
#include "platform/skin/SkinComponent.h"

TspSkinComponent::TspSkinComponent(TComponent* owner) : TComponent(owner) {}

TspSkinComponent::~TspSkinComponent()
{
    if (skinData_) skinData_->RemoveSkinAware(this);
}

void TspSkinComponent::SetSkinData(TspSkinData* skinData)
{
    if (skinData_ == skinData) return;
    if (skinData_) skinData_->RemoveSkinAware(this);
    skinData_ = skinData;
    if (skinData_) skinData_->AddSkinAware(this);
    ChangeSkinData();
}

void TspSkinComponent::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component == skinData_) {
        skinData_ = nullptr;
        ChangeSkinData();
    }
}

void TspSkinComponent::SkinDataRemoved(TspSkinData* skinData) { Notification(skinData, opRemove); }
