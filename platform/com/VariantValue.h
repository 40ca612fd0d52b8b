// VariantValue: owns one VARIANT and clears it on scope exit; moves, never copies implicitly.
//
//   vpcom::VariantValue option(42);               // VT_I4
//   dispatch->Invoke(..., &params, result.Out(), ...);
//   LONG n = 0;
//   if (SUCCEEDED(result.ToLong(&n))) ...
#pragma once

#include "platform/com/BStr.h"
#include "platform/com/Variant.h"

#include <string>
#include <string_view>
#include <utility>

namespace vpcom {

class VariantValue {
public:
    VariantValue() { VariantInit(&value_); }
    explicit VariantValue(LONG n) : VariantValue() { Set(VT_I4).lVal = n; }
    explicit VariantValue(DOUBLE d) : VariantValue() { Set(VT_R8).dblVal = d; }
    explicit VariantValue(bool b) : VariantValue() { Set(VT_BOOL).boolVal = b ? VARIANT_TRUE : VARIANT_FALSE; }
    explicit VariantValue(std::string_view utf8) : VariantValue() { Set(VT_BSTR).bstrVal = AllocBStr(utf8); }
    explicit VariantValue(const char* utf8) : VariantValue(std::string_view(utf8)) {}
    // A deep copy of someone else's VARIANT.
    static VariantValue CopyOf(const VARIANT& v)
    {
        VariantValue out;
        VariantCopy(&out.value_, &v);
        return out;
    }
    // Takes over a VARIANT the caller owns (the source is left empty).
    static VariantValue Attach(VARIANT& v)
    {
        VariantValue out;
        out.value_ = v;
        VariantInit(&v);
        return out;
    }
    VariantValue(VariantValue&& other) noexcept : value_(other.value_) { VariantInit(&other.value_); }
    VariantValue& operator=(VariantValue&& other) noexcept
    {
        if (this != &other) {
            VariantClear(&value_);
            value_ = other.value_;
            VariantInit(&other.value_);
        }
        return *this;
    }
    VariantValue(const VariantValue&) = delete;
    VariantValue& operator=(const VariantValue&) = delete;
    ~VariantValue() { VariantClear(&value_); }

    const VARIANT& Get() const { return value_; }
    VARIANT* Ptr() { return &value_; }
    // For out-parameters: clears what is held and hands out the slot.
    VARIANT* Out()
    {
        VariantClear(&value_);
        return &value_;
    }
    VARIANT Detach()
    {
        VARIANT v = value_;
        VariantInit(&value_);
        return v;
    }
    VARTYPE Type() const { return value_.vt; }

    // Coerced readings (the held value stays as it is).
    HRESULT ToLong(LONG* out) const { return Read(VT_I4, [&](const VARIANT& v) { *out = v.lVal; }); }
    HRESULT ToDouble(DOUBLE* out) const { return Read(VT_R8, [&](const VARIANT& v) { *out = v.dblVal; }); }
    HRESULT ToBool(bool* out) const { return Read(VT_BOOL, [&](const VARIANT& v) { *out = v.boolVal != 0; }); }
    HRESULT ToUtf8(std::string* out) const
    {
        return Read(VT_BSTR, [&](const VARIANT& v) { *out = BStrToUtf8(v.bstrVal); });
    }

private:
    VARIANT& Set(VARTYPE vt)
    {
        value_.vt = vt;
        return value_;
    }
    template <typename F>
    HRESULT Read(VARTYPE vt, F&& take) const
    {
        VARIANT tmp;
        VariantInit(&tmp);
        HRESULT hr = VariantChangeType(&tmp, &value_, 0, vt);
        if (SUCCEEDED(hr)) take(tmp);
        VariantClear(&tmp);
        return hr;
    }

    VARIANT value_;
};

}  // namespace vpcom
