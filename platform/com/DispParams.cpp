#include "platform/com/DispParams.h"

namespace vpcom {
namespace {

// A by-value copy of a by-reference argument of a simple type (no ownership taken).
bool Dereference(const VARIANT& in, VARIANT* out) {
    VariantInit(out);
    if (!(in.vt & VT_BYREF)) return false;
    if (!in.byref) return true;  // stays VT_EMPTY: nothing to read
    VARTYPE base = in.vt & ~VT_BYREF;
    switch (base) {
        case VT_I1: out->cVal = *static_cast<signed char*>(in.byref); break;
        case VT_UI1: out->bVal = *static_cast<BYTE*>(in.byref); break;
        case VT_I2: out->iVal = *static_cast<SHORT*>(in.byref); break;
        case VT_UI2: out->uiVal = *static_cast<USHORT*>(in.byref); break;
        case VT_BOOL: out->boolVal = *static_cast<VARIANT_BOOL*>(in.byref); break;
        case VT_I4: case VT_INT: case VT_ERROR: out->lVal = *static_cast<LONG*>(in.byref); break;
        case VT_UI4: case VT_UINT: out->ulVal = *static_cast<ULONG*>(in.byref); break;
        case VT_I8: out->llVal = *static_cast<LONGLONG*>(in.byref); break;
        case VT_UI8: out->ullVal = *static_cast<ULONGLONG*>(in.byref); break;
        case VT_R4: out->fltVal = *static_cast<FLOAT*>(in.byref); break;
        case VT_R8: case VT_DATE: out->dblVal = *static_cast<DOUBLE*>(in.byref); break;
        case VT_BSTR: out->bstrVal = *static_cast<BSTR*>(in.byref); break;
        case VT_VARIANT: *out = *static_cast<VARIANT*>(in.byref); return true;
        default: return true;  // not readable here: stays VT_EMPTY
    }
    out->vt = base;
    return true;
}

}  // namespace

VARIANT* DispParamAt(DISPPARAMS* params, UINT position) {
    if (!params || !params->rgvarg) return nullptr;
    for (UINT i = 0; i < params->cNamedArgs && params->rgdispidNamedArgs; ++i)
        if (params->rgdispidNamedArgs[i] == static_cast<DISPID>(position)) return &params->rgvarg[i];
    UINT positional = params->cArgs - params->cNamedArgs;
    if (position >= positional) return nullptr;
    // Arguments stand in reverse order: the first declared one is the last in the array.
    return &params->rgvarg[params->cArgs - 1 - position];
}

}  // namespace vpcom

HRESULT DispGetParam(DISPPARAMS* params, UINT position, VARTYPE vt, VARIANT* result, UINT* argErr) {
    if (!result) return E_POINTER;
    VARIANT* arg = vpcom::DispParamAt(params, position);
    if (!arg) return DISP_E_PARAMNOTFOUND;
    VARIANT value;
    const VARIANT* source = arg;
    // A VARIANT* reference shares the referenced value: do not clear it.
    if (vpcom::Dereference(*arg, &value)) source = &value;
    VariantInit(result);
    HRESULT hr = VariantChangeType(result, source, 0, vt);
    if (FAILED(hr)) {
        if (argErr) *argErr = position;
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

namespace vpcom {

LONG DispParamLong(DISPPARAMS* params, UINT position, LONG fallback) {
    VARIANT v;
    if (FAILED(DispGetParam(params, position, VT_I4, &v, nullptr))) return fallback;
    return v.lVal;
}

SHORT DispParamShort(DISPPARAMS* params, UINT position, SHORT fallback) {
    VARIANT v;
    if (FAILED(DispGetParam(params, position, VT_I2, &v, nullptr))) return fallback;
    return v.iVal;
}

DOUBLE DispParamDouble(DISPPARAMS* params, UINT position, DOUBLE fallback) {
    VARIANT v;
    if (FAILED(DispGetParam(params, position, VT_R8, &v, nullptr))) return fallback;
    return v.dblVal;
}

}  // namespace vpcom
