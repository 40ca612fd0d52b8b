// The document viewer control: a DocumentView behind IQELDocumentViewer, its events raised on
// the UI thread to the sinks of _IQELDocumentViewerEvents.
#pragma once

#include "Externals/ActiveXCtrls/IQELDocumentViewer.h"
#include "Externals/ActiveXCtrls/IQELThumbnailsViewer.h"
#include "engine/viewers/ViewerWindow.h"
#include "platform/com/ComObject.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchImpl.h"

#include <QPointer>

namespace engine::viewers {

class DocumentView;

class CQELDocumentViewer
    : public vpcom::ComObject<CQELDocumentViewer, vpcom::DispatchImpl<CQELDocumentViewer, IQELDocumentViewer>,
                              IConnectionPointContainer, IViewerWindow> {
public:
    static const CLSID& ClassId() { return CLSID_CQELDocumentViewer; }
    static const vpcom::DispatchTable<IQELDocumentViewer>& DispatchEntries();

    CQELDocumentViewer();
    ~CQELDocumentViewer() override;
    HRESULT FinalConstruct();  // makes the widget: E_UNEXPECTED off the UI thread

    // IQELDocumentViewer
    HRESULT set_ThumbnailsViewer(IQELThumbnailsViewer* viewer) override;
    HRESULT Init() override;
    HRESULT SetSource(IUnknown* source, LONG viewMode, DOUBLE zoom, DOUBLE positionVer, DOUBLE positionHor) override;
    HRESULT CloseFile() override;
    HRESULT get_ViewMode(LONG* mode) override;
    HRESULT set_ViewMode(LONG mode) override;
    HRESULT get_Zoom(DOUBLE* zoom) override;
    HRESULT set_Zoom(DOUBLE zoom) override;
    HRESULT get_PositionHor(DOUBLE* position) override;
    HRESULT set_PositionHor(DOUBLE position) override;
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
    QPointer<DocumentView> view_;
    ComPtr<IUnknown> source_;
};

}  // namespace engine::viewers
