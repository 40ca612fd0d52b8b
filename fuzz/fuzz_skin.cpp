// Skin files: loaded, saved and loaded again; the saved ini text and the saved skin must load to
// the same text and controls.
#include "platform/skin/IniFiles.h"
#include "platform/skin/SkinData.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto ini = TMemIniFile::FromText(std::string(reinterpret_cast<const char*>(data), size));
    // The ini text itself survives a save and a load.
    const std::string text = ini->Text();
    if (TMemIniFile::FromText(text)->Text() != text) std::abort();
    TspSkinData skin(nullptr);
    skin.LoadFromCustomIniFile(ini.get(), "");  // no folder: no pictures are read
    TMemIniFile saved;
    skin.SaveToCustomIniFile(&saved);
    TspSkinData back(nullptr);
    auto again = TMemIniFile::FromText(saved.Text());
    back.LoadFromCustomIniFile(again.get(), "");
    TMemIniFile resaved;
    back.SaveToCustomIniFile(&resaved);
    if (resaved.Text() != saved.Text()) std::abort();
    return 0;
}
