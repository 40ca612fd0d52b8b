// Where the pages of a document go in a viewer, in pixels of the whole laid-out document
// (content coordinates: the viewport scrolls over them). Page sizes come in points; at zoom
// 1.0 a page shows at its size at 96 pixels per inch.
#pragma once

#include <QRect>
#include <QSize>
#include <QSizeF>

#include <vector>

namespace engine::viewers {

class PageLayout {
public:
    static constexpr double kPixelsPerPointAtFullSize = 96.0 / 72.0;
    static constexpr int kMargin = 10;  // around the pages and between them
    static constexpr double kMinZoom = 0.02, kMaxZoom = 8.0;
    // Thumbnails: each page fits a box of this size, with its number below.
    static constexpr int kThumbWidth = 120, kThumbHeight = 150, kLabelHeight = 18, kThumbSpacing = 16;

    enum Mode { FitPage = 0, FitWidth = 1, Zoom = 3 };

    // One column of pages, each centred. FitPage and FitWidth choose the zoom that shows the
    // largest page whole or as wide as the viewport; Zoom uses `zoom` (clamped).
    void LayOutPages(const std::vector<QSizeF>& pages, int mode, double zoom, QSize viewport);
    // Rows of thumbnails as many to a row as the viewport width holds.
    void LayOutThumbnails(const std::vector<QSizeF>& pages, QSize viewport);

    double EffectiveZoom() const { return zoom_; }
    // The document's extent: what scrolls (may be smaller than the viewport).
    QSize DocumentSize() const { return size_; }
    // The area drawn over: the document, at least as large as the viewport.
    QSize ContentSize() const { return content_; }
    int Count() const { return static_cast<int>(pages_.size()); }
    // The page picture; for thumbnails the cell holds the picture and its number.
    QRect PageRect(int page) const { return pages_.at(page); }
    QRect CellRect(int page) const { return cells_.at(page); }
    // Pixels per point of a page as laid out.
    double PageScale(int page) const { return scales_.at(page); }

    // Pixels in thousands, as the viewers report extents: the host multiplies by 1000 and
    // truncates, which must give the pixels back (1001 / 1000.0 * 1000 alone gives 1000.999...).
    static double InThousands(int pixels);

    // The page whose cell holds `point`, or -1.
    int PageAt(QPoint point) const;
    // The page that takes most of `view` (the earlier on a tie), or -1 when none shows.
    int MostVisiblePage(const QRect& view) const;

private:
    double zoom_ = 1.0;
    QSize size_, content_;
    std::vector<QRect> pages_, cells_;
    std::vector<double> scales_;
};

}  // namespace engine::viewers
