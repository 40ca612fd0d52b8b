/*
 * Makes either viewer control through one template and hands it out as the requested interface,
 * leaving the caller's pointer null when construction fails.
 */
#include "engine/viewers/ViewerFactory.h"

#include "Externals/ActiveXCtrls/IViewerWindow.h"
#include "engine/viewers/CQELDocumentViewer.h"
#include "engine/viewers/CQELThumbnailsViewer.h"

namespace engine::viewers {

namespace {

template <typename Class, typename Interface>
HRESULT Create(Interface** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    HRESULT hr = S_OK;
    ComPtr<Class> object = vpcom::MakeObject<Class>(&hr);
    if (!object) return hr;
    // The caller's reference comes from QueryInterface; the local ComPtr drops its own on return.
    return object->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(out));
}

}  // namespace

HRESULT CreateDocumentViewer(IQELDocumentViewer** viewer)
{
    return Create<CQELDocumentViewer>(viewer);
}

HRESULT CreateThumbnailsViewer(IQELThumbnailsViewer** viewer)
{
    return Create<CQELThumbnailsViewer>(viewer);
}

}  // namespace engine::viewers
