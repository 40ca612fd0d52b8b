// The entry points of the Bookleaf module: class object, unloading and self-registration
// (class, ProgIDs, AppID and type library keys under HKEY_CLASSES_ROOT).
#include "modules/fb2/CFB2File.h"

#include "platform/com/Runtime.h"
#include "platform/com/ServerRegistration.h"

#include <string>

namespace {

const std::string kAppIdKey = std::string("AppID\\") + bookleaf::kLibraryId;
const std::string kModuleAppIdKey = "AppID\\Bookleaf.DLL";
const std::string kTypeLibKey = std::string("TypeLib\\") + bookleaf::kLibraryId;

// Built on first use and kept for the life of the module, so the address handed to the
// registration calls stays valid.
const vpcom::ClassRegistration& Registration()
{
    static const vpcom::ClassRegistration registration{
        CFB2File::ClassId(), "CFB2File Object", bookleaf::kProgId, bookleaf::kVersionIndependentProgId,
        "apartment",         true,              bookleaf::kLibraryId};
    return registration;
}

// The class object of CFB2File (which may be aggregated).
class CFB2FileFactory : public vpcom::ComObject<CFB2FileFactory, IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        return CFB2File::CreateInstance(outer, riid, object);
    }
    HRESULT LockServer(BOOL lock) override
    {
        // By COM's rules a client pairs each lock with an unlock; the module should stay loaded in
        // between, even without objects.
        if (lock)
            vpcom::LockModule();
        else
            vpcom::UnlockModule();
        return S_OK;
    }
};

}  // namespace

VP_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CFB2File::ClassId())
        return CLASS_E_CLASSNOTAVAILABLE;
    HRESULT hr = S_OK;
    ComPtr<CFB2FileFactory> factory = vpcom::MakeObject<CFB2FileFactory>(&hr);
    // QueryInterface takes the caller's own reference. The local one ends on return, so a factory
    // that lacks the requested interface is freed here.
    return factory ? factory->QueryInterface(riid, object) : hr;
}

VP_COM_EXPORT HRESULT DllCanUnloadNow() { return vpcom::CanUnloadModule(); }

VP_COM_EXPORT HRESULT DllRegisterServer()
{
    try {
        HRESULT hr = vpcom::SetClassesString(kAppIdKey, "", "Bookleaf");
        // Each step runs only if the one before succeeded, so the caller gets the first failing
        // code.
        if (SUCCEEDED(hr))
            hr = vpcom::SetClassesString(kModuleAppIdKey, "AppID", bookleaf::kLibraryId);
        if (SUCCEEDED(hr))
            hr = vpcom::RegisterServer(reinterpret_cast<const void*>(&DllRegisterServer), {&Registration(), 1});
        if (SUCCEEDED(hr))
            hr = vpcom::SetClassesString(kTypeLibKey + "\\1.0", "", "Bookleaf 1.0 Type Library");
        // The function's own address serves to find the path of the module that contains it.
        if (SUCCEEDED(hr))
            hr = vpcom::SetClassesString(kTypeLibKey + "\\1.0\\0\\linux", "",
                                         vpcom::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)));
        return hr;
    } catch (...) {
        // A C++ exception must not cross the exported entry point, so it becomes an error code.
        return SELFREG_E_CLASS;
    }
}

VP_COM_EXPORT HRESULT DllUnregisterServer()
{
    try {
        // The AppID key itself stays, as other modules of the application may share it.
        HRESULT hr = vpcom::UnregisterServer({&Registration(), 1});
        HRESULT hr2 = vpcom::DeleteClassesKey(kModuleAppIdKey);
        HRESULT hr3 = vpcom::DeleteClassesKey(kTypeLibKey);
        // All three removals have been tried by now, whatever the others returned. If the second
        // and third failed, the second's code is reported.
        return FAILED(hr) ? hr : FAILED(hr2) ? hr2 : hr3;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}
