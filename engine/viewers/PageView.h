// The part the two viewer widgets share: a plain widget that scrolls over the laid-out pages
// of a page source (no scroll bars of its own: the host keeps its own in step through the
// events), draws each page from the page cache (a placeholder until its picture is made) with
// the source's watermark, follows the source while it is parsed, and reports size, position,
// page and page-count changes.
#pragma once

#include "engine/viewers/PageCache.h"
#include "engine/viewers/PageLayout.h"
#include "engine/viewers/PageSource.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace engine::viewers {

class PageView : public QWidget {
public:
    // Sizes in thousands of pixels, positions 0 to 1 of what scrolls, pages from 0.
    struct Events {
        std::function<void(double width, double height, double positionHor, double positionVer)> sizeChanged;
        std::function<void(double positionHor, double positionVer)> positionChanged;
        std::function<void(int page)> pageChanged;
        std::function<void(int count)> pageCountChanged;
    };

    explicit PageView(PageCache& cache, QWidget* parent = nullptr);
    ~PageView() override;

    void SetEvents(Events events);

    // Shows the source's document at the given positions; reports the page count, the size
    // and the page shown.
    void ShowSource(std::shared_ptr<PageSource> source, double positionVer, double positionHor);
    void CloseSource();
    std::shared_ptr<PageSource> Source() const;

    int PageCount() const;
    const PageLayout& Layout() const;
    // The document's extent in thousands of pixels.
    double WidthExtent() const;
    double HeightExtent() const;

    // Positions as last written or scrolled to. A written value outside 0 to 1 is kept as it
    // is (the host stops auto-scrolling once it reads more than 1); the view stops at the end.
    double PositionHor() const;
    double PositionVer() const;
    // Each write reports exactly one position change, even when nothing moved.
    void SetPositionHor(double position);
    void SetPositionVer(double position);

    int CurrentPage() const;
    // Scrolls the page to the top; reports the position and the page (also when it was
    // current already).
    void SetCurrentPage(int page);

    // Re-reads the pages of the source (it is also polled while parsing).
    void RefreshPages();

protected:
    virtual void LayOut(const std::vector<QSizeF>& pages, QSize viewport, PageLayout& layout) = 0;
    virtual PageCache::Priority RenderPriority() const { return PageCache::Visible; }
    // Drawn after the page, in content coordinates.
    virtual void PaintDecoration(QPainter& painter, int page) {}
    // The current page changed, for whatever reason.
    virtual void CurrentPageChanged(int page) {}

    // Lays out again (after a zoom or mode change) and reports the new size.
    void Relayout();
    // Content point under a point of the widget.
    QPoint ToContent(QPoint widgetPoint) const;
    // Makes `page` current without scrolling (reports it when it changes).
    void MakeCurrent(int page);
    // Scrolls by whole pixels, reporting a position change when something moved, and the page
    // that shows most now unless `followView` is false.
    void ScrollBy(int dx, int dy, bool followView = true);
    // Scrolls only as far as needed for the page to show whole; the current page stays.
    void EnsureVisible(int page);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace engine::viewers
