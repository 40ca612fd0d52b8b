// TSkinData: the data module that holds the one skin of the application. Every skinned form
// and control names SkinData->GlobalSkinData as its skin data.
#pragma once

#include "platform/vcl/DataModule.h"

class TspSkinData;
class TStoredSkin;
class TSkinResourceStrings;

class TSkinData : public TDataModule {
public:
    explicit TSkinData(TComponent* owner);
    ~TSkinData() override;

    // Owned by the module; they live as long as it does.
    TspSkinData* GlobalSkinData = nullptr;
    TStoredSkin* GlobalStoredSkin = nullptr;
    TSkinResourceStrings* GlobalResourceData = nullptr;
};

extern TSkinData* SkinData;
