// The test calculator's members and dispatch table, for the server module and the in-process
// object of the helper tests alike; `Derived` names its class identifier.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Variant.h"
#include "tests/platform/com/TestCalc.h"

#include <string>

namespace testcalc {

// Implements the calculator once for different hosts: a class derives from it, passing itself as
// `Derived`, and gets both the direct ITestCalc methods and IDispatch calls routed to them through
// the table. The single piece of state is the name, kept as UTF-8 and converted to and from BSTR
// at the interface. Strings and interface pointers handed out belong to the caller.
template <typename Derived, typename... Extra>
class CalcObject : public vpcom::ComObject<Derived, vpcom::DispatchImpl<Derived, ITestCalc>, Extra...> {
    using Dispatch = vpcom::DispatchImpl<Derived, ITestCalc>;

public:
    static const vpcom::DispatchTable<ITestCalc>& DispatchEntries()
    {
        // Built on first use and shared by the objects of one Derived. Name appears twice under
        // one DISPID, so reading and writing are told apart by the invoke flags.
        static const vpcom::DispatchTable<ITestCalc> table = {
            Dispatch::template Method<&ITestCalc::Add>(kAdd, "Add"),
            Dispatch::template Method<&ITestCalc::Concat>(kConcat, "Concat"),
            Dispatch::template PropertyGet<&ITestCalc::get_Name>(kName, "Name"),
            Dispatch::template PropertyPut<&ITestCalc::put_Name>(kName, "Name"),
            Dispatch::template Method<&ITestCalc::Fail>(kFail, "Fail"),
            Dispatch::template Method<&ITestCalc::Twice>(kTwice, "Twice"),
            Dispatch::template Method<&ITestCalc::Scale>(kScale, "Scale"),
            Dispatch::template Method<&ITestCalc::Echo>(kEcho, "Echo"),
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
        // Converting into a local first leaves *result as it was when the value is no number. The
        // text "21" becomes 21.0 here and 42.0 below.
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
        // The pointer handed back carries its own reference, which the caller releases; a null
        // object passes through as null.
        if (other) other->AddRef();
        *same = other;
        return S_OK;
    }

private:
    std::string name_ = "calc";
};

}  // namespace testcalc
