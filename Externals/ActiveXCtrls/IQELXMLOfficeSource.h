// The XML single source: one document of the files cache, drawn by the viewers and printed.
#pragma once

#include "Externals/ActiveXCtrls/IQELOfficeFilesCache.h"
#include "Externals/ActiveXCtrls/QELResultCodes.h"
#include "platform/com/BStr.h"
#include "platform/com/Unknown.h"

inline constexpr CLSID CLSID_CQELXMLSingleOfficeSource = {
    0x39257F30, 0xA9F3, 0x11DF, {0x94, 0xE2, 0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66}};
inline constexpr const char* PROGID_CQELXMLSingleOfficeSource =
    "QELOfficeUniversalConverter.QELXMLSingleOfficeSource";

// Dual interface; DISPIDs follow the slot order from 1.
struct IQELXMLOfficeSource : IDispatch {
    virtual HRESULT set_OfficeFilesCache(IQELOfficeFilesCache* cache) = 0;
    // xml: <SingleSource><Source id="N" /></SingleSource>; S_OK when document N is in the cache.
    virtual HRESULT Open(BSTR xml) = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT GetPageCount(LONG* count) = 0;
    // A watermark XML, or an empty text for none.
    virtual HRESULT set_Watermark(BSTR xml) = 0;
    // Draws page (from 0; -1 only tests the fit) on the printer whose drawing handle the
    // printing layer gives; settings is the print settings XML. S_OK when drawn,
    // E_PRINT_OUT_OF_AREA when the page does not fit the printable area in that mode.
    virtual HRESULT PrintPage(LONG page, HANDLE* deviceContext, BSTR settings) = 0;

protected:
    ~IQELXMLOfficeSource() = default;
};
VP_DECLARE_IID(IQELXMLOfficeSource, "{074B59D0-A9F3-11DF-94E2-0800200C9A66}")

constexpr DISPID DISPID_QELXS_OFFICEFILESCACHE = 1;
constexpr DISPID DISPID_QELXS_OPEN = 2;
constexpr DISPID DISPID_QELXS_CLOSE = 3;
constexpr DISPID DISPID_QELXS_GETPAGECOUNT = 4;
constexpr DISPID DISPID_QELXS_WATERMARK = 5;
constexpr DISPID DISPID_QELXS_PRINTPAGE = 6;
