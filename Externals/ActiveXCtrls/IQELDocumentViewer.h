// The document viewer control: shows the pages of an XML single source.
#pragma once

#include "Externals/ActiveXCtrls/QELViewerDispIds.h"
#include "platform/com/Unknown.h"

struct IQELThumbnailsViewer;

inline constexpr CLSID CLSID_CQELDocumentViewer = {
    0x934FBEF6, 0xA4FB, 0x4C82, {0xA8, 0xC7, 0x7A, 0x18, 0x8A, 0xAA, 0xAA, 0xC2}};
inline constexpr const char* PROGID_CQELDocumentViewer = "QELGraphics.QELDocumentViewer";

// Dual interface. Properties carry the DISPIDs of QELViewerDispIds.h; methods 1 to 4.
struct IQELDocumentViewer : IDispatch {
    // Links the thumbnails viewer, so that the two follow each other.
    virtual HRESULT set_ThumbnailsViewer(IQELThumbnailsViewer* viewer) = 0;
    virtual HRESULT Init() = 0;
    // Argument order as called: vertical position before horizontal.
    virtual HRESULT SetSource(IUnknown* source, LONG viewMode, DOUBLE zoom, DOUBLE positionVer,
                              DOUBLE positionHor) = 0;
    virtual HRESULT CloseFile() = 0;
    virtual HRESULT get_ViewMode(LONG* mode) = 0;
    virtual HRESULT set_ViewMode(LONG mode) = 0;
    virtual HRESULT get_Zoom(DOUBLE* zoom) = 0;
    virtual HRESULT set_Zoom(DOUBLE zoom) = 0;
    virtual HRESULT get_PositionHor(DOUBLE* position) = 0;
    virtual HRESULT set_PositionHor(DOUBLE position) = 0;
    virtual HRESULT get_PositionVer(DOUBLE* position) = 0;
    virtual HRESULT set_PositionVer(DOUBLE position) = 0;
    virtual HRESULT get_DocumentExtent(DOUBLE* extent) = 0;
    virtual HRESULT get_CurrentPage(LONG* page) = 0;
    virtual HRESULT set_CurrentPage(LONG page) = 0;
    virtual HRESULT get_Source(IUnknown** source) = 0;
    virtual HRESULT set_Source(IUnknown* source) = 0;

protected:
    ~IQELDocumentViewer() = default;
};
VP_DECLARE_IID(IQELDocumentViewer, "{239D54EB-8A00-4314-B8B5-C8BCA9DC84FC}")

constexpr DISPID DISPID_QELDV_THUMBNAILSVIEWER = 1;
constexpr DISPID DISPID_QELDV_INIT = 2;
constexpr DISPID DISPID_QELDV_SETSOURCE = 3;
constexpr DISPID DISPID_QELDV_CLOSEFILE = 4;

// Events of the document viewer (DISPIDs 10 to 13 of QELViewerDispIds.h).
struct _IQELDocumentViewerEvents : IDispatch {
protected:
    ~_IQELDocumentViewerEvents() = default;
};
VP_DECLARE_IID(_IQELDocumentViewerEvents, "{9F707592-0C5A-4F59-A57A-D11F49FF5FDF}")
