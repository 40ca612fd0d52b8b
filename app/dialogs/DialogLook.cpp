#include "app/dialogs/DialogLook.h"

#include "app/LanguageDataModule.h"
#include "app/SkinDataModule.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/skin/SkinData.h"

#include <QColor>

namespace DialogLook {

TspSkinData* Skin() { return SkinData ? SkinData->GlobalSkinData : nullptr; }

TColor SkinColor(const std::string& name, TColor fallback)
{
    TspSkinData* skin = Skin();
    const TColor colour = skin ? skin->GetColor(name, clNone) : clNone;
    return ColorToRGB(colour == clNone ? fallback : colour);
}

QColor SkinQColor(const std::string& name, TColor fallback) { return ToQColor(SkinColor(name, fallback)); }

void AttachLanguage(TsiLang* lang)
{
    if (lang && LanguageData && LanguageData->LangDispatcher) lang->SetLangDispatcher(LanguageData->LangDispatcher);
}

}  // namespace DialogLook
