// The runtime: in-process servers found through the registry and loaded on demand.
//
// Class objects registered in the process with CoRegisterClassObject are found first. Otherwise
// CoCreateInstance reads HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32 (default value: the
// library path), loads it with dlopen, asks its DllGetClassObject for the class factory and
// creates the object. Libraries stay loaded until CoFreeUnusedLibraries finds their
// DllCanUnloadNow answering S_OK, or CoUninitialize of the last user. Apartments are recorded,
// not enforced: creating objects before CoInitialize works, and nothing is marshalled.
//
// Results: REGDB_E_CLASSNOTREG for a class (or ProgID: CO_E_CLASSSTRING) the registry does not
// know, CO_E_DLLNOTFOUND for a library that cannot be loaded, CO_E_ERRORINDLL for one without
// DllGetClassObject; the library's reason is written to stderr.
#pragma once

#include "platform/com/Unknown.h"

#include <string>

HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
void CoUninitialize();
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object);
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID riid, void** object);
// ProgID -> class identifier through HKEY_CLASSES_ROOT\<ProgID>\CLSID.
HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid);
void CoFreeUnusedLibraries();

// Class objects served from inside the process (stand-ins of outside components).
constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context, DWORD flags, DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);
// Kept for callers that expect it; objects here need no running state.
HRESULT OleRun(IUnknown* object);

// The entry points an in-process server exports (extern "C", default visibility).
using DllGetClassObjectFn = HRESULT (*)(REFCLSID clsid, REFIID riid, void** object);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

#define VP_COM_EXPORT extern "C" __attribute__((visibility("default")))

namespace vpcom {
// The path of the shared library that contains the given address (a server uses it to
// register itself: dladdr on one of its own functions).
std::string ModulePathOf(const void* address);
// How many server libraries the runtime holds loaded (tests check unloading).
size_t LoadedLibraryCount();
// A ProgID known to this process only, answered by CLSIDFromProgID before the registry.
void RegisterProcessProgId(const std::string& progId, REFCLSID clsid);
void RevokeProcessProgId(const std::string& progId);
}  // namespace vpcom
