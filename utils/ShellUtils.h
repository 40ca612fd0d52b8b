// Helpers over the shell namespace: the folder-browse dialog of every "Browse..." button, and
// item identifier lists (memory from and back to the shell allocator).
#pragma once

#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellMalloc.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// Kinds of folder SelectDirectory refuses: OK stays disabled while one is selected.
enum QELSelDirParam : uint8_t {
    sdpExcludeRemovable = 0,  // removable drives
    sdpExcludeCDROM = 1,      // CD and DVD drives
    sdpExcludeRAMDisk = 2,    // memory file systems
    sdpExcludeRemote = 3,     // network file systems (and paths on no drive at all)
    sdpExcludeDrive = 4,      // the root of a drive (a mount point)
    sdpExcludeLink = 5,       // symbolic links
    sdpExcludeReadOnly = 6,   // folders the user cannot write
};

class QELSelDirParams {
public:
    constexpr QELSelDirParams() = default;
    constexpr QELSelDirParams(std::initializer_list<QELSelDirParam> values)
    {
        for (QELSelDirParam v : values)
            m_bits |= static_cast<uint8_t>(1u << v);
    }
    constexpr bool Contains(QELSelDirParam v) const { return (m_bits & (1u << v)) != 0; }

private:
    uint8_t m_bits = 0;
};

namespace QELUTILS {

// Shows the folder dialog with the caption, starting at folder. On OK with a file-system
// folder, folder becomes the chosen path and the result is true; otherwise folder is kept.
bool SelectDirectory(const std::string& caption, std::string& folder, QELSelDirParams options, HWND owner);
// Whether the dialog lets OK choose the path under the options.
bool SelectDirectoryAllows(const std::string& path, QELSelDirParams options);

// The index of the item's icon in the system image list (0 when the shell has none).
int ImageIndex(LPCITEMIDLIST pidl, bool large, bool open);
bool IsFolder(IShellFolder* folder, LPCITEMIDLIST pidl);
bool HasChildrenFolders(IShellFolder* folder, LPCITEMIDLIST pidl);
// The item's name in the folder (for parsing: its full path); "" when the folder cannot name it.
std::string DisplayName(IShellFolder* folder, LPCITEMIDLIST pidl, bool forParsing);
// The name of the item of an absolute list, asked of its parent folder.
std::string DisplayNameABS(IShellFolder* folder, LPCITEMIDLIST pidl, bool forParsing);

// A block of size bytes whose first four bytes are zero (an empty list), or null.
LPITEMIDLIST CreatePIDL(UINT size);
void DisposePIDL(LPITEMIDLIST pidl);
// The item after the first one (the address plus its byte count).
LPITEMIDLIST NextPIDL(LPCITEMIDLIST pidl);
// Total size with the two-byte terminator; 0 for null.
UINT PIDLSize(LPCITEMIDLIST pidl);
LPITEMIDLIST CopyPIDL(LPCITEMIDLIST pidl);
// A one-item list: the item followed by a terminator.
LPITEMIDLIST CopyITEMID(IMalloc* malloc, LPCITEMIDLIST item);
// The last item of the list (the list itself when it is empty; null for null).
LPITEMIDLIST StripLastID(LPITEMIDLIST pidl);
// The items of first followed by those of second; a null list counts as empty.
LPITEMIDLIST ConcatPIDLs(LPCITEMIDLIST first, LPCITEMIDLIST second);

}  // namespace QELUTILS
