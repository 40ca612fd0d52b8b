#include "app/ui/LanguageDataModule.h"

#include "app/ui/AppSettings.h"
#include "platform/lang/LanguageDispatcher.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SysUtils.h"

#include <filesystem>
#include <system_error>

TLanguageData* LanguageData = nullptr;

TLanguageData::TLanguageData(TComponent* owner) : TDataModule(owner)
{
    SetName("LanguageData");
    LanguageData = this;

    LangDispatcher = new TLanguageDispatcher(this);
    LangDispatcher->SetName("LangDispatcher");

    const int curLang = AppSettings::ReadCurLang();
    const std::string file = LanguageFileFor(Application ? Application->ExeName() : std::string());
    if (file.empty()) return;  // English, the texts carried in the forms

    LangDispatcher->SetFileName(file);
    // A file that cannot be loaded (a folder of that name, a damaged file) leaves the designed
    // languages; the choice below then finds no texts and the English ones stay in place.
    LangDispatcher->LoadAllFromFile();
    const int count = LangDispatcher->LangCount();
    if (count > 0) LangDispatcher->SetActiveLanguage(curLang >= 0 && curLang < count ? curLang + 1 : 1);
}

TLanguageData::~TLanguageData()
{
    if (LanguageData == this) LanguageData = nullptr;
}

std::string TLanguageData::LanguageFileFor(const std::string& programPath)
{
    if (programPath.empty()) return {};
    std::error_code ec;
    for (const char* extension : {".sib", ".sil"}) {
        const std::string candidate = ChangeFileExt(programPath, extension);
        if (std::filesystem::exists(candidate, ec)) return candidate;
    }
    return {};
}
