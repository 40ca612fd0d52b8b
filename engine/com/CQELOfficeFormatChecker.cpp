/*
 * Runs the content sniffer on a path for COM callers and turns its answer into a format code and
 * an HRESULT.
 */
#include "engine/com/CQELOfficeFormatChecker.h"

#include "Externals/ActiveXCtrls/QELResultCodes.h"
#include "engine/FormatSniffer.h"

namespace engine {

const vpcom::DispatchTable<IQELOfficeFormatChecker>& CQELOfficeFormatChecker::DispatchEntries()
{
    static const vpcom::DispatchTable<IQELOfficeFormatChecker> table = {
        Method<&IQELOfficeFormatChecker::GetFileFormat>(DISPID_QELFMT_GETFILEFORMAT, "GetFileFormat"),
    };
    return table;
}

HRESULT CQELOfficeFormatChecker::GetFileFormat(BSTR path, LONG* format)
{
    if (!format) return E_POINTER;
    *format = 0;
    // The format was set to 0 above and is written again only on success, so both failure paths
    // leave 0.
    try {
        const SniffResult result = SniffFileFormat(vpcom::BStrToUtf8(path));
        if (!result.ok()) return E_DOCUMENT_FAILED;
        *format = result.format;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace engine
