/*
 * Holds the mode and zoom of the page view and hands them to PageLayout when the base class asks
 * for a layout. The setters store a value and lay out again where it shows, while PrepareView only
 * stores. A change of the current page is passed on to the linked thumbnails.
 */
#include "engine/viewers/DocumentView.h"

#include "engine/viewers/ThumbnailsView.h"

#include <QPointer>

#include <cmath>

namespace engine::viewers {

class DocumentView::Private {
public:
    int mode = PageLayout::FitWidth;
    double zoom = 1.0;
    // Becomes null by itself when the thumbnails widget is destroyed, so CurrentPageChanged never
    // calls a dead one.
    QPointer<ThumbnailsView> thumbnails;
};

DocumentView::DocumentView(PageCache& cache, QWidget* parent) : PageView(cache, parent), d(std::make_unique<Private>())
{
}

DocumentView::~DocumentView() = default;

void DocumentView::LinkThumbnails(ThumbnailsView* thumbnails) { d->thumbnails = thumbnails; }

bool DocumentView::SetViewMode(int mode)
{
    if (mode != PageLayout::FitPage && mode != PageLayout::FitWidth && mode != PageLayout::Zoom) return false;
    d->mode = mode;
    Relayout();
    return true;
}

int DocumentView::ViewMode() const { return d->mode; }

bool DocumentView::SetZoom(double zoom)
{
    if (!std::isfinite(zoom) || zoom <= 0) return false;
    d->zoom = zoom;
    // The fit modes do not show this factor, so it waits for the Zoom mode.
    if (d->mode == PageLayout::Zoom) Relayout();
    return true;
}

double DocumentView::Zoom() const { return Layout().EffectiveZoom(); }

void DocumentView::PrepareView(int mode, double zoom)
{
    if (mode == PageLayout::FitPage || mode == PageLayout::FitWidth || mode == PageLayout::Zoom) d->mode = mode;
    if (std::isfinite(zoom) && zoom > 0) d->zoom = zoom;
}

void DocumentView::LayOut(const std::vector<QSizeF>& pages, QSize viewport, PageLayout& layout)
{
    layout.LayOutPages(pages, d->mode, d->zoom, viewport);
}

void DocumentView::CurrentPageChanged(int page)
{
    if (d->thumbnails) d->thumbnails->FollowPage(page);
}

}  // namespace engine::viewers
