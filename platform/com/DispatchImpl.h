// DispatchImpl: serves a dual interface through IDispatch as well, by a table that maps each
// DISPID (and its name, for GetIDsOfNames) to a member of the interface.
//
//   class CFoo : public vpcom::ComObject<CFoo, vpcom::DispatchImpl<CFoo, IFoo>> {
//   public:
//       static const vpcom::DispatchTable<IFoo>& DispatchEntries()
//       {
//           static const vpcom::DispatchTable<IFoo> table = {
//               Method<&IFoo::Add>(1, "Add"),
//               PropertyGet<&IFoo::get_Name>(2, "Name"),
//               PropertyPut<&IFoo::put_Name>(2, "Name"),
//           };
//           return table;
//       }
//       HRESULT Add(LONG a, LONG b, LONG* sum) override { ... }
//   };
//
// Invoke reads DISPPARAMS by position (rgvarg holds the last argument first) and coerces each
// argument with VariantChangeType to the member's parameter type (an interface pointer is asked
// for with QueryInterface). Pointer parameters are out (or in/out) parameters: the caller passes them by reference (VT_BYREF of the exact type or of
// VT_VARIANT), and a trailing one the caller leaves out is the [retval] that lands in the
// result VARIANT. Names compare without ASCII case. A member that fails makes Invoke answer
// DISP_E_EXCEPTION with EXCEPINFO::scode set (or the failure itself when no EXCEPINFO is given).
// No type library exists here: GetTypeInfoCount answers 0 and GetTypeInfo E_NOTIMPL.
//
// Header-only, compiled into each module that uses it.
#pragma once

