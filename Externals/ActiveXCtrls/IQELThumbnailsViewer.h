// The thumbnails viewer control: shows the page thumbnails of an XML single source.
#pragma once

#include "Externals/ActiveXCtrls/IQELDocumentViewer.h"
#include "Externals/ActiveXCtrls/QELViewerDispIds.h"
#include "platform/com/Unknown.h"

inline constexpr CLSID CLSID_CQELThumbnailsViewer = {
    0xB9091727, 0x5FEA, 0x4F3E, {0xAA, 0xAF, 0x0C, 0x73, 0x24, 0x10, 0xF1, 0x61}};
inline constexpr const char* PROGID_CQELThumbnailsViewer = "QELGraphics.QELThumbnailsViewer";

// Dual interface. Properties carry the DISPIDs of QELViewerDispIds.h; methods 1 to 5.
struct IQELThumbnailsViewer : IDispatch {
    virtual HRESULT set_DocumentViewer(IQELDocumentViewer* viewer) = 0;
    virtual HRESULT Init() = 0;
    // Called with -1.0 three times: the control's own layout.
    virtual HRESULT SetSource(IUnknown* source, DOUBLE zoom, DOUBLE positionVer, DOUBLE positionHor) = 0;
    virtual HRESULT CloseFile() = 0;
    // The page (from 0) under a point of the control's client area; -1 where there is none.
    virtual HRESULT GetPagePointInside(LONG x, LONG y, LONG* page) = 0;
    virtual HRESULT get_PositionVer(DOUBLE* position) = 0;
    virtual HRESULT set_PositionVer(DOUBLE position) = 0;
    virtual HRESULT get_DocumentExtent(DOUBLE* extent) = 0;
    virtual HRESULT get_CurrentPage(LONG* page) = 0;
    virtual HRESULT set_CurrentPage(LONG page) = 0;
    virtual HRESULT get_Source(IUnknown** source) = 0;
    virtual HRESULT set_Source(IUnknown* source) = 0;

protected:
    ~IQELThumbnailsViewer() = default;
};
VP_DECLARE_IID(IQELThumbnailsViewer, "{4E2474FB-9C42-4691-B064-C01616C5B9FC}")

constexpr DISPID DISPID_QELTV_DOCUMENTVIEWER = 1;
constexpr DISPID DISPID_QELTV_INIT = 2;
constexpr DISPID DISPID_QELTV_SETSOURCE = 3;
constexpr DISPID DISPID_QELTV_CLOSEFILE = 4;
constexpr DISPID DISPID_QELTV_GETPAGEPOINTINSIDE = 5;

// Events of the thumbnails viewer (DISPIDs 10 to 13 of QELViewerDispIds.h).
struct _IQELThumbnailsViewerEvents : IDispatch {
protected:
    ~_IQELThumbnailsViewerEvents() = default;
};
VP_DECLARE_IID(_IQELThumbnailsViewerEvents, "{52FEA94B-26B2-4F2F-A5AF-F05461DB2D29}")
