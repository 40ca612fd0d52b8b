// COfficeFOFile: the creatable object of the FO export module, a thin shell over FoExporter.
#pragma once

#include "modules/fo/FoExporter.h"
#include "modules/fo/IOfficeFOFile.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchImpl.h"

#include <memory>

class COfficeFOFile : public vpcom::ComObject<COfficeFOFile, vpcom::DispatchImpl<COfficeFOFile, IOfficeFOFile>,
                                              IConnectionPointContainer, IProvideClassInfo2> {
public:
    COfficeFOFile();
    static const CLSID& ClassId() { return flowsheet::CLSID_OfficeFOFile(); }
    static const vpcom::DispatchTable<IOfficeFOFile>& DispatchEntries();

    // IQELOfficeFileTemplate
    HRESULT LoadFromFile(BSTR sSrcFileName, BSTR sDstPath, BSTR sXMLOptions) override;
    HRESULT SaveToFile(BSTR sDstFileName, BSTR sSrcPath, BSTR sXMLOptions) override;
    // IOfficeFOFile
    HRESULT SetAdditionalParam(BSTR ParamName, VARIANT ParamValue) override;
    HRESULT GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue) override;
    HRESULT GetFOXml(BSTR SrcFile, BSTR* FOXML) override;
    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;
    // IProvideClassInfo2: no type library here; the default source is known.
    HRESULT GetClassInfo(ITypeInfo** info) override;
    HRESULT GetGUID(DWORD kind, GUID* guid) override;

protected:
    void* QueryExtraInterface(REFIID riid) override;

private:
    // Loads the stylesheet once; an object whose stylesheet failed answers E_FAIL.
    std::unique_ptr<flowsheet::FoExporter> exporter_;
    vpcom::ConnectionPoints points_;
};
