#include "platform/com/ElementSize.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

USHORT FeaturesOf(VARTYPE vt)
{
    switch (vt) {
    case VT_BSTR: return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN: return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH: return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT: return FADF_HAVEVARTYPE | FADF_VARIANT;
    default: return FADF_HAVEVARTYPE;
    }
}

size_t ElementCount(const SAFEARRAY* a)
{
    size_t count = 1;
    for (USHORT d = 0; d < a->cDims; ++d) count *= a->rgsabound[d].cElements;
    return count;
}

// Releases what the elements own (strings, interfaces, variants) and zeroes them.
void ClearElements(SAFEARRAY* a)
{
    if (!a->pvData) return;
    const size_t count = ElementCount(a);
    char* p = static_cast<char*>(a->pvData);
    for (size_t i = 0; i < count; ++i, p += a->cbElements) {
        switch (a->vt) {
        case VT_BSTR: SysFreeString(*reinterpret_cast<BSTR*>(p)); break;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            if (auto* u = *reinterpret_cast<IUnknown**>(p)) u->Release();
            break;
        case VT_VARIANT: VariantClear(reinterpret_cast<VARIANT*>(p)); break;
        default: break;
        }
    }
    std::memset(a->pvData, 0, count * a->cbElements);
}

// Copies one element into place (dest holds nothing that needs freeing).
HRESULT CopyElement(VARTYPE vt, void* dest, const void* src, size_t size)
{
    switch (vt) {
    case VT_BSTR: {
        BSTR s = *static_cast<const BSTR*>(src);
        BSTR copy = nullptr;
        if (s) {
            copy = SysAllocStringByteLen(reinterpret_cast<const char*>(s), SysStringByteLen(s));
            if (!copy) return E_OUTOFMEMORY;
        }
        *static_cast<BSTR*>(dest) = copy;
        return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        IUnknown* u = *static_cast<IUnknown* const*>(src);
        if (u) u->AddRef();
        *static_cast<IUnknown**>(dest) = u;
        return S_OK;
    }
    case VT_VARIANT:
        VariantInit(static_cast<VARIANT*>(dest));
        return VariantCopy(static_cast<VARIANT*>(dest), static_cast<const VARIANT*>(src));
    default: std::memcpy(dest, src, size); return S_OK;
    }
}

SAFEARRAY* AllocateHeader(UINT dims)
{
    const size_t size = sizeof(SAFEARRAY) + (dims > 1 ? dims - 1 : 0) * sizeof(SAFEARRAYBOUND);
    return static_cast<SAFEARRAY*>(std::calloc(1, size));
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds)
{
    const size_t size = vpcom::detail::ElementSize(vt);
    if (!size || dims == 0 || dims > 0xFFFF || !bounds) return nullptr;
    size_t count = 1;
    for (UINT d = 0; d < dims; ++d) {
        const size_t n = bounds[d].cElements;
        if (n && count > std::numeric_limits<size_t>::max() / n) return nullptr;
        count *= n;
    }
    if (count && count > std::numeric_limits<size_t>::max() / size) return nullptr;
    SAFEARRAY* a = AllocateHeader(dims);
    if (!a) return nullptr;
    a->cDims = static_cast<USHORT>(dims);
    a->fFeatures = FeaturesOf(vt);
    a->cbElements = static_cast<ULONG>(size);
    a->vt = vt;
    for (UINT d = 0; d < dims; ++d) a->rgsabound[d] = bounds[d];
    if (count) {
        a->pvData = std::calloc(count, size);
        if (!a->pvData) {
            std::free(a);
            return nullptr;
        }
    }
    return a;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements)
{
    SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (!array) return S_OK;
    if (array->cLocks) return DISP_E_ARRAYISLOCKED;
    ClearElements(array);
    std::free(array->pvData);
    std::free(array);
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array)
{
    if (!array) return E_INVALIDARG;
    if (array->cLocks == 0xFFFF) return E_UNEXPECTED;
    ++array->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array)
{
    if (!array) return E_INVALIDARG;
    if (array->cLocks == 0) return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (!array || !data) return E_INVALIDARG;
    HRESULT hr = SafeArrayLock(array);
    if (FAILED(hr)) return hr;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || !bound) return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
    *bound = array->rgsabound[dim - 1].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || !bound) return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = array->rgsabound[dim - 1];
    *bound = static_cast<LONG>(static_cast<int64_t>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array ? array->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt)
{
    if (!array || !vt) return E_INVALIDARG;
    *vt = array->vt;
    return S_OK;
}

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, LONG* indices, void** element)
{
    if (!array || !indices || !element) return E_INVALIDARG;
    size_t offset = 0, stride = 1;
    for (USHORT d = 0; d < array->cDims; ++d) {
        const SAFEARRAYBOUND& b = array->rgsabound[d];
        const int64_t i = static_cast<int64_t>(indices[d]) - b.lLbound;
        if (i < 0 || i >= static_cast<int64_t>(b.cElements)) return DISP_E_BADINDEX;
        offset += static_cast<size_t>(i) * stride;
        stride *= b.cElements;
    }
    *element = static_cast<char*>(array->pvData) + offset * array->cbElements;
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value)
{
    if (!value) return E_INVALIDARG;
    void* element = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(array, indices, &element);
    if (FAILED(hr)) return hr;
    return CopyElement(array->vt, value, element, array->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value)
{
    void* element = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(array, indices, &element);
    if (FAILED(hr)) return hr;
    // BSTR and interface elements are passed as the pointer itself, not its address.
    const void* source = value;
    if (array->vt == VT_BSTR || array->vt == VT_DISPATCH || array->vt == VT_UNKNOWN) source = &value;
    else if (!value) return E_INVALIDARG;
    // Build the copy first, so that a failure leaves the old element in place.
    alignas(VARIANT) unsigned char fresh[sizeof(VARIANT)];
    hr = CopyElement(array->vt, fresh, source, array->cbElements);
    if (FAILED(hr)) return hr;
    switch (array->vt) {
    case VT_BSTR: SysFreeString(*static_cast<BSTR*>(element)); break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        if (auto* u = *static_cast<IUnknown**>(element)) u->Release();
        break;
    case VT_VARIANT: VariantClear(static_cast<VARIANT*>(element)); break;
    default: break;
    }
    std::memcpy(element, fresh, array->cbElements);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** out)
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!array) return S_OK;
    SAFEARRAY* copy = SafeArrayCreate(array->vt, array->cDims, array->rgsabound);
    if (!copy) return E_OUTOFMEMORY;
    const size_t count = ElementCount(array);
    const char* from = static_cast<const char*>(array->pvData);
    char* to = static_cast<char*>(copy->pvData);
    for (size_t i = 0; i < count; ++i) {
        HRESULT hr = CopyElement(array->vt, to + i * array->cbElements, from + i * array->cbElements, array->cbElements);
        if (FAILED(hr)) {
            SafeArrayDestroy(copy);
            return hr;
        }
    }
    *out = copy;
    return S_OK;
}
