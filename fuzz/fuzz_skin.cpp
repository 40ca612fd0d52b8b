// Skin files: loaded, saved and loaded again; the saved skin must load to the same controls.
#include "platform/skin/IniFiles.h"
#include "platform/skin/SkinData.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto ini = TMemIniFile::FromText(std::string(reinterpret_cast<const char*>(data), size));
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
