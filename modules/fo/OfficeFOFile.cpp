/*
 * Adapts FoExporter to COM: strings are converted to UTF-8 on the way in and to BSTR on the way
 * out, and exceptions from the export become HRESULTs. The object holds one exporter, created with
 * it, so repeated calls share its stylesheet and last package. Loading is not implemented, and
 * additional parameters have no effect.
 */
#include "modules/fo/OfficeFOFile.h"

#include <new>

COfficeFOFile::COfficeFOFile()
    : exporter_(std::make_unique<flowsheet::FoExporter>()), points_(static_cast<IConnectionPointContainer*>(this)) {
    points_.Add(flowsheet::IID_IOfficeFOFileEvents());
}

const vpcom::DispatchTable<IOfficeFOFile>& COfficeFOFile::DispatchEntries() {
    // Built on the first call and shared by all objects of the class.
    static const vpcom::DispatchTable<IOfficeFOFile> table = {
        Method<&IOfficeFOFile::LoadFromFile>(DISPID_QELOFT_LOADFROMFILE, "LoadFromFile"),
        Method<&IOfficeFOFile::SaveToFile>(DISPID_QELOFT_SAVETOFILE, "SaveToFile"),
        Method<&IOfficeFOFile::SetAdditionalParam>(DISPID_OFFICEFO_SETADDITIONALPARAM, "SetAdditionalParam"),
        Method<&IOfficeFOFile::GetAdditionalParam>(DISPID_OFFICEFO_GETADDITIONALPARAM, "GetAdditionalParam"),
        Method<&IOfficeFOFile::GetFOXml>(DISPID_OFFICEFO_GETFOXML, "GetFOXml"),
    };
    return table;
}

// Answers for base interfaces of those the class lists: IQELOfficeFileTemplate under
// IOfficeFOFile, and IProvideClassInfo under IProvideClassInfo2. Null means that the interface is
// not one of these.
void* COfficeFOFile::QueryExtraInterface(REFIID riid) {
    if (riid == __uuidof(IQELOfficeFileTemplate))
        return static_cast<IQELOfficeFileTemplate*>(static_cast<IOfficeFOFile*>(this));
    if (riid == __uuidof(IProvideClassInfo)) return static_cast<IProvideClassInfo*>(this);
    return nullptr;
}

HRESULT COfficeFOFile::LoadFromFile(BSTR, BSTR, BSTR) { return E_NOTIMPL; }

// The third argument, the XML options, is ignored. Only the HRESULT gets out; the exporter's
// message is dropped.
HRESULT COfficeFOFile::SaveToFile(BSTR sDstFileName, BSTR sSrcPath, BSTR) {
    try {
        return exporter_->SaveToFile(vpcom::BStrToUtf8(sDstFileName), vpcom::BStrToUtf8(sSrcPath)).hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT COfficeFOFile::SetAdditionalParam(BSTR, VARIANT) { return S_OK; }

HRESULT COfficeFOFile::GetAdditionalParam(BSTR, VARIANT*) { return S_OK; }

HRESULT COfficeFOFile::GetFOXml(BSTR SrcFile, BSTR* FOXML) {
    if (!FOXML) return E_POINTER;
    try {
        const flowsheet::FoResult result = exporter_->GetFOXml(vpcom::BStrToUtf8(SrcFile));
        if (FAILED(result.hr)) return result.hr;
        // FOXML is assigned only after the allocation has succeeded, so a failed call leaves the
        // caller's pointer as it was.
        BSTR text = vpcom::AllocBStr(result.text);
        if (!text) return E_OUTOFMEMORY;
        *FOXML = text;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT COfficeFOFile::EnumConnectionPoints(IEnumConnectionPoints** out) { return points_.EnumConnectionPoints(out); }

HRESULT COfficeFOFile::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
    return points_.FindConnectionPoint(riid, point);
}

HRESULT COfficeFOFile::GetClassInfo(ITypeInfo** info) {
    // The out pointer is cleared although the call fails, so the caller is not left with a stale
    // pointer.
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT COfficeFOFile::GetGUID(DWORD kind, GUID* guid) {
    if (!guid) return E_POINTER;
    // Only the default source interface can be asked for; it is the same IID the constructor
    // registers as a connection point.
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    *guid = flowsheet::IID_IOfficeFOFileEvents();
    return S_OK;
}
