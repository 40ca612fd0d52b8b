// File, folder and version helpers. None of them shows a message or raises for a missing path;
// they answer through their result.
//
// Folder walks (DirectorySize, FileCount, CopyDirectory, DeleteDirectory) visit every entry but
// "." and "..", subfolders whose names begin with a dot included, and never follow a symbolic
// link: a link is an entry of its own (size 0), copied as a link and deleted as a link.
#pragma once

#include "platform/win/FileCopy.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>

namespace QELUTILS {

// 0 when nothing matches, 1 for a file, 2 for a folder. A trailing '/' is ignored. A name that
// exists as written is taken literally; otherwise '*' and '?' in the last part match names, and
// the first match in name order answers.
int16_t FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Size of the first match (as FileExists finds it), 0 when there is none.
int64_t FileSize(const std::string& path);

int64_t DirectorySize(const std::string& folder);
int FileCount(const std::string& folder, bool recursive);
// A missing folder counts as empty; a folder that cannot be listed does not.
bool IsDirectoryEmpty(const std::string& folder);

// Free bytes for the path: 0 for "", 209,715,200 for a Windows network path ("\\..."), -1 for a
// Windows drive path ("C:...") or a path on no file system; else the free bytes of the file
// system that holds the path (or its nearest existing parent).
int64_t DiskFree(const std::string& path);
bool GetDiskFreeSpaceA(const std::string& path, int64_t& freeBytes);

bool CopyFileA(const std::string& source, const std::string& destination, LPPROGRESS_ROUTINE progress,
               BOOL* cancel, DWORD copyFlags);
// Copies a folder tree, creating the destination with its parents. The progress routine sees the
// whole tree's size as total and the bytes copied so far across all levels; what it answers is
// ignored (the cancel flag stops a copy). Each call keeps its own totals, so copies may run at
// the same time. Refuses a destination inside the source. `level` is kept for callers, who pass 0.
bool CopyDirectory(const std::string& source, const std::string& destination, LPPROGRESS_ROUTINE progress,
                   BOOL* cancel, DWORD copyFlags, int level = 0);
// Deletes everything below the folder and, unless keepFolder, the folder itself. Keeps going after
// a failure (a read-only file, for one) and then answers false. A missing folder gives true; a
// path that is no folder, or a folder that cannot be listed, gives false.
bool DeleteDirectory(const std::string& folder, bool keepFolder);

// One text of a file's version block: "Language" gives the language's name; LegalCopyright,
// ProductName, FileVersion, FileDescription, CompanyName, InternalName, LegalTrademarks,
// OriginalFileName, ProductVersion and Comments the texts; anything else, or a file without a
// block, "0.0.0.0".
std::string GetVersionInfo(const std::string& file, const std::string& key);
std::string FileVersion(const std::string& file);
// The version cut to its first 1, 2 or 3 numbers ("1.4.0.225", 2 -> "1.4"); other counts, or a
// text without numbers, give the text unchanged.
std::string FileVersion(const std::string& file, int parts);

// 'A' for bit 0 ... 'Z' for bit 25; '[' when none of those bits is set.
char FirstDriveFromMask(uint32_t mask);
// Pure text functions on Windows-style paths: the drive letter (or '\' of a network path) as a
// one-character text, and the path without its drive part.
std::string ExtractDrive(const std::string& path);
std::string ExcludeDrive(const std::string& path);
// False when the name holds any of \ / : * ? " < > |.
bool CheckFileName(const std::string& name);
// The first free "<folder>/<base>_NNN<extension>" for NNN = 001 .. 099, "" when all are taken.
std::string GenerateFileName(const std::string& folder, const std::string& base, const std::string& extension);
// "1023 bytes", "4 kb", "1.05 Mb", "1.00 Gb".
std::string MinimizeFileSize(int64_t size);
bool ValidFileTime(const FILETIME& time);

// The private temporary folder with a trailing '/'; false (and `path` untouched) on failure.
bool GetTempPathA(std::string& path);
// Creates a new empty file "QEL..." in the temporary folder and gives its path.
bool GetTempFileNameA(std::string& path);

// Never shuts the machine down from a document converter: answers false.
bool ShutdownWindows(bool restart, bool force);

}  // namespace QELUTILS
