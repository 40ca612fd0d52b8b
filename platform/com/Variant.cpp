#include "platform/com/Variant.h"

#include "platform/com/ElementSize.h"
#include "platform/com/Unknown.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

void VariantInit(VARIANT* v)
{
    if (!v) return;
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    // No other union member is wider, so this also makes each pointer member null, which Convert
    // relies on when it returns a null interface.
    v->llVal = 0;
}

// Releases what the tag says the VARIANT owns, then resets it to VT_EMPTY. A VT_BYREF value points
// into storage owned elsewhere, so it is reset without freeing anything.
HRESULT VariantClear(VARIANT* v)
{
    if (!v) return E_INVALIDARG;
    if (!(v->vt & VT_BYREF)) {
        if (v->vt & VT_ARRAY) {
            if (v->parray) {
                HRESULT hr = SafeArrayDestroy(v->parray);
                // Returning before the reset keeps the array reachable through v, so the caller
                // can clear it again later.
                if (FAILED(hr)) return hr;
            }
        } else {
            switch (v->vt) {
            case VT_BSTR: SysFreeString(v->bstrVal); break;
            case VT_DISPATCH:
            case VT_UNKNOWN:
                // punkVal and pdispVal share the same slot, and IDispatch derives from IUnknown,
                // so one Release call serves both tags.
                if (v->punkVal) v->punkVal->Release();
                break;
            default: break;
            }
        }
    }
    VariantInit(v);
    return S_OK;
}

namespace {

// Copies src into the (initialised, empty) dest without clearing it first.
HRESULT CopyInto(VARIANT* dest, const VARIANT* src)
{
    // The plain struct copy already settles scalars and VT_BYREF pointers; the branches below only
    // replace or add a reference to what is owned. dest is assigned last, so a failure leaves it
    // empty.
    VARIANT out = *src;
    if (!(src->vt & VT_BYREF)) {
        if (src->vt & VT_ARRAY) {
            out.parray = nullptr;
            if (src->parray) {
                HRESULT hr = SafeArrayCopy(src->parray, &out.parray);
                if (FAILED(hr)) return hr;
            }
        } else if (src->vt == VT_BSTR) {
            if (src->bstrVal) {
                // Copying by byte length keeps embedded zero characters and an odd trailing byte,
                // which a copy up to the terminator would lose.
                out.bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(src->bstrVal),
                                                    SysStringByteLen(src->bstrVal));
                if (!out.bstrVal) return E_OUTOFMEMORY;
            }
        } else if (src->vt == VT_DISPATCH || src->vt == VT_UNKNOWN) {
            if (src->punkVal) src->punkVal->AddRef();
        }
    }
    *dest = out;
    return S_OK;
}

// A VT_BYREF value read into a plain VARIANT that shares (does not own) what it points to.
HRESULT Deref(const VARIANT* src, VARIANT& plain)
{
    VariantInit(&plain);
    if (!(src->vt & VT_BYREF)) {
        plain = *src;
        return S_OK;
    }
    if (!src->byref) return E_POINTER;
    const VARTYPE base = src->vt & ~VT_BYREF;
    if (base == VT_VARIANT) {
        const VARIANT* inner = static_cast<const VARIANT*>(src->byref);
        // Only one level of indirection is followed: a VT_BYREF|VT_VARIANT may not lead to another
        // VT_BYREF.
        if (inner->vt & VT_BYREF) return DISP_E_BADVARTYPE;
        plain = *inner;
        return S_OK;
    }
    plain.vt = base;
    if (base & VT_ARRAY) {
        plain.parray = *static_cast<SAFEARRAY**>(src->byref);
        return S_OK;
    }
    const size_t size = vpcom::detail::ElementSize(base);  // VT_VARIANT was taken above
    if (!size) return DISP_E_BADVARTYPE;
    // The union members all start at the same address, so copying the element's bytes there fills
    // the member that base selects. The rest stays zero from VariantInit.
    std::memcpy(&plain.llVal, src->byref, size);
    return S_OK;
}

// kind names the one field that is valid. Signed is the default, so the ToNumber cases for small
// integers set only i; u exists for values above the int64_t maximum.
struct Number {
    enum Kind { Signed, Unsigned, Real } kind = Signed;
    int64_t i = 0;
    uint64_t u = 0;
    double r = 0;
};

