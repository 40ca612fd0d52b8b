// The interface of the small server module the runtime tests load.
#pragma once

#include "platform/com/Unknown.h"

struct ITestCalc : IDispatch {
    virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
    virtual HRESULT Concat(BSTR a, BSTR b, BSTR* joined) = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT Fail(LONG code) = 0;
    virtual HRESULT Twice(VARIANT value, VARIANT* result) = 0;
    virtual HRESULT Scale(DOUBLE factor, SHORT* inOut) = 0;
    // Hands back the object it is given (interface pointers in and out).
    virtual HRESULT Echo(ITestCalc* other, ITestCalc** same) = 0;

protected:
    ~ITestCalc() = default;
};
VP_DECLARE_IID(ITestCalc, "{6E0B4C1A-2F53-4D7B-9A61-0C2B9F3E5D11}")

namespace testcalc {
inline const CLSID& ClassId()
{
    static const CLSID id = vpcom::GuidFromLiteral("{B1F2C3D4-5A6B-4C7D-8E9F-A0B1C2D3E4F5}");
    return id;
}
constexpr const char* kProgId = "VpTest.Calc.1";
constexpr const char* kVersionIndependentProgId = "VpTest.Calc";
constexpr DISPID kAdd = 1, kConcat = 2, kName = 3, kFail = 4, kTwice = 5, kScale = 6, kEcho = 7;
}  // namespace testcalc
