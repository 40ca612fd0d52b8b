/*
 * Loads the built-in skin from its resource folder; the file name is set first, as LoadFromFolder
 * receives only the folder.
 */
#include "platform/skin/DefaultSkin.h"

#include "platform/skin/StoredSkin.h"

const std::string& DefaultSkinFolder()
{
    static const std::string folder = ":/vellumport/skin/";
    return folder;
}

bool LoadDefaultSkin(TStoredSkin* storedSkin)
{
    if (!storedSkin) return false;
    storedSkin->SetFileName("skin.ini");
    return storedSkin->LoadFromFolder(DefaultSkinFolder());
}