bool IsSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Tries int64_t, uint64_t and double in that order, so that large integers keep digits a double
// would round away. Each attempt must consume the whole text: "12.5" stops the integer parses at
// the point and becomes Real, "18446744073709551615" overflows int64_t and becomes Unsigned, and
// "12x" fails all three.
HRESULT ParseNumber(BSTR text, Number& n)
{
    std::string s = vpcom::BStrToUtf8(text);
    size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    // std::from_chars does not accept a leading plus sign.
    if (b < e && s[b] == '+') ++b;
    // Blank text is a type mismatch, unlike VT_EMPTY, which ToNumber reads as 0.
    if (b == e) return DISP_E_TYPEMISMATCH;
    const char* first = s.data() + b;
    const char* last = s.data() + e;
    auto r1 = std::from_chars(first, last, n.i);
    if (r1.ec == std::errc() && r1.ptr == last) {
        n.kind = Number::Signed;
        return S_OK;
    }
    auto r2 = std::from_chars(first, last, n.u);
    if (r2.ec == std::errc() && r2.ptr == last) {
        n.kind = Number::Unsigned;
        return S_OK;
    }
    auto r3 = std::from_chars(first, last, n.r);
    if (r3.ptr == last && (r3.ec == std::errc() || r3.ec == std::errc::result_out_of_range)) {
        if (r3.ec != std::errc()) return DISP_E_OVERFLOW;
        n.kind = Number::Real;
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

bool AsciiNoCaseEquals(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    // Both strings must end together, otherwise "tru" would match "true".
    return i == a.size() && !b[i];
}

// The numeric value of a scalar source.
HRESULT ToNumber(const VARIANT& v, Number& n)
{
    switch (v.vt) {
    case VT_EMPTY: n.kind = Number::Signed; n.i = 0; return S_OK;
    case VT_I1: n.i = v.cVal; return S_OK;
    case VT_I2: n.i = v.iVal; return S_OK;
    case VT_I4:
    case VT_INT: n.i = v.lVal; return S_OK;
    case VT_I8: n.i = v.llVal; return S_OK;
    // Any non-zero boolVal counts as -1, so a stray 1 converts like VARIANT_TRUE.
    case VT_BOOL: n.i = v.boolVal ? -1 : 0; return S_OK;
    case VT_ERROR: n.i = v.scode; return S_OK;
    case VT_UI1: n.i = v.bVal; return S_OK;
    case VT_UI2: n.i = v.uiVal; return S_OK;
    case VT_UI4:
    case VT_UINT: n.i = v.ulVal; return S_OK;
    case VT_UI8: n.kind = Number::Unsigned; n.u = v.ullVal; return S_OK;
    case VT_R4: n.kind = Number::Real; n.r = v.fltVal; return S_OK;
    case VT_R8:
    case VT_DATE: n.kind = Number::Real; n.r = v.dblVal; return S_OK;
    case VT_BSTR: return ParseNumber(v.bstrVal, n);
    default: return DISP_E_TYPEMISMATCH;
    }
}

// Range-checks n against T and writes out only on success. wrapNegative is set for VT_BOOL sources
// and lets their -1 into unsigned types.
template <typename T>
HRESULT ToInteger(const Number& n, T& out, bool wrapNegative)
{
    using L = std::numeric_limits<T>;
    if (n.kind == Number::Real) {
        if (!std::isfinite(n.r)) return DISP_E_OVERFLOW;
        // Rounding comes before the range check: for a signed char 127.4 becomes 127 and fits,
        // while 127.5 becomes 128 and overflows.
        const double r = std::nearbyint(n.r);  // round half to even
        // 2^63 and 2^64 are exact in a double; the bounds of narrower types are too.
        const double lo = static_cast<double>(L::min());
        // The limit is exclusive because the 64-bit maxima have no exact double. For an unsigned
        // char, 255 / 2 + 1 is 128, doubled to 256.
        const double hiExclusive = L::is_signed ? -lo : 2.0 * (static_cast<double>(L::max() / 2) + 1.0);
        if (r < lo || r >= hiExclusive) return DISP_E_OVERFLOW;
        out = static_cast<T>(r);
        return S_OK;
    }
    if (n.kind == Number::Unsigned) {
        if (n.u > static_cast<uint64_t>(L::max())) return DISP_E_OVERFLOW;
        out = static_cast<T>(n.u);
        return S_OK;
    }
    // The branches are split because the uint64_t maximum cast to int64_t would be -1; unsigned
    // targets are compared as uint64_t instead.
    if constexpr (L::is_signed) {
        if (n.i < static_cast<int64_t>(L::min()) || n.i > static_cast<int64_t>(L::max())) return DISP_E_OVERFLOW;
    } else {
        if (n.i < 0) {
            // -1 from a VT_BOOL true: all bits set, as the unsigned conversions of booleans give.
            if (!wrapNegative) return DISP_E_OVERFLOW;
        } else if (static_cast<uint64_t>(n.i) > static_cast<uint64_t>(L::max())) {
            return DISP_E_OVERFLOW;
        }
    }
    // A wrapped -1 becomes the type's maximum here, such as 255 for VT_UI1 or 65535 for VT_UI2.
    out = static_cast<T>(n.i);
    return S_OK;
}

double ToDouble(const Number& n)
{
    switch (n.kind) {
    case Number::Real: return n.r;
    case Number::Unsigned: return static_cast<double>(n.u);
    default: return static_cast<double>(n.i);
    }
}

// Callers pass 7 digits for a float and 15 for a double, about what each type holds reliably. With
// 15 digits the float 0.1 would print as 0.100000001490116.
std::string FormatReal(double r, int digits)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", digits, r);
    return buf;
}

HRESULT ToText(const VARIANT& v, USHORT flags, std::string& text)
{
    switch (v.vt) {
    case VT_EMPTY: text.clear(); return S_OK;
    case VT_BOOL:
        if (flags & VARIANT_ALPHABOOL)
            text = v.boolVal ? "True" : "False";
        else
            text = v.boolVal ? "-1" : "0";
        return S_OK;
    case VT_R4: text = FormatReal(v.fltVal, 7); return S_OK;
    case VT_R8:
    case VT_DATE: text = FormatReal(v.dblVal, 15); return S_OK;
    // Handled apart because the default case prints only the signed field of Number.
    case VT_UI8: text = std::to_string(v.ullVal); return S_OK;
    default: {
        Number n;
        HRESULT hr = ToNumber(v, n);
        if (FAILED(hr)) return hr;
        text = std::to_string(n.i);
        return S_OK;
    }
    }
}

// Overwrites out without clearing it and leaves src untouched. out.vt stays VT_EMPTY until a value
// is in place, so after a failure the caller has nothing to release.
HRESULT Convert(const VARIANT& src, USHORT flags, VARTYPE vt, VARIANT& out)
{
    VariantInit(&out);
    // Arrays get through only here, when both tags match exactly; the next line rejects every
    // other array conversion.
    if (src.vt == vt) return CopyInto(&out, &src);
    if ((src.vt & VT_ARRAY) || (vt & (VT_ARRAY | VT_BYREF))) return DISP_E_TYPEMISMATCH;
    if (src.vt == VT_NULL) return vt == VT_EMPTY ? S_OK : DISP_E_TYPEMISMATCH;

    if (vt == VT_EMPTY) return S_OK;
    if (vt == VT_NULL) return DISP_E_TYPEMISMATCH;
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
        if (src.vt == VT_EMPTY) {
            out.vt = vt;
            out.punkVal = nullptr;
            return S_OK;
        }
        if (src.vt != VT_DISPATCH && src.vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
        if (!src.punkVal) {
            out.vt = vt;
            return S_OK;
        }
        void* p = nullptr;
        // A successful QueryInterface returns a pointer with its own reference. out takes that one
        // over, and src keeps its own.
        HRESULT hr = src.punkVal->QueryInterface(vt == VT_DISPATCH ? __uuidof(IDispatch) : __uuidof(IUnknown), &p);
        if (FAILED(hr)) return hr == E_NOINTERFACE ? DISP_E_TYPEMISMATCH : hr;
        out.vt = vt;
        out.byref = p;
        return S_OK;
    }
    if (src.vt == VT_DISPATCH || src.vt == VT_UNKNOWN) return DISP_E_TYPEMISMATCH;

    if (vt == VT_BSTR) {
        std::string text;
        HRESULT hr = ToText(src, flags, text);
        if (FAILED(hr)) return hr;
        out.bstrVal = vpcom::AllocBStr(text);
        if (!out.bstrVal) return E_OUTOFMEMORY;
        out.vt = VT_BSTR;
        return S_OK;
    }

    Number n;
    // The words are tried before the number parse, ignoring case and surrounding blanks. Other
    // text must be numeric: "0" gives false, "2" gives true and "yes" is a type mismatch.
    if (vt == VT_BOOL && src.vt == VT_BSTR) {
        const std::string text = vpcom::BStrToUtf8(src.bstrVal);
        std::string trimmed = text;
        while (!trimmed.empty() && IsSpace(trimmed.back())) trimmed.pop_back();
        while (!trimmed.empty() && IsSpace(trimmed.front())) trimmed.erase(trimmed.begin());
        if (AsciiNoCaseEquals(trimmed, "true") || AsciiNoCaseEquals(trimmed, "false")) {
            out.vt = VT_BOOL;
            out.boolVal = AsciiNoCaseEquals(trimmed, "true") ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
    }
    HRESULT hr = ToNumber(src, n);
    if (FAILED(hr)) return hr;
    const bool wrap = src.vt == VT_BOOL;
    switch (vt) {
    case VT_BOOL:
        out.boolVal = ToDouble(n) != 0 || (n.kind == Number::Unsigned && n.u) ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_I1: hr = ToInteger(n, out.cVal, wrap); break;
    case VT_UI1: hr = ToInteger(n, out.bVal, wrap); break;
    case VT_I2: hr = ToInteger(n, out.iVal, wrap); break;
    case VT_UI2: hr = ToInteger(n, out.uiVal, wrap); break;
    case VT_I4:
    case VT_INT: hr = ToInteger(n, out.lVal, wrap); break;
    case VT_UI4:
    case VT_UINT: hr = ToInteger(n, out.ulVal, wrap); break;
    case VT_I8: hr = ToInteger(n, out.llVal, wrap); break;
    case VT_UI8: hr = ToInteger(n, out.ullVal, wrap); break;
    case VT_ERROR: hr = ToInteger(n, out.scode, wrap); break;
    case VT_R4: {
        const double d = ToDouble(n);
        // Casting a finite double beyond the float range is undefined, so 1e39 is refused first.
        // Infinities and NaN pass through.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
        out.fltVal = static_cast<float>(d);
        break;
    }
    case VT_R8:
    case VT_DATE: out.dblVal = ToDouble(n); break;
    default: return DISP_E_BADVARTYPE;
    }
    if (FAILED(hr)) {
        VariantInit(&out);
        return hr;
    }
    out.vt = vt;
    return S_OK;
}

}  // namespace

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src) return E_INVALIDARG;
    if (dest == src) return S_OK;
    VARIANT copy;
    VariantInit(&copy);
    // The copy is complete before dest is cleared, because src may live inside something dest
    // owns, such as an element of its array.
    HRESULT hr = CopyInto(&copy, src);
    if (FAILED(hr)) return hr;
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src) return E_INVALIDARG;
    VARIANT plain;
    // plain only borrows from src, so it is never cleared; doing so would free the source's data.
    HRESULT hr = Deref(src, plain);
    if (FAILED(hr)) return hr;
    VARIANT copy;
    VariantInit(&copy);
    hr = CopyInto(&copy, &plain);
    if (FAILED(hr)) return hr;
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt)
{
    if (!dest || !src) return E_INVALIDARG;
    VARIANT plain;
    HRESULT hr = Deref(src, plain);
    if (FAILED(hr)) return hr;
    VARIANT out;
    // Building the result in out first is what allows dest to be src: a VT_I4 of 42 can become the
    // string "42" in place.
    hr = Convert(plain, flags, vt, out);
    if (FAILED(hr)) return hr;
    VariantClear(dest);
    *dest = out;
    return S_OK;
}
