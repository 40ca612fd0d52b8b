// The registry: keys and typed values kept in hive files of our own.
//
// HKEY_CURRENT_USER lives under $XDG_CONFIG_HOME, HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT beside
// the installed program; the environment variable VELLUMPORT_HIVES moves all hives into one folder
// (tests and `make run` use it). Key and value names compare without regard to ASCII case and keep
// the case they were created with. Every change is written atomically (temporary file, fsync,
// rename) under a file lock and re-read first, so two processes never lose each other's values.
// A hive file that cannot be parsed is moved aside (renamed with a ".damaged-<time>" suffix),
// reported once on stderr, and the hive starts empty. Thread-safe; the text format is described
// in HiveTree.h.
//
// Handles check their access mask as Windows does (a KEY_READ handle cannot set values), and
// RegCloseKey refuses a handle twice (ERROR_INVALID_HANDLE). A key deleted under an open handle
// answers ERROR_KEY_DELETED.
#pragma once

#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

struct RegKeyHandle;
using HKEY = RegKeyHandle*;
using REGSAM = DWORD;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Win32-shaped calls. Results are ERROR_* codes. Strings are UTF-8. REG_SZ data is stored
// and returned with its terminating zero counted in the byte size, as Windows does.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* className, DWORD options,
                     REGSAM access, void* security, HKEY* result, DWORD* disposition);
LONG RegCloseKey(HKEY key);
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
LONG RegDeleteValueA(HKEY key, const char* valueName);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise, as on Windows).
LONG RegDeleteKeyA(HKEY key, const char* subKey);
// Deletes a key with everything below it.
LONG RegDeleteTreeA(HKEY key, const char* subKey);
LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved,
                   char* className, DWORD* classSize, FILETIME* lastWrite);
LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* dataSize);
LONG RegQueryInfoKeyA(HKEY key, char* className, DWORD* classSize, DWORD* reserved,
                      DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* maxClassLen, DWORD* values,
                      DWORD* maxValueNameLen, DWORD* maxValueLen, DWORD* securityDescriptor,
                      FILETIME* lastWrite);

namespace win {
// The folder that holds a hive file, as the environment decides (see above).
std::string HivePath(HKEY root);
// The hive file of a root key inside HivePath(root): "user.hive", "machine.hive", "classes.hive".
std::string HiveFileName(HKEY root);
// Makes every change under a root fail with ERROR_ACCESS_DENIED, as a root without write rights
// does (opening a key for writing is refused too). Tests use it, since root ignores file modes.
void SetHiveReadOnly(HKEY root, bool readOnly);
// The hive files found damaged since the last call, one line each saying where the damaged
// file was kept; their settings start again from the defaults. A program tells its user.
std::vector<std::string> TakeDamagedHiveReports();
// The hive files that could not be read since the last call, one line each naming the file and
// why ("<path>: Permission denied"); their keys read as missing meanwhile. A program that finds
// its registrations missing says why.
std::vector<std::string> TakeUnreadableHiveReports();
}  // namespace win
