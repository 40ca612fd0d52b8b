// The Bookleaf class and its interface: the format-module interface plus the additional
// parameters ("Metadata" after an import).
#pragma once

#include "Externals/ActiveXCtrls/IQELOfficeFileTemplate.h"

namespace bookleaf {
constexpr DISPID kDispSetAdditionalParam = 10;
constexpr DISPID kDispGetAdditionalParam = 20;
constexpr const char* kProgId = "Bookleaf.FB2File.1";
constexpr const char* kVersionIndependentProgId = "Bookleaf.FB2File";
constexpr const char* kClassId = "{4972B4CE-847E-4425-8D98-47549F59CD4F}";
constexpr const char* kLibraryId = "{D6CDE637-80ED-44F6-A03C-2A60CD5DAF09}";
constexpr const char* kEventsId = "{1B5DE88E-5ADA-4B40-A28D-64839E6E135F}";  // _IFB2FileEvents
}  // namespace bookleaf

struct IFB2File : IQELOfficeFileTemplate {
    virtual HRESULT SetAdditionalParam(BSTR ParamName, VARIANT ParamValue) = 0;
    // "Metadata" gives the metadata text of the last import as a BSTR; other names leave
    // ParamValue as it is.
    virtual HRESULT GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue) = 0;

protected:
    ~IFB2File() = default;
};
VP_DECLARE_IID(IFB2File, "{2B2D5599-AB8E-4576-A12A-685991977712}")
