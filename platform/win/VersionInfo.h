// Version information of our own program files, in the shape of the Win32 version calls.
//
// Each program and module of the project carries a block of version texts in an ELF section of
// its own (".vp_version"), written at build time from the project's name and version by the CMake
// function vp_add_version_info. These calls read that block from any file; a file without it has
// no version information (the size is 0).
//
// The block GetFileVersionInfoA fills holds the translation (language and code page) and the
// string table; VerQueryValueA answers "\VarFileInfo\Translation" (two WORDs: language, code
// page) and "\StringFileInfo\llllcccc\<key>" (the text, size in characters with its terminator).
#pragma once

#include "platform/win/WinTypes.h"

#include <string>

DWORD GetFileVersionInfoSizeA(const char* fileName, DWORD* handle);
BOOL GetFileVersionInfoA(const char* fileName, DWORD handle, DWORD length, void* data);
BOOL VerQueryValueA(const void* block, const char* subBlock, void** buffer, UINT* length);

// The name of a language identifier ("English (United States)" for 0x0409) cut to fit `size`
// characters with the terminator; returns the characters written, 0 for an unknown language.
DWORD VerLanguageNameA(DWORD language, char* buffer, DWORD size);

namespace win {
// The path of the running program (from /proc/self/exe).
std::string ProgramPath();
}  // namespace win
