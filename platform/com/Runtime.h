// The runtime: in-process servers found through the registry and loaded on demand.
//
// CoCreateInstance reads HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32 (default value: the
// library path), loads it with dlopen, asks its DllGetClassObject for the class factory and
// creates the object. Libraries stay loaded until CoFreeUnusedLibraries finds their
// DllCanUnloadNow answering S_OK, or CoUninitialize of the last user.
#pragma once

#include "platform/com/Unknown.h"

HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
void CoUninitialize();
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object);
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID riid, void** object);
// ProgID -> class identifier through HKEY_CLASSES_ROOT\<ProgID>\CLSID.
HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid);
void CoFreeUnusedLibraries();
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
}  // namespace vpcom
