// ClassFactory<T>: the class object of a creatable ComObject class, and the DllGetClassObject
// and DllCanUnloadNow helpers of a server module.
//
//   VP_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
//   {
//       return vpcom::GetClassObject<CFoo, CBar>(clsid, riid, object);
//   }
//   VP_COM_EXPORT HRESULT DllCanUnloadNow() { return vpcom::CanUnloadModule(); }
//
// Each class names its identifier as `static const CLSID& ClassId()`. Header-only, like
// ComObject.h, so that the factories count in the module that serves them. Aggregation is not
// offered: CreateInstance with an outer object answers CLASS_E_NOAGGREGATION.
#pragma once

#include "platform/com/ComObject.h"

namespace vpcom {

template <typename T>
class ClassFactory : public ComObject<ClassFactory<T>, IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        HRESULT hr = S_OK;
        ComPtr<T> instance = MakeObject<T>(&hr);
        if (!instance) return hr;
        return instance->QueryInterface(riid, object);
    }
    HRESULT LockServer(BOOL lock) override
    {
        if (lock)
            LockModule();
        else
            UnlockModule();
        return S_OK;
    }
};

// Answers DllGetClassObject for the listed classes (each with a static ClassId()).
template <typename... Classes>
HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    HRESULT hr = CLASS_E_CLASSNOTAVAILABLE;
    auto tryClass = [&](auto tag) {
        using C = typename decltype(tag)::type;
        if (hr != CLASS_E_CLASSNOTAVAILABLE || clsid != C::ClassId()) return;
        ComPtr<ClassFactory<C>> factory = MakeObject<ClassFactory<C>>(&hr);
        if (factory) hr = factory->QueryInterface(riid, object);
    };
    (tryClass(std::type_identity<Classes>{}), ...);
    return hr;
}

}  // namespace vpcom
