// The thumbnails view: small pictures of the pages in rows, each with its number, the current
// one framed. A click on a thumbnail makes its page current here and in the linked page view.
#pragma once

#include "engine/viewers/PageView.h"

namespace engine::viewers {

class DocumentView;

class ThumbnailsView : public PageView {
public:
    explicit ThumbnailsView(PageCache& cache = PageCache::Instance(), QWidget* parent = nullptr);
    ~ThumbnailsView() override;

    void LinkDocumentView(DocumentView* view);

    // The page under a point of the widget, or -1.
    int PageAtPoint(QPoint point) const;
    // Marks the page shown in the page view as current and scrolls it into sight.
    void FollowPage(int page);
    // Follows the linked page view when it shows the same document.
    void FollowLinkedView();

protected:
    void LayOut(const std::vector<QSizeF>& pages, QSize viewport, PageLayout& layout) override;
    PageCache::Priority RenderPriority() const override { return PageCache::Thumbnail; }
    void PaintDecoration(QPainter& painter, int page) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace engine::viewers
