// The thumbnails viewer control: a ThumbnailsView behind IQELThumbnailsViewer, its events
// raised on the UI thread to the sinks of _IQELThumbnailsViewerEvents.
#pragma once

#include "Externals/ActiveXCtrls/IQELThumbnailsViewer.h"
#include "engine/viewers/ThumbnailsView.h"
#include "engine/viewers/ViewerControl.h"

namespace engine::viewers {

class CQELThumbnailsViewer : public ViewerControl<CQELThumbnailsViewer, IQELThumbnailsViewer, ThumbnailsView> {
public:
    static const CLSID& ClassId() { return CLSID_CQELThumbnailsViewer; }
    static const vpcom::DispatchTable<IQELThumbnailsViewer>& DispatchEntries();

    CQELThumbnailsViewer();

    // IQELThumbnailsViewer
    HRESULT set_DocumentViewer(IQELDocumentViewer* viewer) override;
    // The zoom and positions are -1 for the control's own layout; positions 0 to 1 are used.
    HRESULT SetSource(IUnknown* source, DOUBLE zoom, DOUBLE positionVer, DOUBLE positionHor) override;
    HRESULT GetPagePointInside(LONG x, LONG y, LONG* page) override;
    HRESULT set_CurrentPage(LONG page) override;
    HRESULT set_Source(IUnknown* source) override;
};

}  // namespace engine::viewers
