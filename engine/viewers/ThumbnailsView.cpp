/*
 * Shows pages as numbered thumbnails on top of PageView's scrolling and drawing, and keeps the
 * current page in step with a linked DocumentView. A left click makes the page current here, then
 * in the linked view; the Follow methods carry the page the other way. They never call the linked
 * view's setter, so following does not echo back.
 */
#include "engine/viewers/ThumbnailsView.h"

#include "engine/viewers/DocumentView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace engine::viewers {

class ThumbnailsView::Private {
public:
    // Becomes null by itself when the linked view is destroyed, so either widget may go first.
    QPointer<DocumentView> view;
};

ThumbnailsView::ThumbnailsView(PageCache& cache, QWidget* parent) : PageView(cache, parent), d(std::make_unique<Private>())
{
}

ThumbnailsView::~ThumbnailsView() = default;

void ThumbnailsView::LinkDocumentView(DocumentView* view) { d->view = view; }

int ThumbnailsView::PageAtPoint(QPoint point) const { return Layout().PageAt(ToContent(point)); }

void ThumbnailsView::FollowPage(int page)
{
    if (page < 0 || page >= PageCount()) return;
    EnsureVisible(page);
    MakeCurrent(page);
    update();
}

void ThumbnailsView::FollowLinkedView()
{
    if (!d->view || !d->view->Source() || !Source()) return;
    if (d->view->Source()->DocumentKey() == Source()->DocumentKey()) FollowPage(d->view->CurrentPage());
}

void ThumbnailsView::LayOut(const std::vector<QSizeF>& pages, QSize viewport, PageLayout& layout)
{
    layout.LayOutThumbnails(pages, viewport);
}

void ThumbnailsView::PaintDecoration(QPainter& painter, int page)
{
    const QRect cell = Layout().CellRect(page);
    // QRect::bottom() is the last row inside, hence the + 1: a cell on rows 0 to 119 with a label
    // height of 20 gets rows 100 to 119.
    const QRect label(cell.left(), cell.bottom() - PageLayout::kLabelHeight + 1, cell.width(), PageLayout::kLabelHeight);
    painter.setPen(Qt::white);
    painter.drawText(label, Qt::AlignCenter, QString::number(page + 1));
    if (page == CurrentPage()) {
        painter.setPen(QPen(QColor(0x33, 0x99, 0xFF), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(Layout().PageRect(page).adjusted(-3, -3, 2, 2));
    }
}

void ThumbnailsView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return PageView::mousePressEvent(event);
    setFocus();
    const int page = PageAtPoint(event->position().toPoint());
    if (page < 0) return;
    MakeCurrent(page);
    update();
    // Runs even for the page already current, which scrolls the linked view back to that page's
    // top.
    if (d->view) d->view->SetCurrentPage(page);
}

void ThumbnailsView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

}  // namespace engine::viewers
