/*
 * Translates COM calls on the document viewer into calls on its DocumentView. Methods ask Usable
 * before they touch the view, and a value the view refuses comes back as E_INVALIDARG. A new
 * document arrives through SetSource, which set_Source also uses, and a null source closes the
 * file on either path.
 */
#include "engine/viewers/CQELDocumentViewer.h"

#include "engine/viewers/DocumentView.h"
#include "engine/viewers/EnginePageSource.h"
#include "engine/viewers/ThumbnailsView.h"

namespace engine::viewers {

const vpcom::DispatchTable<IQELDocumentViewer>& CQELDocumentViewer::DispatchEntries()
{
    using I = IQELDocumentViewer;
    // Built once, on the first call, and shared by all instances. A property that can be read and
    // written has two entries under one DISPID.
    static const vpcom::DispatchTable<I> table = {
        PropertyPut<&I::set_ThumbnailsViewer>(DISPID_QELDV_THUMBNAILSVIEWER, "ThumbnailsViewer"),
        Method<&I::Init>(DISPID_QELDV_INIT, "Init"),
        Method<&I::SetSource>(DISPID_QELDV_SETSOURCE, "SetSource"),
        Method<&I::CloseFile>(DISPID_QELDV_CLOSEFILE, "CloseFile"),
        PropertyGet<&I::get_ViewMode>(DISPID_QELDV_VIEWMODE, "ViewMode"),
        PropertyPut<&I::set_ViewMode>(DISPID_QELDV_VIEWMODE, "ViewMode"),
        PropertyGet<&I::get_Zoom>(DISPID_QELDV_ZOOM, "Zoom"),
        PropertyPut<&I::set_Zoom>(DISPID_QELDV_ZOOM, "Zoom"),
        PropertyGet<&I::get_PositionHor>(DISPID_QELDV_POSITIONHOR, "PositionHor"),
        PropertyPut<&I::set_PositionHor>(DISPID_QELDV_POSITIONHOR, "PositionHor"),
        PropertyGet<&I::get_PositionVer>(DISPID_QELDV_POSITIONVER, "PositionVer"),
        PropertyPut<&I::set_PositionVer>(DISPID_QELDV_POSITIONVER, "PositionVer"),
        PropertyGet<&I::get_DocumentExtent>(DISPID_QELDV_DOCUMENTEXTENT, "DocumentExtent"),
        PropertyGet<&I::get_CurrentPage>(DISPID_QELDV_CURRENTPAGE, "CurrentPage"),
        PropertyPut<&I::set_CurrentPage>(DISPID_QELDV_CURRENTPAGE, "CurrentPage"),
        PropertyGet<&I::get_Source>(DISPID_QELDV_SOURCE, "Source"),
        PropertyPut<&I::set_Source>(DISPID_QELDV_SOURCE, "Source"),
    };
    return table;
}

CQELDocumentViewer::CQELDocumentViewer() : ViewerControl(__uuidof(_IQELDocumentViewerEvents))
{
}

HRESULT CQELDocumentViewer::set_ThumbnailsViewer(IQELThumbnailsViewer* viewer)
{
    if (HRESULT hr = Usable(); FAILED(hr)) return hr;
    // The next line refuses a given viewer that has no ThumbnailsView behind it; a null viewer
    // passes, so that linking null ends the link.
    auto* thumbnails = dynamic_cast<ThumbnailsView*>(ViewerWidget(viewer));
    if (viewer && !thumbnails) return E_INVALIDARG;
    view_->LinkThumbnails(thumbnails);
    return S_OK;
}

HRESULT CQELDocumentViewer::SetSource(IUnknown* source, LONG viewMode, DOUBLE zoom, DOUBLE positionVer,
                                      DOUBLE positionHor)
{
    if (HRESULT hr = Usable(); FAILED(hr)) return hr;
    if (!source) return CloseFile();
    // Asked before anything changes: an object that offers no pages leaves the mode, the zoom and
    // the shown document as they were.
    auto pages = PageSourceFromUnknown(source);
    if (!pages) return E_NOINTERFACE;
    // An unknown mode or a zoom that is no factor leaves the current one.
    view_->PrepareView(viewMode, zoom);
    source_ = source;
    view_->ShowSource(std::move(pages), positionVer, positionHor);
    return S_OK;
}

HRESULT CQELDocumentViewer::get_ViewMode(LONG* mode)
{
    // Checked before Usable, so a null pointer gives E_POINTER whatever the state of the control.
    if (!mode) return E_POINTER;
    if (HRESULT hr = Usable(); FAILED(hr)) return hr;
    *mode = view_->ViewMode();
    return S_OK;
}

HRESULT CQELDocumentViewer::set_ViewMode(LONG mode)
{
    if (HRESULT hr = Usable(); FAILED(hr)) return hr;
    return view_->SetViewMode(mode) ? S_OK : E_INVALIDARG;
}

HRESULT CQELDocumentViewer::get_Zoom(DOUBLE* zoom)
{
    if (!zoom) return E_POINTER;
    if (HRESULT hr = Usable(); FAILED(hr)) return hr;
    *zoom = view_->Zoom();
    return S_OK;
}

HRESULT CQELDocumentViewer::set_Zoom(DOUBLE zoom)
{
    if (HRESULT hr = Usable(); FAILED(hr)) return hr;
    // The factor is stored in every mode but shows only in the Zoom mode: after set_Zoom(2.0)
    // under FitWidth, get_Zoom still answers the fitted zoom.
    return view_->SetZoom(zoom) ? S_OK : E_INVALIDARG;
}

HRESULT CQELDocumentViewer::get_PositionHor(DOUBLE* position)
{
    if (!position) return E_POINTER;
    if (HRESULT hr = Usable(); FAILED(hr)) return hr;
    *position = view_->PositionHor();
    return S_OK;
}

HRESULT CQELDocumentViewer::set_PositionHor(DOUBLE position)
{
    if (HRESULT hr = Usable(); FAILED(hr)) return hr;
    view_->SetPositionHor(position);
    return S_OK;
}

HRESULT CQELDocumentViewer::set_CurrentPage(LONG page)
{
    if (HRESULT hr = Usable(); FAILED(hr)) return hr;
    // Pages count from 0: of 10 pages, 0 to 9 are accepted and 10 is refused; without pages every
    // number is refused.
    if (page < 0 || page >= view_->PageCount()) return E_INVALIDARG;
    view_->SetCurrentPage(page);
    return S_OK;
}

HRESULT CQELDocumentViewer::set_Source(IUnknown* source)
{
    if (!source) return CloseFile();
    if (HRESULT hr = Usable(); FAILED(hr)) return hr;
    // Zoom() is the zoom in effect, so SetSource stores a fitted factor as the explicit one: with
    // FitWidth at 0.8, a later switch to the Zoom mode starts from 0.8.
    return SetSource(source, view_->ViewMode(), view_->Zoom(), 0.0, 0.0);
}

}  // namespace engine::viewers
