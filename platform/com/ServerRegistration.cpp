#include "platform/com/ServerRegistration.h"

#include "platform/com/Guid.h"
#include "platform/com/Runtime.h"
#include "platform/registry/Registry.h"

namespace vpcom {

namespace {

HRESULT FromRegistryError(LONG error) { return error == ERROR_SUCCESS ? S_OK : MakeHResult(0x80070000u | (error & 0xFFFF)); }

// The default string value of HKEY_CLASSES_ROOT\<keyPath>\CLSID names this class.
bool ProgIdNames(const std::string& progId, REFCLSID clsid)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (progId + "\\CLSID").c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    char buf[64] = {};
    DWORD size = sizeof buf - 1, type = 0;
    const bool ok = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS &&
                    type == REG_SZ;
    RegCloseKey(key);
    if (!ok) return false;
    auto named = GuidFromString(buf);
    return named && *named == clsid;
}

HRESULT RegisterOne(const std::string& modulePath, const ClassRegistration& c)
{
    const std::string clsidText = GuidToString(c.clsid);
    const std::string clsidKey = "CLSID\\" + clsidText;
    HRESULT hr = S_OK;
    auto set = [&](const std::string& key, const std::string& name, const std::string& value) {
        if (SUCCEEDED(hr)) hr = SetClassesString(key, name, value);
    };
    set(clsidKey, "", c.name);
    if (!c.appId.empty()) set(clsidKey, "AppID", c.appId);
    set(clsidKey + "\\InprocServer32", "", modulePath);
    set(clsidKey + "\\InprocServer32", "ThreadingModel", c.threadingModel);
    if (!c.progId.empty()) set(clsidKey + "\\ProgID", "", c.progId);
    if (!c.versionIndependentProgId.empty())
        set(clsidKey + "\\VersionIndependentProgID", "", c.versionIndependentProgId);
    if (c.programmable) {
        HKEY key = nullptr;
        LONG r = RegCreateKeyExA(HKEY_CLASSES_ROOT, (clsidKey + "\\Programmable").c_str(), 0, nullptr, 0, KEY_WRITE,
                                 nullptr, &key, nullptr);
        if (r == ERROR_SUCCESS) RegCloseKey(key);
        if (SUCCEEDED(hr)) hr = FromRegistryError(r);
    }
    if (!c.progId.empty()) {
        set(c.progId, "", c.name);
        set(c.progId + "\\CLSID", "", clsidText);
    }
    if (!c.versionIndependentProgId.empty()) {
        set(c.versionIndependentProgId, "", c.name);
        set(c.versionIndependentProgId + "\\CLSID", "", clsidText);
        if (!c.progId.empty()) set(c.versionIndependentProgId + "\\CurVer", "", c.progId);
    }
    return hr;
}

bool ValidKeyName(const std::string& name) { return name.find('\\') == std::string::npos; }

}  // namespace

HRESULT SetClassesString(const std::string& keyPath, const std::string& valueName, const std::string& value)
{
    HKEY key = nullptr;
    LONG r = RegCreateKeyExA(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    if (r != ERROR_SUCCESS) return FromRegistryError(r);
    r = RegSetValueExA(key, valueName.empty() ? nullptr : valueName.c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
    return FromRegistryError(r);
}

HRESULT DeleteClassesKey(const std::string& keyPath)
{
    if (keyPath.empty()) return E_INVALIDARG;  // never the whole root
    LONG r = RegDeleteTreeA(HKEY_CLASSES_ROOT, keyPath.c_str());
    return (r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND) ? S_OK : FromRegistryError(r);
}

HRESULT RegisterServer(const void* moduleAddress, std::span<const ClassRegistration> classes)
{
    const std::string path = ModulePathOf(moduleAddress);
    if (path.empty()) return E_UNEXPECTED;
    for (const ClassRegistration& c : classes) {
        if (!ValidKeyName(c.progId) || !ValidKeyName(c.versionIndependentProgId)) return E_INVALIDARG;
        HRESULT hr = RegisterOne(path, c);
        if (FAILED(hr)) {
            UnregisterServer(classes);
            return SELFREG_E_CLASS;
        }
    }
    return S_OK;
}

HRESULT UnregisterServer(std::span<const ClassRegistration> classes)
{
    HRESULT result = S_OK;
    auto keep = [&](HRESULT hr) {
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    };
    for (const ClassRegistration& c : classes) {
        for (const std::string& progId : {c.progId, c.versionIndependentProgId}) {
            if (!progId.empty() && ValidKeyName(progId) && ProgIdNames(progId, c.clsid)) keep(DeleteClassesKey(progId));
        }
        keep(DeleteClassesKey("CLSID\\" + GuidToString(c.clsid)));
    }
    return result;
}

}  // namespace vpcom
