// Shell folders over the file system: the namespace root is "/", and a folder names its
// items by file name. Item lists and wide names come from the shell allocator.
#pragma once

#include "platform/com/Unknown.h"
#include "platform/shell/ShellTypes.h"

#include <string>

struct IBindCtx;
struct IEnumIDList;

struct IShellFolder : IUnknown {
    virtual HRESULT ParseDisplayName(HWND owner, IBindCtx* bindContext, OLECHAR* displayName, ULONG* eaten,
                                     LPITEMIDLIST* pidl, ULONG* attributes) = 0;
    virtual HRESULT EnumObjects(HWND owner, DWORD flags, IEnumIDList** enumerator) = 0;
    virtual HRESULT BindToObject(LPCITEMIDLIST pidl, IBindCtx* bindContext, REFIID riid, void** object) = 0;
    virtual HRESULT BindToStorage(LPCITEMIDLIST pidl, IBindCtx* bindContext, REFIID riid, void** object) = 0;
    virtual HRESULT CompareIDs(LPARAM param, LPCITEMIDLIST first, LPCITEMIDLIST second) = 0;
    virtual HRESULT CreateViewObject(HWND owner, REFIID riid, void** object) = 0;
    // Each requested attribute bit stays set only when every listed item has it.
    virtual HRESULT GetAttributesOf(UINT count, LPCITEMIDLIST* pidls, ULONG* inOut) = 0;
    virtual HRESULT GetUIObjectOf(HWND owner, UINT count, LPCITEMIDLIST* pidls, REFIID riid, UINT* reserved,
                                  void** object) = 0;
    // SHGDN_FORPARSING gives the full path, otherwise the last item's name.
    virtual HRESULT GetDisplayNameOf(LPCITEMIDLIST pidl, DWORD flags, STRRET* name) = 0;
    virtual HRESULT SetNameOf(HWND owner, LPCITEMIDLIST pidl, const OLECHAR* name, DWORD flags, LPITEMIDLIST* out) = 0;

protected:
    ~IShellFolder() = default;
};
VP_DECLARE_IID(IShellFolder, "{000214E6-0000-0000-C000-000000000046}")

// The folder at the root of the namespace, with one reference for the caller.
HRESULT SHGetDesktopFolder(IShellFolder** folder);

// The absolute item list of a path (made absolute and normalised), from the shell allocator;
// null for an empty path.
LPITEMIDLIST ILCreateFromPathA(const std::string& path);
// Frees an item list with the shell allocator; null is ignored.
void ILFree(LPITEMIDLIST pidl);
// The path of an absolute item list into a buffer of MAX_PATH characters; FALSE when the list
// is null or the path does not fit.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, char* path);
// The same as a string ("" when the list is null).
std::string ShellPathFromIDList(LPCITEMIDLIST pidl);
