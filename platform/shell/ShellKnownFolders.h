// Special folders of the shell, mapped to the desktop's XDG folders.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/shell/ShellTypes.h"

#include <string>

// The folder of a CSIDL_* value: the user's documents, pictures, music, videos, desktop,
// templates, home, configuration (APPDATA), data (LOCAL_APPDATA) and the system data folder;
// CSIDL_DESKTOP and CSIDL_DRIVES are the namespace root "/". Empty for other values.
std::string ShellSpecialFolderPath(int csidl);
// The same into a buffer of MAX_PATH characters; with create, a missing folder is made.
BOOL SHGetSpecialFolderPathA(HWND owner, char* path, int csidl, BOOL create);
// The absolute item list of the folder, from the shell allocator.
HRESULT SHGetSpecialFolderLocation(HWND owner, int csidl, LPITEMIDLIST* pidl);
