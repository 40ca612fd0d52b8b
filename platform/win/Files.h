// File attributes, deletion and free space in the shape of the Win32 calls the helpers use.
//
// The read-only attribute stands for a file without its owner's write permission: such a file
// reports FILE_ATTRIBUTE_READONLY and DeleteFileA refuses it (ERROR_ACCESS_DENIED), as Windows does,
// whatever the process's own rights. Symbolic links are never followed by a delete.
#pragma once

#include "platform/win/WinTypes.h"

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x0001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x0002;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x0010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x0020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x0080;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x0400;

// Attributes of the entry itself; a symbolic link reports REPARSE_POINT, plus DIRECTORY when it
// leads to a folder. INVALID_FILE_ATTRIBUTES when the path does not exist.
DWORD GetFileAttributesA(const char* path);

// Removes a file or a symbolic link (never what the link leads to). Fails for folders and for
// read-only files.
BOOL DeleteFileA(const char* path);

// Removes an empty folder.
BOOL RemoveDirectoryA(const char* path);

// Free bytes available to this user, total bytes and free bytes of the file system holding
// `path`. Any out pointer may be null.
BOOL GetDiskFreeSpaceExA(const char* path, ULONGLONG* freeBytesAvailableToCaller, ULONGLONG* totalBytes,
                         ULONGLONG* totalFreeBytes);
