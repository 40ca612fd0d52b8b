// Shell item identifier lists and the constants of the shell calls the programs make.
//
// An item list is a run of items, each starting with a 16-bit byte count that includes the
// count itself, ended by a zero count. Here an item holds one path component as UTF-8 bytes,
// and an absolute list names a file-system path from "/", the root of the namespace.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstddef>

#pragma pack(push, 1)
struct SHITEMID {
    USHORT cb;
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
#pragma pack(pop)
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using SIZE_T = size_t;
using DWORD_PTR = uintptr_t;

// Item attributes.
constexpr ULONG SFGAO_LINK = 0x00010000;
constexpr ULONG SFGAO_READONLY = 0x00040000;
constexpr ULONG SFGAO_FILESYSTEM = 0x40000000;
constexpr ULONG SFGAO_FOLDER = 0x20000000;
constexpr ULONG SFGAO_HASSUBFOLDER = 0x80000000;

// Display-name kinds.
constexpr DWORD SHGDN_NORMAL = 0x0;
constexpr DWORD SHGDN_INFOLDER = 0x1;
constexpr DWORD SHGDN_FORPARSING = 0x8000;

// A name handed back by a shell folder in one of three forms.
constexpr UINT STRRET_WSTR = 0;    // pOleStr, from the shell allocator
constexpr UINT STRRET_OFFSET = 1;  // 8-bit text at uOffset bytes into the item list
constexpr UINT STRRET_CSTR = 2;    // 8-bit text in cStr
struct STRRET {
    UINT uType;
    union {
        OLECHAR* pOleStr;
        UINT uOffset;
        char cStr[MAX_PATH];
    };
};

// SHGetFileInfo requests.
constexpr UINT SHGFI_LARGEICON = 0x0;
constexpr UINT SHGFI_SMALLICON = 0x1;
constexpr UINT SHGFI_OPENICON = 0x2;
constexpr UINT SHGFI_PIDL = 0x8;
constexpr UINT SHGFI_ATTRIBUTES = 0x800;
constexpr UINT SHGFI_SYSICONINDEX = 0x4000;
struct SHFILEINFOA {
    void* hIcon;
    int iIcon;
    DWORD dwAttributes;
    char szDisplayName[MAX_PATH];
    char szTypeName[80];
};

// Drive kinds of GetDriveTypeA.
constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

// Special folders.
constexpr int CSIDL_DESKTOP = 0x00;  // the root of the namespace: "/"
constexpr int CSIDL_PERSONAL = 0x05;
constexpr int CSIDL_MYMUSIC = 0x0D;
constexpr int CSIDL_MYVIDEO = 0x0E;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x10;
constexpr int CSIDL_DRIVES = 0x11;
constexpr int CSIDL_TEMPLATES = 0x15;
constexpr int CSIDL_APPDATA = 0x1A;
constexpr int CSIDL_LOCAL_APPDATA = 0x1C;
constexpr int CSIDL_COMMON_APPDATA = 0x23;
constexpr int CSIDL_MYPICTURES = 0x27;
constexpr int CSIDL_PROFILE = 0x28;
