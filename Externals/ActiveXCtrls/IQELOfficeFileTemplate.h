// The format-module interface: what the conversion components call on a module that imports a
// document into an unpacked DOCX folder (LoadFromFile) or exports one from it (SaveToFile).
// Dual interface; slots after IDispatch stand in the order of the type library.
#pragma once

#include "platform/com/BStr.h"
#include "platform/com/Unknown.h"

// DISPIDs of the dual interface.
constexpr DISPID DISPID_QELOFT_LOADFROMFILE = 1;
constexpr DISPID DISPID_QELOFT_SAVETOFILE = 2;

struct IQELOfficeFileTemplate : IDispatch {
    // Imports sSrcFileName into the folder sDstPath; sXMLOptions is an options XML text.
    virtual HRESULT LoadFromFile(BSTR sSrcFileName, BSTR sDstPath, BSTR sXMLOptions) = 0;
    // Exports the folder sSrcPath into the file sDstFileName.
    virtual HRESULT SaveToFile(BSTR sDstFileName, BSTR sSrcPath, BSTR sXMLOptions) = 0;

protected:
    ~IQELOfficeFileTemplate() = default;
};
VP_DECLARE_IID(IQELOfficeFileTemplate, "{3FC4EC15-9467-4D66-AD6A-A0C0BAEDD3CD}")

// Event dispinterfaces of the format modules (declared by both; neither fires them).
// _IQELOfficeFileTemplateEvents: DISPID 1 OnProgress(long nID, long nPercent).
// _IQELOfficeFileTemplateEvents2: DISPID 2 OnProgressEx(long nID, long nPercent, short* Cancel).
constexpr DISPID DISPID_QELOFT_ONPROGRESS = 1;
constexpr DISPID DISPID_QELOFT_ONPROGRESSEX = 2;

namespace qeloffice {
inline const IID& IID_IQELOfficeFileTemplateEvents()
{
    static const IID id = vpcom::GuidFromLiteral("{0171E41A-57D7-489D-816A-14FC9813CCE1}");
    return id;
}
inline const IID& IID_IQELOfficeFileTemplateEvents2()
{
    static const IID id = vpcom::GuidFromLiteral("{9764153E-DAEB-40DD-94D4-A2C39218AF64}");
    return id;
}
}  // namespace qeloffice
