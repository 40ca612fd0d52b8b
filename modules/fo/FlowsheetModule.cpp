// The entry points of the FO export module and its registration.
#include "modules/fo/OfficeFOFile.h"
#include "platform/com/Guid.h"
#include "platform/com/Runtime.h"
#include "platform/com/ServerRegistration.h"

namespace {

// One GUID string serves as AppID and type library key. It must stay above kClasses and
// kTypeLibKey, since objects in one file are initialised in order of declaration and both read it.
const std::string kAppId = vpcom::GuidToString(flowsheet::LIBID_Flowsheet());

const vpcom::ClassRegistration kClasses[] = {
    {flowsheet::CLSID_OfficeFOFile(), "COfficeFOFile Object", flowsheet::kOfficeFOFileProgId,
     flowsheet::kOfficeFOFileVersionIndependentProgId, "apartment", true, kAppId},
};

const std::string kTypeLibKey = "TypeLib\\" + kAppId;

}  // namespace

VP_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    return vpcom::GetClassObject<COfficeFOFile>(clsid, riid, object);
}

VP_COM_EXPORT HRESULT DllCanUnloadNow() { return vpcom::CanUnloadModule(); }

VP_COM_EXPORT HRESULT DllRegisterServer() {
    HRESULT hr = vpcom::RegisterServer(reinterpret_cast<const void*>(&DllRegisterServer), kClasses);
    if (FAILED(hr)) return hr;
    const struct {
        std::string key, name, value;
    } values[] = {
        {"AppID\\" + kAppId, "", "Flowsheet"},
        {"AppID\\Flowsheet.DLL", "AppID", kAppId},
        {kTypeLibKey + "\\1.0", "", "Flowsheet 1.0 Type Library"},
        {kTypeLibKey + "\\1.0\\0\\linux64", "", vpcom::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer))},
    };
    // The first write that fails ends registration with its code, so success means that all values
    // were set.
    for (const auto& v : values) {
        hr = vpcom::SetClassesString(v.key, v.name, v.value);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

VP_COM_EXPORT HRESULT DllUnregisterServer() {
    HRESULT hr = vpcom::UnregisterServer(kClasses);
    for (const std::string& key : {"AppID\\" + kAppId, std::string("AppID\\Flowsheet.DLL"), kTypeLibKey}) {
        const HRESULT removed = vpcom::DeleteClassesKey(key);
        // Each key is tried even after a failure. hr is overwritten only while it still holds
        // success, so the caller gets the earliest failure: if the second deletion fails and the
        // third succeeds, the second's code is returned.
        if (SUCCEEDED(hr)) hr = removed;
    }
    return hr;
}
