// Self-registration of in-process servers: what DllRegisterServer writes under
// HKEY_CLASSES_ROOT and DllUnregisterServer removes.
//
//   CLSID\{clsid}                          default: name; value AppID when given
//   CLSID\{clsid}\InprocServer32           default: the module path; ThreadingModel
//   CLSID\{clsid}\ProgID                   default: progId
//   CLSID\{clsid}\VersionIndependentProgID default: versionIndependentProgId
//   CLSID\{clsid}\Programmable             (when programmable)
//   <progId>\                              default: name; CLSID\ default: {clsid}
//   <versionIndependentProgId>\            default: name; CLSID\ and CurVer\ (progId)
//
// Part of the shared runtime (vpcom): a module passes the address of one of its own functions
// so that the path of the module, not of the runtime, is registered:
//
//   VP_COM_EXPORT HRESULT DllRegisterServer()
//   {
//       return vpcom::RegisterServer(reinterpret_cast<const void*>(&DllRegisterServer), kClasses);
//   }
//
// Unregistration removes a ProgID key only while it still names this class, so that another
// server that took the ProgID over keeps it.
#pragma once

#include "platform/com/ComTypes.h"

#include <span>
#include <string>

namespace vpcom {

struct ClassRegistration {
    CLSID clsid;
    std::string name;                      // "CFoo Object"
    std::string progId;                    // "Module.Foo.1" (may be empty)
    std::string versionIndependentProgId;  // "Module.Foo" (may be empty)
    std::string threadingModel = "Apartment";
    bool programmable = false;
    std::string appId;  // "{...}" written as the value AppID of the CLSID key (may be empty)
};

HRESULT RegisterServer(const void* moduleAddress, std::span<const ClassRegistration> classes);
HRESULT UnregisterServer(std::span<const ClassRegistration> classes);

// Small helpers for the further keys a module writes (AppID, TypeLib...): a string value at
// HKEY_CLASSES_ROOT\<keyPath> (empty valueName: the default value), creating the key path.
HRESULT SetClassesString(const std::string& keyPath, const std::string& valueName, const std::string& value);
// Removes HKEY_CLASSES_ROOT\<keyPath> with everything below it (S_OK when it was not there).
HRESULT DeleteClassesKey(const std::string& keyPath);

}  // namespace vpcom
