// A small in-process server: one class with a ProgID, served through its dual interface.
#include "tests/platform/com/TestCalc.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Runtime.h"
#include "platform/com/ServerRegistration.h"

#include <string>

namespace {

class CTestCalc : public vpcom::ComObject<CTestCalc, vpcom::DispatchImpl<CTestCalc, ITestCalc>> {
public:
    static const CLSID& ClassId() { return testcalc::ClassId(); }
    static const vpcom::DispatchTable<ITestCalc>& DispatchEntries()
    {
        static const vpcom::DispatchTable<ITestCalc> table = {
            Method<&ITestCalc::Add>(testcalc::kAdd, "Add"),
            Method<&ITestCalc::Concat>(testcalc::kConcat, "Concat"),
            PropertyGet<&ITestCalc::get_Name>(testcalc::kName, "Name"),
            PropertyPut<&ITestCalc::put_Name>(testcalc::kName, "Name"),
            Method<&ITestCalc::Fail>(testcalc::kFail, "Fail"),
            Method<&ITestCalc::Twice>(testcalc::kTwice, "Twice"),
            Method<&ITestCalc::Scale>(testcalc::kScale, "Scale"),
            Method<&ITestCalc::Echo>(testcalc::kEcho, "Echo"),
        };
        return table;
    }

    HRESULT Add(LONG a, LONG b, LONG* sum) override
    {
        if (!sum) return E_POINTER;
        *sum = a + b;
        return S_OK;
    }
    HRESULT Concat(BSTR a, BSTR b, BSTR* joined) override
    {
        if (!joined) return E_POINTER;
        *joined = vpcom::AllocBStr(vpcom::BStrToUtf8(a) + vpcom::BStrToUtf8(b));
        return S_OK;
    }
    HRESULT get_Name(BSTR* name) override
    {
        if (!name) return E_POINTER;
        *name = vpcom::AllocBStr(name_);
        return S_OK;
    }
    HRESULT put_Name(BSTR name) override
    {
        name_ = vpcom::BStrToUtf8(name);
        return S_OK;
    }
    HRESULT Fail(LONG code) override { return static_cast<HRESULT>(code); }
    HRESULT Twice(VARIANT value, VARIANT* result) override
    {
        VARIANT number;
        VariantInit(&number);
        HRESULT hr = VariantChangeType(&number, &value, 0, VT_R8);
        if (FAILED(hr)) return hr;
        VariantClear(result);
        result->vt = VT_R8;
        result->dblVal = number.dblVal * 2;
        return S_OK;
    }
    HRESULT Scale(DOUBLE factor, SHORT* inOut) override
    {
        *inOut = static_cast<SHORT>(*inOut * factor);
        return S_OK;
    }
    HRESULT Echo(ITestCalc* other, ITestCalc** same) override
    {
        if (!same) return E_POINTER;
        if (other) other->AddRef();
        *same = other;
        return S_OK;
    }

private:
    std::string name_ = "calc";
};

const vpcom::ClassRegistration kClasses[] = {
    {testcalc::ClassId(), "TestCalc Object", testcalc::kProgId, testcalc::kVersionIndependentProgId, "Apartment",
     true, ""},
};

}  // namespace

VP_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    return vpcom::GetClassObject<CTestCalc>(clsid, riid, object);
}
VP_COM_EXPORT HRESULT DllCanUnloadNow() { return vpcom::CanUnloadModule(); }
VP_COM_EXPORT HRESULT DllRegisterServer()
{
    return vpcom::RegisterServer(reinterpret_cast<const void*>(&DllRegisterServer), kClasses);
}
VP_COM_EXPORT HRESULT DllUnregisterServer() { return vpcom::UnregisterServer(kClasses); }
