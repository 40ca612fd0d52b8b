// File information of the shell: attributes and the index of an item's icon in the system
// image list, by path or by absolute item list.
#pragma once

#include "platform/shell/ShellTypes.h"

#include <string>

class QIcon;

// Indexes of the system image list (the same for small and large icons).
enum ShellIconIndex : int {
    siiDocument = 0,
    siiFolder = 1,
    siiFolderOpen = 2,
    siiFixedDrive = 3,
    siiRemovableDrive = 4,
    siiCDROMDrive = 5,
    siiNetworkDrive = 6,
    siiComputer = 7,  // the root of the namespace
    siiHome = 8,
    siiCount
};

// SHGFI_ATTRIBUTES fills dwAttributes (SFGAO_*); SHGFI_SYSICONINDEX fills iIcon (with
// SHGFI_OPENICON an open folder's icon). Returns nonzero on success, 0 when the item does not
// exist.
DWORD_PTR SHGetFileInfoA(const std::string& path, DWORD fileAttributes, SHFILEINFOA* info, UINT size, UINT flags);
DWORD_PTR SHGetFileInfoA(LPCITEMIDLIST pidl, DWORD fileAttributes, SHFILEINFOA* info, UINT size, UINT flags);

// The icon of an index of the system image list (needs the GUI application).
QIcon ShellImageListIcon(int index);
