/*
 * Translates COM calls on the thumbnails viewer into calls on its ThumbnailsView. A new document
 * arrives through SetSource, after which the thumbnails catch up with the linked page view;
 * set_DocumentViewer makes that link from the widget behind the other control.
 */
#include "engine/viewers/CQELThumbnailsViewer.h"

#include "engine/viewers/DocumentView.h"
#include "engine/viewers/EnginePageSource.h"
#include "engine/viewers/ThumbnailsView.h"

namespace engine::viewers {

const vpcom::DispatchTable<IQELThumbnailsViewer>& CQELThumbnailsViewer::DispatchEntries()
{
    using I = IQELThumbnailsViewer;
    // The properties shared with the document viewer use its DISPID_QELDV_ numbers, so a caller by
    // number reaches the same property on either control.
    static const vpcom::DispatchTable<I> table = {
        PropertyPut<&I::set_DocumentViewer>(DISPID_QELTV_DOCUMENTVIEWER, "DocumentViewer"),
        Method<&I::Init>(DISPID_QELTV_INIT, "Init"),
        Method<&I::SetSource>(DISPID_QELTV_SETSOURCE, "SetSource"),
        Method<&I::CloseFile>(DISPID_QELTV_CLOSEFILE, "CloseFile"),
        Method<&I::GetPagePointInside>(DISPID_QELTV_GETPAGEPOINTINSIDE, "GetPagePointInside"),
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

CQELThumbnailsViewer::CQELThumbnailsViewer() : ViewerControl(__uuidof(_IQELThumbnailsViewerEvents))
{
}

HRESULT CQELThumbnailsViewer::set_DocumentViewer(IQELDocumentViewer* viewer)
{
    if (HRESULT hr = Usable(); FAILED(hr)) return hr;
    auto* document = dynamic_cast<DocumentView*>(ViewerWidget(viewer));
    // Only a given viewer without a DocumentView behind it is refused; null passes and ends the
    // link.
    if (viewer && !document) return E_INVALIDARG;
    view_->LinkDocumentView(document);
    return S_OK;
}

HRESULT CQELThumbnailsViewer::SetSource(IUnknown* source, DOUBLE zoom, DOUBLE positionVer, DOUBLE positionHor)
{
    if (HRESULT hr = Usable(); FAILED(hr)) return hr;
    if (!source) return CloseFile();
    auto pages = PageSourceFromUnknown(source);
    if (!pages) return E_NOINTERFACE;
    // Set only once the object has proved to offer pages, so a refused one leaves the old source
    // in place.
    source_ = source;
    // The thumbnails keep their own size; -1 (or anything outside 0 to 1) starts at the top.
    const bool given = positionVer >= 0 && positionVer <= 1;
    // A positionVer of 0.4 is used as it is; 1.5 becomes 0.0, and so does NaN, which fails both
    // comparisons.
    view_->ShowSource(std::move(pages), given ? positionVer : 0.0, 0.0);
    view_->FollowLinkedView();  // the page view may have been given the document first
    return S_OK;
}

HRESULT CQELThumbnailsViewer::GetPagePointInside(LONG x, LONG y, LONG* page)
{
    if (!page) return E_POINTER;
    if (HRESULT hr = Usable(); FAILED(hr)) return hr;
    *page = view_->PageAtPoint(QPoint(x, y));
    return S_OK;
}

HRESULT CQELThumbnailsViewer::set_CurrentPage(LONG page)
{
    if (HRESULT hr = Usable(); FAILED(hr)) return hr;
    if (page < 0 || page >= view_->PageCount()) return E_INVALIDARG;
    // The linked DocumentView makes the same call when its current page changes, so both ways lead
    // to the same result.
    view_->FollowPage(page);
    return S_OK;
}

HRESULT CQELThumbnailsViewer::set_Source(IUnknown* source)
{
    if (!source) return CloseFile();
    // No Usable check is needed before this call, since SetSource makes it first.
    return SetSource(source, -1.0, -1.0, -1.0);
}

}  // namespace engine::viewers