#include "platform/com/Unknown.h"

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace vpcom {

template <typename Iface>
struct DispatchEntry {
    using Handler = HRESULT (*)(Iface* self, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                                UINT* argErr);
    DISPID id;
    const char* name;
    WORD flags;  // DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT (or several)
    Handler invoke;
};

template <typename Iface>
using DispatchTable = std::vector<DispatchEntry<Iface>>;

namespace dispatch {

inline bool NamesEqual(std::string_view a, const OLECHAR* b)
{
    if (!b) return false;
    size_t i = 0;
    for (; i < a.size(); ++i) {
        char16_t c = b[i];
        if (c == 0 || c > 0x7F) return false;
        auto lower = [](unsigned ch) { return (ch >= 'A' && ch <= 'Z') ? ch + 32 : ch; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(c)) return false;
    }
    return b[i] == 0;
}

// A member failed: report it through EXCEPINFO when the caller gave one.
inline HRESULT MemberFailed(HRESULT hr, EXCEPINFO* excepInfo)
{
    if (!excepInfo) return hr;
    *excepInfo = EXCEPINFO{};
    excepInfo->scode = hr;
    return DISP_E_EXCEPTION;
}

// Storage for one argument while the member runs. Load reads it from the caller's VARIANT
// (null for the [retval]), Get hands it to the member, Store writes out-values back.
template <typename T, typename = void>
struct Arg;

// Scalars and strings passed by value: coerced copies.
template <typename T, VARTYPE Vt, T VARIANT::*Member>
struct ScalarTraits {
    static constexpr VARTYPE vt = Vt;
    static T& Ref(VARIANT& v) { return v.*Member; }
};
template <typename T>
struct Scalar {};
template <> struct Scalar<int8_t> : ScalarTraits<int8_t, VT_I1, &VARIANT::cVal> {};
template <> struct Scalar<uint8_t> : ScalarTraits<uint8_t, VT_UI1, &VARIANT::bVal> {};
template <> struct Scalar<int16_t> : ScalarTraits<int16_t, VT_I2, &VARIANT::iVal> {};  // also VARIANT_BOOL
template <> struct Scalar<uint16_t> : ScalarTraits<uint16_t, VT_UI2, &VARIANT::uiVal> {};
template <> struct Scalar<int32_t> : ScalarTraits<int32_t, VT_I4, &VARIANT::lVal> {};
template <> struct Scalar<uint32_t> : ScalarTraits<uint32_t, VT_UI4, &VARIANT::ulVal> {};
template <> struct Scalar<int64_t> : ScalarTraits<int64_t, VT_I8, &VARIANT::llVal> {};
template <> struct Scalar<uint64_t> : ScalarTraits<uint64_t, VT_UI8, &VARIANT::ullVal> {};
template <> struct Scalar<float> : ScalarTraits<float, VT_R4, &VARIANT::fltVal> {};
template <> struct Scalar<double> : ScalarTraits<double, VT_R8, &VARIANT::dblVal> {};
template <> struct Scalar<BSTR> : ScalarTraits<BSTR, VT_BSTR, &VARIANT::bstrVal> {};
template <> struct Scalar<IDispatch*> : ScalarTraits<IDispatch*, VT_DISPATCH, &VARIANT::pdispVal> {};
template <> struct Scalar<IUnknown*> : ScalarTraits<IUnknown*, VT_UNKNOWN, &VARIANT::punkVal> {};

template <typename T, typename = void>
struct IsScalar : std::false_type {};
template <typename T>
struct IsScalar<T, std::void_t<decltype(Scalar<T>::vt)>> : std::true_type {};

// [in] scalar, string or interface.
template <typename T>
struct Arg<T, std::enable_if_t<IsScalar<T>::value>> {
    static constexpr bool isOut = false;
    VARIANT value;
    Arg() { VariantInit(&value); }
    ~Arg() { VariantClear(&value); }
    HRESULT Load(VARIANT* arg)
    {
        if (!arg) return DISP_E_PARAMNOTFOUND;
        return VariantChangeType(&value, arg, 0, Scalar<T>::vt);
    }
    T Get() { return Scalar<T>::Ref(value); }
    HRESULT Store(VARIANT*) { return S_OK; }
};

// [in] const OLECHAR*: read like a BSTR.
template <>
struct Arg<const OLECHAR*> : Arg<BSTR> {
    const OLECHAR* Get() { return Arg<BSTR>::Get(); }
};

// [in] VARIANT by value: the caller's value with references followed.
template <>
struct Arg<VARIANT> {
    static constexpr bool isOut = false;
    VARIANT value;
    Arg() { VariantInit(&value); }
    ~Arg() { VariantClear(&value); }
    HRESULT Load(VARIANT* arg) { return arg ? VariantCopyInd(&value, arg) : DISP_E_PARAMNOTFOUND; }
    VARIANT Get() { return value; }
    HRESULT Store(VARIANT*) { return S_OK; }
};

// [in] SAFEARRAY*: the caller's array (any element type); the member must not free it.
template <>
struct Arg<SAFEARRAY*> {
    static constexpr bool isOut = false;
    SAFEARRAY* array = nullptr;
    HRESULT Load(VARIANT* arg)
    {
        if (!arg) return DISP_E_PARAMNOTFOUND;
        if (arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal) arg = arg->pvarVal;
        if (!(arg->vt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;
        array = (arg->vt & VT_BYREF) ? *static_cast<SAFEARRAY**>(arg->byref) : arg->parray;
        return S_OK;
    }
    SAFEARRAY* Get() { return array; }
    HRESULT Store(VARIANT*) { return S_OK; }
};

// [out] or [in, out] VARIANT*: the caller's own VARIANT, or the result for a [retval].
template <>
struct Arg<VARIANT*> {
    static constexpr bool isOut = true;
    VARIANT* target = nullptr;
    VARIANT local;
    bool retval = false;
    Arg() { VariantInit(&local); }
    ~Arg() { VariantClear(&local); }
    HRESULT Load(VARIANT* arg)
    {
        if (!arg) {
            retval = true;
            target = &local;
        } else if (arg->vt == (VT_BYREF | VT_VARIANT)) {
            target = arg->pvarVal;
        } else {
            target = arg;
        }
        return target ? S_OK : E_POINTER;
    }
    VARIANT* Get() { return target; }
    HRESULT Store(VARIANT* result)
    {
        if (retval && result) {
            *result = local;
            VariantInit(&local);
        }
        return S_OK;
    }
};

// [out] or [in, out] scalar, string or interface pointer.
template <typename T>
struct Arg<T*, std::enable_if_t<IsScalar<T>::value>> {
    static constexpr bool isOut = true;
    VARIANT local;   // owns the value unless the caller's slot is passed straight through
    T* direct = nullptr;
    VARIANT* inner = nullptr;  // caller's VT_BYREF|VT_VARIANT target
    bool retval = false;
    Arg() { VariantInit(&local); }
    ~Arg() { VariantClear(&local); }
    HRESULT Load(VARIANT* arg)
    {
        local.vt = Scalar<T>::vt;
        local.llVal = 0;
        if (!arg) {
            retval = true;
            return S_OK;
        }
        if (arg->vt == (VT_BYREF | Scalar<T>::vt)) {
            direct = static_cast<T*>(arg->byref);
            return direct ? S_OK : E_POINTER;
        }
        if (arg->vt == (VT_BYREF | VT_VARIANT)) {
            inner = arg->pvarVal;
            if (!inner) return E_POINTER;
            // Numbers go in with the caller's value. Strings and interfaces start empty: a
            // member overwrites an [out] value without freeing it, so a copy put in would leak.
            if (inner->vt == VT_EMPTY || !std::is_arithmetic_v<T>) return S_OK;
            return VariantChangeType(&local, inner, 0, Scalar<T>::vt);
        }
        return DISP_E_TYPEMISMATCH;
    }
    T* Get() { return direct ? direct : &Scalar<T>::Ref(local); }
    HRESULT Store(VARIANT* result)
    {
        VARIANT* to = retval ? result : inner;
        if (!to) return S_OK;
        if (!retval) VariantClear(to);
        *to = local;
        VariantInit(&local);
        return S_OK;
    }
};

// Interfaces other than IUnknown and IDispatch themselves.
template <typename T>
constexpr bool IsOtherInterface =
    std::is_base_of_v<IUnknown, T> && !std::is_same_v<T, IUnknown> && !std::is_same_v<T, IDispatch>;

// [in] pointer to a specific interface: whatever the caller passed, asked for that interface.
template <typename T>
struct Arg<T*, std::enable_if_t<IsOtherInterface<T>>> {
    static constexpr bool isOut = false;
    T* pointer = nullptr;
    ~Arg()
    {
        if (pointer) pointer->Release();
    }
    HRESULT Load(VARIANT* arg)
    {
        if (!arg) return DISP_E_PARAMNOTFOUND;
        VARIANT unknown;
        VariantInit(&unknown);
        HRESULT hr = VariantChangeType(&unknown, arg, 0, VT_UNKNOWN);
        if (FAILED(hr)) return hr;
        if (unknown.punkVal) {
            hr = unknown.punkVal->QueryInterface(__uuidof(T), reinterpret_cast<void**>(&pointer));
            if (FAILED(hr)) hr = DISP_E_TYPEMISMATCH;
        }
        VariantClear(&unknown);
        return hr;
    }
    T* Get() { return pointer; }
    HRESULT Store(VARIANT*) { return S_OK; }
};

// [out] pointer to a specific interface: handed on as VT_DISPATCH when it is one, else VT_UNKNOWN.
template <typename T>
struct Arg<T**, std::enable_if_t<IsOtherInterface<T>>> {
    static constexpr bool isOut = true;
    static constexpr VARTYPE vt = std::is_base_of_v<IDispatch, T> ? VT_DISPATCH : VT_UNKNOWN;
    T* pointer = nullptr;
    VARIANT* inner = nullptr;
    bool retval = false;
    ~Arg()
    {
        if (pointer) pointer->Release();
    }
    HRESULT Load(VARIANT* arg)
    {
        if (!arg) {
            retval = true;
            return S_OK;
        }
        if (arg->vt != (VT_BYREF | VT_VARIANT) || !arg->pvarVal) return DISP_E_TYPEMISMATCH;
        inner = arg->pvarVal;
        return S_OK;
    }
    T** Get() { return &pointer; }
    HRESULT Store(VARIANT* result)
    {
        VARIANT* to = retval ? result : inner;
        if (!to) return S_OK;
        if (!retval) VariantClear(to);
        to->vt = vt;
        // The reference moves to the caller.
        if constexpr (vt == VT_DISPATCH)
            to->pdispVal = static_cast<IDispatch*>(pointer);
        else
            to->punkVal = static_cast<IUnknown*>(pointer);
        pointer = nullptr;
        return S_OK;
    }
};

inline VARIANT* ArgAt(DISPPARAMS* params, size_t index)
{
    if (!params || index >= params->cArgs) return nullptr;
    return &params->rgvarg[params->cArgs - 1 - index];
}

template <typename M>
struct Binder;

template <typename C, typename... A>
struct Binder<HRESULT (C::*)(A...)> {
    using Params = std::tuple<A...>;
    template <auto Member, typename Iface, size_t... I>
    static HRESULT Call(Iface* self, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                        UINT* argErr, std::index_sequence<I...>)
    {
        constexpr size_t count = sizeof...(A);
        const size_t given = params ? params->cArgs : 0;
        if (given != count) {
            bool lastIsOut = false;
            if constexpr (count > 0)
                lastIsOut = Arg<std::tuple_element_t<count - 1, std::tuple<A...>>>::isOut;
            if (!(lastIsOut && given + 1 == count)) return DISP_E_BADPARAMCOUNT;
        }
        std::tuple<Arg<A>...> args;
        HRESULT hr = S_OK;
        [[maybe_unused]] auto load = [&](auto& arg, size_t index) {
            if (FAILED(hr)) return;
            hr = arg.Load(ArgAt(params, index));
            if (FAILED(hr) && argErr) *argErr = static_cast<UINT>(given - 1 - index);
        };
        (load(std::get<I>(args), I), ...);
        if (FAILED(hr)) return hr;
        hr = (self->*Member)(std::get<I>(args).Get()...);
        if (FAILED(hr)) return MemberFailed(hr, excepInfo);
        VARIANT discard;
        VariantInit(&discard);
        (std::get<I>(args).Store(result ? result : &discard), ...);
        VariantClear(&discard);
        return hr;
    }
};

template <auto Member, typename Iface>
HRESULT Invoke(Iface* self, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr)
{
    using B = Binder<decltype(Member)>;
    return B::template Call<Member>(self, params, result, excepInfo, argErr,
                                    std::make_index_sequence<std::tuple_size_v<typename B::Params>>{});
}

}  // namespace dispatch

template <typename Derived, typename Iface>
class DispatchImpl : public Iface {
public:
    using Interface = Iface;

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override
    {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID lcid, DISPID* ids) override
    {
        if (!names || !ids) return E_POINTER;
        if (count == 0) return E_INVALIDARG;
        for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
        for (const auto& entry : Derived::DispatchEntries()) {
            if (dispatch::NamesEqual(entry.name, names[0])) {
                ids[0] = entry.id;
                // Parameter names are not known here.
                return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
            }
        }
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr) override
    {
        if (riid != GUID_NULL) return DISP_E_UNKNOWNINTERFACE;
        if (params && params->cNamedArgs > 0) {
            const bool propertyPut = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) &&
                                     params->cNamedArgs == 1 && params->rgdispidNamedArgs &&
                                     params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
            if (!propertyPut) return DISP_E_NONAMEDARGS;
        }
        if (params && params->cArgs > 0 && !params->rgvarg) return E_INVALIDARG;
        if (result) VariantInit(result);
        for (const auto& entry : Derived::DispatchEntries()) {
            if (entry.id == id && (entry.flags & flags))
                return entry.invoke(static_cast<Iface*>(this), params, result, excepInfo, argErr);
        }
        return DISP_E_MEMBERNOTFOUND;
    }

protected:
    template <auto Member>
    static DispatchEntry<Iface> Method(DISPID id, const char* name)
    {
        return {id, name, DISPATCH_METHOD, &dispatch::Invoke<Member, Iface>};
    }
    // Getters also answer DISPATCH_METHOD, as scripting callers often ask that way.
    template <auto Member>
    static DispatchEntry<Iface> PropertyGet(DISPID id, const char* name)
    {
        return {id, name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, &dispatch::Invoke<Member, Iface>};
    }
    template <auto Member>
    static DispatchEntry<Iface> PropertyPut(DISPID id, const char* name)
    {
        return {id, name, DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF, &dispatch::Invoke<Member, Iface>};
    }
    // A hand-written handler, for members the binder cannot express (optional arguments...).
    static DispatchEntry<Iface> Custom(DISPID id, const char* name, WORD flags,
                                       typename DispatchEntry<Iface>::Handler handler)
    {
        return {id, name, flags, handler};
    }
};

}  // namespace vpcom
