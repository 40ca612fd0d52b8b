// The program's own skin: skin.ini and its pictures, carried as a resource of the program.
#pragma once

#include <string>

class TStoredSkin;

// The resource folder of the default skin, ending in '/'.
const std::string& DefaultSkinFolder();
// Fills a stored skin with the default skin; false when the resource is missing.
bool LoadDefaultSkin(TStoredSkin* storedSkin);
