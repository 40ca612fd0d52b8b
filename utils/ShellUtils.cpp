/*
 * Wraps the shell namespace in two groups of helpers: the folder dialog with its rules for what
 * may be chosen, and functions that measure, copy, split, join and name item identifier lists. A
 * list is a run of items that each begin with a two-byte count, closed by a zero count, and the
 * walks step through it with ItemSize. New lists come from the shell allocator and belong to the
 * caller, who hands them to DisposePIDL. NextPIDL and StripLastID return pointers into the list
 * they were given, and those must not be freed.
 */
#include "utils/ShellUtils.h"

#include "platform/com/BStr.h"
#include "platform/shell/ShellBrowseFolder.h"
#include "platform/shell/ShellDrives.h"
#include "platform/shell/ShellFileInfo.h"

#include <algorithm>
#include <cstring>

namespace QELUTILS {

namespace {

IMalloc* Allocator()
{
    IMalloc* m = nullptr;
    SHGetMalloc(&m);
    return m;
}

// The count is copied out bytewise because items are packed end to end and may start at an odd
// address.
USHORT ItemSize(const void* item)
{
    USHORT cb = 0;
    std::memcpy(&cb, item, 2);
    return cb < 2 ? 0 : cb;  // a count below 2 cannot start an item: it ends the list
}

// Keeps at least one character, so "/mnt/usb//" becomes "/mnt/usb" while "/" stays "/".
std::string WithoutTrailingDelimiter(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

}  // namespace

bool SelectDirectoryAllows(const std::string& path, QELSelDirParams options)
{
    if (path.empty())
        return false;
    const UINT type = GetDriveTypeA(path);
    if ((options.Contains(sdpExcludeRemovable) && type == DRIVE_REMOVABLE) ||
        (options.Contains(sdpExcludeCDROM) && type == DRIVE_CDROM) ||
        (options.Contains(sdpExcludeRAMDisk) && type == DRIVE_RAMDISK) ||
        (options.Contains(sdpExcludeRemote) && (type == DRIVE_REMOTE || type == DRIVE_NO_ROOT_DIR)))
        return false;
    // Both sides are trimmed so that a root matches whether or not either spelling ends in a
    // delimiter.
    if (options.Contains(sdpExcludeDrive) && WithoutTrailingDelimiter(path) == WithoutTrailingDelimiter(DriveRootOf(path)))
        return false;
    if (options.Contains(sdpExcludeLink) || options.Contains(sdpExcludeReadOnly)) {
        SHFILEINFOA info{};
        // When the attributes cannot be read, these two options do not apply.
        if (SHGetFileInfoA(path, 0, &info, sizeof info, SHGFI_ATTRIBUTES)) {
            if (options.Contains(sdpExcludeLink) && (info.dwAttributes & SFGAO_LINK))
                return false;
            if (options.Contains(sdpExcludeReadOnly) && (info.dwAttributes & SFGAO_READONLY))
                return false;
        }
    }
    return true;
}

bool SelectDirectory(const std::string& caption, std::string& folder, QELSelDirParams options, HWND owner)
{
    // Fetched before the dialog opens: without the allocator the chosen list could not be freed,
    // so nothing is shown.
    IMalloc* malloc = nullptr;
    if (FAILED(SHGetMalloc(&malloc)) || !malloc)
        return false;
    BrowseFolderRequest request;
    request.owner = owner;
    request.title = caption;
    request.initialFolder = folder;
    // The options are captured by value, so the callback does not depend on this function's
    // parameter.
    request.canChoose = [options](const std::string& path) { return SelectDirectoryAllows(path, options); };
    request.statusText = [](const std::string& path) { return path; };
    LPITEMIDLIST chosen = SHBrowseForFolder(request);
    bool result = false;
    if (chosen) {
        const std::string path = ShellPathFromIDList(chosen);
        // An item with no file-system path gives an empty string; folder then stays as it was, but
        // the list is still freed below.
        if (!path.empty()) {
            folder = path;
            result = true;
        }
        malloc->Free(chosen);
    }
    malloc->Release();
    return result;
}

int ImageIndex(LPCITEMIDLIST pidl, bool large, bool open)
{
    SHFILEINFOA info{};
    // SHGFI_PIDL makes the first argument of SHGetFileInfoA an item list instead of a path.
    UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX;
    if (open)
        flags |= SHGFI_OPENICON;
    if (!large)
        flags |= SHGFI_SMALLICON;
    // Index 0 is also a real image, so a caller cannot tell this failure from a genuine first
    // icon.
    if (!SHGetFileInfoA(pidl, 0, &info, sizeof info, flags))
        return 0;
    return info.iIcon;
}

namespace {
bool HasAttribute(IShellFolder* folder, LPCITEMIDLIST pidl, ULONG attribute)
{
    if (!folder || !pidl)
        return false;
    // The mask works both ways: it goes in as the bits to ask about and comes back with those the
    // item has.
    ULONG attributes = attribute;
    if (FAILED(folder->GetAttributesOf(1, &pidl, &attributes)))
        return false;
    return (attributes & attribute) != 0;
}
}  // namespace

bool IsFolder(IShellFolder* folder, LPCITEMIDLIST pidl) { return HasAttribute(folder, pidl, SFGAO_FOLDER); }
bool HasChildrenFolders(IShellFolder* folder, LPCITEMIDLIST pidl) { return HasAttribute(folder, pidl, SFGAO_HASSUBFOLDER); }

// The folder picks one of three STRRET forms for its answer, and each is turned into a std::string
// here.
std::string DisplayName(IShellFolder* folder, LPCITEMIDLIST pidl, bool forParsing)
{
    if (!folder)
        return {};
    STRRET name{};
    if (FAILED(folder->GetDisplayNameOf(pidl, forParsing ? SHGDN_FORPARSING : SHGDN_NORMAL, &name)))
        return {};
    switch (name.uType) {
    case STRRET_WSTR: {
        std::string text = name.pOleStr ? vpcom::Utf16ToUtf8(std::u16string_view(name.pOleStr)) : std::string();
        // A string returned by pointer belongs to the caller and has to go back to the shell
        // allocator once converted.
        Allocator()->Free(name.pOleStr);
        return text;
    }
    case STRRET_OFFSET: {
        // The text lies inside the item list itself, so the offset must fall within the list and
        // the length scan stops at its end.
        if (!pidl || name.uOffset >= PIDLSize(pidl))
            return {};
        const char* text = reinterpret_cast<const char*>(pidl) + name.uOffset;
        return std::string(text, strnlen(text, PIDLSize(pidl) - name.uOffset));
    }
    case STRRET_CSTR: return std::string(name.cStr, strnlen(name.cStr, sizeof name.cStr));
    default: return {};
    }
}

// Splits the list into parent and last item, binds to the parent and asks it for the name.
// Whenever the split or the binding fails, the given folder is asked with the whole list instead.
std::string DisplayNameABS(IShellFolder* folder, LPCITEMIDLIST pidl, bool forParsing)
{
    if (!folder || !pidl)
        return {};
    // Points into the caller's list; together with the terminator behind it, it is already a valid
    // one-item list. The cast is harmless because StripLastID only reads.
    const auto* last = StripLastID(const_cast<LPITEMIDLIST>(pidl));
    if (!last || ItemSize(last) == 0)
        return DisplayName(folder, pidl, forParsing);
    // The parent's list is the part before the last item (a copy: the caller's list stays as it is).
    const size_t parentBytes = static_cast<size_t>(reinterpret_cast<const BYTE*>(last) - reinterpret_cast<const BYTE*>(pidl));
    // With items of 20 and 30 bytes, last is at offset 20, so the parent needs 20 bytes plus 2 for
    // its terminator.
    LPITEMIDLIST parent = CreatePIDL(static_cast<UINT>(parentBytes + 2));
    if (!parent)
        return DisplayName(folder, pidl, forParsing);
    std::memcpy(parent, pidl, parentBytes);
    std::memset(reinterpret_cast<BYTE*>(parent) + parentBytes, 0, 2);
    IShellFolder* parentFolder = nullptr;
    const HRESULT hr = folder->BindToObject(parent, nullptr, __uuidof(IShellFolder), reinterpret_cast<void**>(&parentFolder));
    // Freed before the result is tested, so both outcomes release it.
    DisposePIDL(parent);
    if (FAILED(hr) || !parentFolder)
        return DisplayName(folder, pidl, forParsing);
    const std::string name = DisplayName(parentFolder, last, forParsing);
    parentFolder->Release();
    return name;
}

// Only the first four bytes are cleared; the rest of a larger block is uninitialised until the
// caller fills it.
LPITEMIDLIST CreatePIDL(UINT size)
{
    // Room for an empty list at least, whatever was asked.
    auto* block = static_cast<BYTE*>(Allocator()->Alloc(std::max<UINT>(size, 4)));
    if (block)
        std::memset(block, 0, 4);
    return reinterpret_cast<LPITEMIDLIST>(block);
}

void DisposePIDL(LPITEMIDLIST pidl)
{
    if (pidl)
        Allocator()->Free(pidl);
}

// On the terminator the count is 0 and the same address comes back, so a loop must test for the
// end itself.
LPITEMIDLIST NextPIDL(LPCITEMIDLIST pidl)
{
    if (!pidl)
        return nullptr;
    auto* p = reinterpret_cast<const BYTE*>(pidl);
    return reinterpret_cast<LPITEMIDLIST>(const_cast<BYTE*>(p + ItemSize(p)));
}

// Items of 20 and 30 bytes give 2 + 20 + 30 = 52.
UINT PIDLSize(LPCITEMIDLIST pidl)
{
    if (!pidl)
        return 0;
    UINT size = 2;
    for (auto* p = reinterpret_cast<const BYTE*>(pidl); ItemSize(p) != 0; p += ItemSize(p))
        size += ItemSize(p);
    return size;
}

LPITEMIDLIST CopyPIDL(LPCITEMIDLIST pidl)
{
    if (!pidl)
        return nullptr;
    const UINT size = PIDLSize(pidl);
    auto* copy = static_cast<BYTE*>(Allocator()->Alloc(size));
    if (!copy)
        return nullptr;
    // The terminator is written, not copied, because a source list may also end with a count of 1,
    // which ItemSize reads as the end.
    std::memcpy(copy, pidl, size - 2);
    copy[size - 2] = copy[size - 1] = 0;
    return reinterpret_cast<LPITEMIDLIST>(copy);
}

// The copy must be freed through the allocator that was passed, or the shell's when malloc is
// null. An item with a zero count yields an empty list.
LPITEMIDLIST CopyITEMID(IMalloc* malloc, LPCITEMIDLIST item)
{
    if (!item)
        return nullptr;
    if (!malloc)
        malloc = Allocator();
    const USHORT cb = ItemSize(item);
    auto* copy = static_cast<BYTE*>(malloc->Alloc(cb + 2u));
    if (!copy)
        return nullptr;
    std::memcpy(copy, item, cb);
    copy[cb] = copy[cb + 1] = 0;
    return reinterpret_cast<LPITEMIDLIST>(copy);
}

// Cuts nothing off: it returns the address of the last item, offset 20 for items of 20 and 30
// bytes.
LPITEMIDLIST StripLastID(LPITEMIDLIST pidl)
{
    if (!pidl)
        return nullptr;
    auto* last = reinterpret_cast<BYTE*>(pidl);
    for (BYTE* p = last; ItemSize(p) != 0; p += ItemSize(p))
        last = p;
    return reinterpret_cast<LPITEMIDLIST>(last);
}

LPITEMIDLIST ConcatPIDLs(LPCITEMIDLIST first, LPCITEMIDLIST second)
{
    // Sizes are taken without terminators, since the result gets a single one. Lists of 52 and 32
    // bytes give 50 + 30 + 2 = 82, and two null lists give a two-byte empty list.
    const UINT a = first ? PIDLSize(first) - 2 : 0;
    const UINT b = second ? PIDLSize(second) - 2 : 0;
    auto* out = static_cast<BYTE*>(Allocator()->Alloc(a + b + 2));
    if (!out)
        return nullptr;
    if (a)
        std::memcpy(out, first, a);
    if (b)
        std::memcpy(out + a, second, b);
    out[a + b] = out[a + b + 1] = 0;
    return reinterpret_cast<LPITEMIDLIST>(out);
}

}  // namespace QELUTILS
