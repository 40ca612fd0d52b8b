// The document viewer control: a DocumentView behind IQELDocumentViewer, its events raised on
// the UI thread to the sinks of _IQELDocumentViewerEvents.
#pragma once

#include "Externals/ActiveXCtrls/IQELDocumentViewer.h"
#include "Externals/ActiveXCtrls/IQELThumbnailsViewer.h"
#include "engine/viewers/DocumentView.h"
#include "engine/viewers/ViewerControl.h"

namespace engine::viewers {

// The base takes this class, its interface and its widget type as template arguments, and supplies
// the interface methods not declared here, such as Init and CloseFile.
class CQELDocumentViewer : public ViewerControl<CQELDocumentViewer, IQELDocumentViewer, DocumentView> {
public:
    static const CLSID& ClassId() { return CLSID_CQELDocumentViewer; }
    static const vpcom::DispatchTable<IQELDocumentViewer>& DispatchEntries();

    CQELDocumentViewer();

    // IQELDocumentViewer
    HRESULT set_ThumbnailsViewer(IQELThumbnailsViewer* viewer) override;
    // A mode or zoom that cannot be used is passed over here, while set_ViewMode and set_Zoom
    // refuse it with E_INVALIDARG.
    HRESULT SetSource(IUnknown* source, LONG viewMode, DOUBLE zoom, DOUBLE positionVer, DOUBLE positionHor) override;
    HRESULT get_ViewMode(LONG* mode) override;
    HRESULT set_ViewMode(LONG mode) override;
    HRESULT get_Zoom(DOUBLE* zoom) override;
    HRESULT set_Zoom(DOUBLE zoom) override;
    HRESULT get_PositionHor(DOUBLE* position) override;
    HRESULT set_PositionHor(DOUBLE position) override;
    HRESULT set_CurrentPage(LONG page) override;
    // Keeps the mode and the zoom in effect, and starts at position 0 in both directions.
    HRESULT set_Source(IUnknown* source) override;
};

}  // namespace engine::viewers
