/*
 * Builds the application's shared skin objects and publishes their module through a global
 * pointer. The constructor fills the stored skin first, then creates the resource strings, then
 * the skin data that is linked to them, so each object exists before another refers to it. The
 * language setting is read once, here, and decides whether the resource strings are attached.
 */
#include "app/ui/SkinDataModule.h"

#include "app/ui/AppSettings.h"
#include "Externals/Subprojects/YOXComponents/YOXSkinDataTypes.h"
#include "platform/skin/DefaultSkin.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinResourceStrings.h"
#include "platform/skin/StoredSkin.h"
#include "platform/vcl/Graphics.h"

TSkinData* SkinData = nullptr;

TSkinData::TSkinData(TComponent* owner) : TDataModule(owner)
{
    SetName("SkinData");
    SkinData = this;

    GlobalStoredSkin = new TStoredSkin(this);
    GlobalStoredSkin->SetName("GlobalStoredSkin");
    GlobalStoredSkin->SetFileName("skin.ini");
    LoadDefaultSkin(GlobalStoredSkin);
    RegisterYOXSkinDataTypes();

    GlobalResourceData = new TSkinResourceStrings(this);
    GlobalResourceData->SetName("GlobalResourceData");

    GlobalSkinData = new TspSkinData(this);
    GlobalSkinData->SetName("GlobalSkinData");
    GlobalSkinData->SetSkinnableForms(true);
    GlobalSkinData->SetSkinEffects(true);
    GlobalSkinData->SetSkinIndex(0);
    GlobalSkinData->SetStoredSkin(GlobalStoredSkin);

    // Japanese and Korean need the skin pack's own texts drawn in their character sets.
    const int curLang = AppSettings::ReadCurLang();
    // For other languages GlobalResourceData still exists but stays unattached, with its character
    // set untouched.
    if (curLang == 6 || curLang == 8) {
        GlobalSkinData->SetResourceStrings(GlobalResourceData);
        GlobalResourceData->SetCharSet(curLang == 6 ? SHIFTJIS_CHARSET : HANGEUL_CHARSET);
    }
}

TSkinData::~TSkinData()
{
    // If a second module has taken over the global, destroying the first leaves that pointer
    // alone.
    if (SkinData == this) SkinData = nullptr;
}
