// CFB2File: the creatable object of Bookleaf. LoadFromFile imports an FB2 book into an
// unpacked DOCX folder; the metadata text of the last import is kept for GetAdditionalParam.
// It offers connection points for its events and property notifications but fires none.
// It may be aggregated: created with an outer object, its interfaces delegate IUnknown to the
// outer one and the creator holds its inner, non-delegating IUnknown.
#pragma once

#include "modules/fb2/IFB2File.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchImpl.h"

#include <string>

class CFB2File : public vpcom::ComObject<CFB2File, vpcom::DispatchImpl<CFB2File, IFB2File>,
                                         IConnectionPointContainer, IProvideClassInfo2> {
    using Base = vpcom::ComObject<CFB2File, vpcom::DispatchImpl<CFB2File, IFB2File>, IConnectionPointContainer,
                                  IProvideClassInfo2>;

public:
    CFB2File();
    ~CFB2File() override;

    static const CLSID& ClassId();
    // The class object: like the runtime's, but it also creates aggregated objects.
    static HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object);

    // IUnknown: delegates to the outer object when aggregated.
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    static const vpcom::DispatchTable<IFB2File>& DispatchEntries();

    // IQELOfficeFileTemplate
    HRESULT LoadFromFile(BSTR sSrcFileName, BSTR sDstPath, BSTR sXMLOptions) override;
    HRESULT SaveToFile(BSTR sDstFileName, BSTR sSrcPath, BSTR sXMLOptions) override;
    // IFB2File
    HRESULT SetAdditionalParam(BSTR ParamName, VARIANT ParamValue) override;
    HRESULT GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue) override;
    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;
    // IProvideClassInfo2: no type library exists here; the default source is answered.
    HRESULT GetClassInfo(ITypeInfo** info) override;
    HRESULT GetGUID(DWORD kind, GUID* guid) override;

protected:
    void* QueryExtraInterface(REFIID riid) override;

private:
    // The non-delegating IUnknown handed to an aggregating outer object.
    struct InnerUnknown : IUnknown {
        CFB2File* self = nullptr;
        HRESULT QueryInterface(REFIID riid, void** object) override;
        ULONG AddRef() override { return self->Base::AddRef(); }
        ULONG Release() override { return self->Base::Release(); }
    };

    IUnknown* outer_ = nullptr;  // not referenced: the outer object owns this one
    InnerUnknown inner_;
    std::u16string metadata_;
    vpcom::ConnectionPoints points_;
};
