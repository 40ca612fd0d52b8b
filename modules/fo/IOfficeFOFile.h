// The interface of the FO export module: the format-module interface plus the FO text as a
// string. Dual; slots after the inherited ones stand in the order of the type library.
#pragma once

#include "Externals/ActiveXCtrls/IQELOfficeFileTemplate.h"

constexpr DISPID DISPID_OFFICEFO_SETADDITIONALPARAM = 2000;
constexpr DISPID DISPID_OFFICEFO_GETADDITIONALPARAM = 2002;
constexpr DISPID DISPID_OFFICEFO_GETFOXML = 3001;

struct IOfficeFOFile : IQELOfficeFileTemplate {
    // Accepted and ignored.
    virtual HRESULT SetAdditionalParam(BSTR ParamName, VARIANT ParamValue) = 0;
    // Leaves ParamValue as it is.
    virtual HRESULT GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue) = 0;
    // The FO text of the unpacked DOCX folder SrcFile; the caller frees the string.
    virtual HRESULT GetFOXml(BSTR SrcFile, BSTR* FOXML) = 0;

protected:
    ~IOfficeFOFile() = default;
};
VP_DECLARE_IID(IOfficeFOFile, "{534AD799-3396-4ADD-9E7E-7110F23D9640}")

namespace flowsheet {
inline const CLSID& CLSID_OfficeFOFile()
{
    static const CLSID id = vpcom::GuidFromLiteral("{4DFE8172-D6B0-40F7-BCFF-91D88C3A4C9E}");
    return id;
}
// The events interface the class names as its source; it has no methods and is never fired.
inline const IID& IID_IOfficeFOFileEvents()
{
    static const IID id = vpcom::GuidFromLiteral("{056E0424-5EBD-4DF1-89F8-717CE12832E1}");
    return id;
}
inline const GUID& LIBID_Flowsheet()
{
    static const GUID id = vpcom::GuidFromLiteral("{602FB882-A67F-4CF7-A4C4-3599FE719EF8}");
    return id;
}
constexpr const char* kOfficeFOFileProgId = "Flowsheet.OfficeFOFile.1";
constexpr const char* kOfficeFOFileVersionIndependentProgId = "Flowsheet.OfficeFOFile";
}  // namespace flowsheet
