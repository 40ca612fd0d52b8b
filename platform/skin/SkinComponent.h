// TspSkinComponent: a non-visual component that draws from the skin (a form shadow, a skin
// hint). It follows its skin data object: ChangeSkinData runs after every load, and the
// pointer is dropped (Notification with opRemove) when the skin data object goes away.
#pragma once

#include "platform/skin/SkinData.h"

enum TOperation { opInsert, opRemove };

class TspSkinComponent : public TComponent, public TspSkinAware {
public:
    explicit TspSkinComponent(TComponent* owner);
    ~TspSkinComponent() override;

    TspSkinData* SkinData() const { return skinData_; }
    virtual void SetSkinData(TspSkinData* skinData);

    // Looks the skin's objects up again; the base does nothing more.
    void ChangeSkinData() override {}
    virtual void Notification(TComponent* component, TOperation operation);

protected:
    void SkinDataRemoved(TspSkinData* skinData) override;

private:
    TspSkinData* skinData_ = nullptr;
};
