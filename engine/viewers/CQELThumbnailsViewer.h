// The thumbnails viewer control: a ThumbnailsView behind IQELThumbnailsViewer, its events
// raised on the UI thread to the sinks of _IQELThumbnailsViewerEvents.
#pragma once

#include "Externals/ActiveXCtrls/IQELThumbnailsViewer.h"
#include "engine/viewers/ViewerWindow.h"
#include "platform/com/ComObject.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchImpl.h"

#include <QPointer>

namespace engine::viewers {

class ThumbnailsView;

class CQELThumbnailsViewer
    : public vpcom::ComObject<CQELThumbnailsViewer, vpcom::DispatchImpl<CQELThumbnailsViewer, IQELThumbnailsViewer>,
                              IConnectionPointContainer, IViewerWindow> {
public:
    static const CLSID& ClassId() { return CLSID_CQELThumbnailsViewer; }
    static const vpcom::DispatchTable<IQELThumbnailsViewer>& DispatchEntries();

    CQELThumbnailsViewer();
    ~CQELThumbnailsViewer() override;
    HRESULT FinalConstruct();  // makes the widget: E_UNEXPECTED off the UI thread

    // IQELThumbnailsViewer
    HRESULT set_DocumentViewer(IQELDocumentViewer* viewer) override;
    HRESULT Init() override;
    // The zoom and positions are -1 for the control's own layout; positions 0 to 1 are used.
    HRESULT SetSource(IUnknown* source, DOUBLE zoom, DOUBLE positionVer, DOUBLE positionHor) override;
    HRESULT CloseFile() override;
    HRESULT GetPagePointInside(LONG x, LONG y, LONG* page) override;
    HRESULT get_PositionVer(DOUBLE* position) override;
    HRESULT set_PositionVer(DOUBLE position) override;
    HRESULT get_DocumentExtent(DOUBLE* extent) override;
    HRESULT get_CurrentPage(LONG* page) override;
    HRESULT set_CurrentPage(LONG page) override;
    HRESULT get_Source(IUnknown** source) override;
    HRESULT set_Source(IUnknown* source) override;

    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override { return points_.EnumConnectionPoints(out); }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override
    {
        return points_.FindConnectionPoint(riid, point);
    }

    // IViewerWindow
    QWidget* Widget() override;

private:
    HRESULT Usable() const;

    vpcom::ConnectionPoints points_;
    vpcom::ConnectionPoint* events_;
    QPointer<ThumbnailsView> view_;
    ComPtr<IUnknown> source_;
};

}  // namespace engine::viewers
