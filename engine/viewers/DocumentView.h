// The page view: the pages one below the other, fitted to the page, to the width, or at an
// explicit zoom. Linked to a thumbnails view, it shows which page is current there.
#pragma once

#include "engine/viewers/PageView.h"

namespace engine::viewers {

class ThumbnailsView;

class DocumentView : public PageView {
public:
    explicit DocumentView(PageCache& cache = PageCache::Instance(), QWidget* parent = nullptr);
    ~DocumentView() override;

    void LinkThumbnails(ThumbnailsView* thumbnails);

    // PageLayout::FitPage, FitWidth or Zoom; false for anything else.
    bool SetViewMode(int mode);
    int ViewMode() const;
    // The zoom used in the Zoom mode (1.0 = 100 %); false when not a positive number.
    bool SetZoom(double zoom);
    // The zoom in effect, whatever the mode.
    double Zoom() const;
    // Takes a mode and a zoom for the next document without laying out the current one;
    // values that SetViewMode or SetZoom refuse are left out.
    void PrepareView(int mode, double zoom);

protected:
    void LayOut(const std::vector<QSizeF>& pages, QSize viewport, PageLayout& layout) override;
    void CurrentPageChanged(int page) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace engine::viewers
