/*
 * Implements the COM object that imports a book and hands out the metadata of the import.
 * LoadFromFile runs the import and stores the metadata, which GetAdditionalParam returns as a
 * string. The object can live alone or inside an outer object: outer_ decides where its IUnknown
 * calls go, while inner_ is the IUnknown that the outer object holds. Clients find the event
 * interfaces through the connection points and GetGUID.
 */
#include "modules/fb2/CFB2File.h"

#include "modules/fb2/FB2Import.h"

#include <new>

namespace {
const IID& PropertyNotifySinkId()
{
    static const IID id = vpcom::GuidFromLiteral("{9BFBBC02-EFF1-101A-84ED-00AA00341D07}");
    return id;
}
const IID& EventsId()
{
    static const IID id = vpcom::GuidFromLiteral(bookleaf::kEventsId);
    return id;
}
}  // namespace

CFB2File::CFB2File() : points_(static_cast<IConnectionPointContainer*>(this))
{
    // The inner IUnknown forwards its queries to self, so this must be set before inner_ is handed
    // out.
    inner_.self = this;
    points_.Add(EventsId());
    points_.Add(PropertyNotifySinkId());
}

CFB2File::~CFB2File() = default;

const CLSID& CFB2File::ClassId()
{
    static const CLSID id = vpcom::GuidFromLiteral(bookleaf::kClassId);
    return id;
}

HRESULT CFB2File::CreateInstance(IUnknown* outer, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // An aggregating creator may ask only for IUnknown, since it needs the inner one to control
    // the object's lifetime.
    if (outer && riid != __uuidof(IUnknown))
        return CLASS_E_NOAGGREGATION;
    HRESULT hr = S_OK;
    ComPtr<CFB2File> instance = vpcom::MakeObject<CFB2File>(&hr);
    if (!instance)
        return hr;
    if (!outer)
        return instance->QueryInterface(riid, object);
    // The creator's reference is the inner one; the object delegates from now on.
    CFB2File* raw = instance.Get();
    // The order matters: while outer_ is still null, Reset() releases on this object and the added
    // reference remains for the creator. With outer_ set earlier, that release would reach the
    // outer object, which had never been counted up.
    raw->Base::AddRef();
    instance.Reset();
    raw->outer_ = outer;
    *object = static_cast<IUnknown*>(&raw->inner_);
    return S_OK;
}

HRESULT CFB2File::QueryInterface(REFIID riid, void** object)
{
    // Inside an aggregate the outer object answers, so that queries on any interface see one COM
    // identity.
    return outer_ ? outer_->QueryInterface(riid, object) : Base::QueryInterface(riid, object);
}

ULONG CFB2File::AddRef() { return outer_ ? outer_->AddRef() : Base::AddRef(); }

ULONG CFB2File::Release() { return outer_ ? outer_->Release() : Base::Release(); }

HRESULT CFB2File::InnerUnknown::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // Only this query yields the inner IUnknown; passing it on would hand out the object's own
    // interface instead.
    if (riid == __uuidof(IUnknown)) {
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    // Interfaces handed out count on the outer object, as every aggregated interface does.
    return self->Base::QueryInterface(riid, object);
}

const vpcom::DispatchTable<IFB2File>& CFB2File::DispatchEntries()
{
    static const vpcom::DispatchTable<IFB2File> table = {
        Method<&IQELOfficeFileTemplate::LoadFromFile>(DISPID_QELOFT_LOADFROMFILE, "LoadFromFile"),
        Method<&IQELOfficeFileTemplate::SaveToFile>(DISPID_QELOFT_SAVETOFILE, "SaveToFile"),
        Method<&IFB2File::SetAdditionalParam>(bookleaf::kDispSetAdditionalParam, "SetAdditionalParam"),
        Method<&IFB2File::GetAdditionalParam>(bookleaf::kDispGetAdditionalParam, "GetAdditionalParam"),
    };
    return table;
}

void* CFB2File::QueryExtraInterface(REFIID riid)
{
    // The cast goes through IFB2File to pick that base's template part. No reference is added in
    // this method.
    if (riid == __uuidof(IQELOfficeFileTemplate))
        return static_cast<IQELOfficeFileTemplate*>(static_cast<IFB2File*>(this));
    if (riid == __uuidof(IProvideClassInfo))
        return static_cast<IProvideClassInfo*>(static_cast<IProvideClassInfo2*>(this));
    return nullptr;
}

HRESULT CFB2File::LoadFromFile(BSTR sSrcFileName, BSTR sDstPath, BSTR sXMLOptions)
{
    try {
        FB2Converter::ImportResult result = FB2Converter::ImportFictionBook(
            vpcom::BStrToUtf8(sSrcFileName), vpcom::BStrToUtf8(sDstPath), vpcom::BStrToUtf8(sXMLOptions));
        // Stored whenever the import delivers it, whatever result code comes with it.
        if (result.metadata)
            metadata_ = vpcom::Utf8ToUtf16(*result.metadata);
        return result.result;
    } catch (const std::bad_alloc&) {
        // Exceptions end here, because COM callers expect an HRESULT.
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT CFB2File::SaveToFile(BSTR, BSTR, BSTR) { return S_OK; }

HRESULT CFB2File::SetAdditionalParam(BSTR, VARIANT) { return S_OK; }

HRESULT CFB2File::GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue)
{
    if (!ParamValue)
        return E_POINTER;
    // The name must match exactly, including case. For another name the call succeeds and leaves
    // ParamValue untouched.
    if (vpcom::BStrToU16(ParamName) != u"Metadata")
        return S_OK;
    // An out value: whatever the caller left in it is the caller's.
    BSTR copy = SysAllocStringLen(metadata_.data(), static_cast<UINT>(metadata_.size()));
    if (!copy)
        return E_OUTOFMEMORY;
    // Written only once the copy exists, so a failed allocation leaves the caller's value as it
    // was. The caller owns the string and frees it.
    ParamValue->vt = VT_BSTR;
    ParamValue->bstrVal = copy;
    return S_OK;
}

HRESULT CFB2File::EnumConnectionPoints(IEnumConnectionPoints** out) { return points_.EnumConnectionPoints(out); }

HRESULT CFB2File::FindConnectionPoint(REFIID riid, IConnectionPoint** point)
{
    return points_.FindConnectionPoint(riid, point);
}

HRESULT CFB2File::GetClassInfo(ITypeInfo** info)
{
    // The out pointer is cleared although the call fails, so the caller is not left with a stale
    // one.
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT CFB2File::GetGUID(DWORD kind, GUID* guid)
{
    if (!guid)
        return E_POINTER;
    // Only the default event interface can be asked for. Its id is also registered in the
    // constructor, so a client can pass it straight to FindConnectionPoint.
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) {
        *guid = GUID_NULL;
        return E_INVALIDARG;
    }
    *guid = EventsId();
    return S_OK;
}
