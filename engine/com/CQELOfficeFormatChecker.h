// The format checker component: the format code of a file, told by its content.
#pragma once

#include "Externals/ActiveXCtrls/IQELOfficeFormatChecker.h"
#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"

namespace engine {

class CQELOfficeFormatChecker
    : public vpcom::ComObject<CQELOfficeFormatChecker, vpcom::DispatchImpl<CQELOfficeFormatChecker, IQELOfficeFormatChecker>> {
public:
    static const CLSID& ClassId() { return CLSID_CQELOfficeFormatChecker; }
    static const vpcom::DispatchTable<IQELOfficeFormatChecker>& DispatchEntries();

    // E_DOCUMENT_FAILED for a file that is no document we read.
    HRESULT GetFileFormat(BSTR path, LONG* format) override;
};

}  // namespace engine
