/*
 * Works out pixel rectangles for the pages of a document, either as one column or as a grid of
 * thumbnails, and answers which page lies at a point or fills most of a view. Both layout methods
 * first sanitise the sizes, then rebuild the page rectangles, cells and scales together, with one
 * entry per page under the same index. The two lookups search the cells by their bottom edges, so
 * a layout must store them from top to bottom.
 */
#include "engine/viewers/PageLayout.h"

#include <algorithm>
#include <cmath>

namespace engine::viewers {
namespace {

// Page sizes come from the documents: a damaged or crafted one may say anything. No side is
// taken as longer than a page a printer could hold, and the whole column stays well inside the
// range of int coordinates however many pages there are.
constexpr double kMaxPagePoints = 14400.0 * 75;
constexpr double kMaxExtent = 1 << 30;

// NaN, infinite, zero and negative sides become 0; such a page keeps its index and is later laid
// out at least one pixel wide and high.
double SidePoints(double side) { return std::isfinite(side) && side > 0 ? std::min(side, kMaxPagePoints) : 0.0; }

std::vector<QSizeF> Sanitised(const std::vector<QSizeF>& pages)
{
    std::vector<QSizeF> safe;
    safe.reserve(pages.size());
    for (const QSizeF& p : pages) safe.emplace_back(SidePoints(p.width()), SidePoints(p.height()));
    return safe;
}

}  // namespace

void PageLayout::LayOutPages(const std::vector<QSizeF>& given, int mode, double zoom, QSize viewport)
{
    const std::vector<QSizeF> pages = Sanitised(given);
    double widest = 0, tallest = 0, column = 0;  // pixels at full size
    for (const QSizeF& p : pages) {
        widest = std::max(widest, p.width() * kPixelsPerPointAtFullSize);
        tallest = std::max(tallest, p.height() * kPixelsPerPointAtFullSize);
        column += p.height() * kPixelsPerPointAtFullSize;
    }
    const double roomW = std::max(1, viewport.width() - 2 * kMargin);
    const double roomH = std::max(1, viewport.height() - 2 * kMargin);
    if (!std::isfinite(zoom) || zoom <= 0) zoom = 1.0;
    if (widest > 0 && mode == FitWidth)
        zoom = roomW / widest;
    else if (widest > 0 && tallest > 0 && mode == FitPage)
        zoom = std::min(roomW / widest, roomH / tallest);
    // Pages of 612 by 792 points are 816 by 1056 pixels at full size: a viewport 836 wide gives
    // FitWidth 816 / 816 = 1.0, and one 548 high limits FitPage to 528 / 1056 = 0.5.
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    // Below the smallest zoom rather than past the coordinates' range (every page takes at
    // least one pixel and a margin whatever the zoom).
    const double scalable = std::max(widest, column);
    // What zoom cannot shrink: 100 pages take 100 * 11 + 20 = 1120 pixels whatever their size.
    const double fixed = static_cast<double>(pages.size()) * (kMargin + 1) + 2 * kMargin;
    if (scalable * zoom_ + fixed > kMaxExtent) zoom_ = std::max(0.0, kMaxExtent - fixed) / scalable;

    const int docWidth = static_cast<int>(std::ceil(widest * zoom_)) + 2 * kMargin;
    const int contentWidth = std::max(docWidth, viewport.width());
    pages_.clear();
    scales_.clear();
    int y = kMargin;
    for (const QSizeF& p : pages) {
        const int w = std::max(1, static_cast<int>(std::lround(p.width() * kPixelsPerPointAtFullSize * zoom_)));
        const int h = std::max(1, static_cast<int>(std::lround(p.height() * kPixelsPerPointAtFullSize * zoom_)));
        pages_.emplace_back((contentWidth - w) / 2, y, w, h);
        // Taken from the rounded width so that it matches the rectangle: 100 points at zoom 1
        // become 133 pixels, a scale of 1.33 and not 1.3333.
        scales_.push_back(p.width() > 0 ? w / p.width() : kPixelsPerPointAtFullSize * zoom_);
        y += h + kMargin;
    }
    cells_ = pages_;
    size_ = QSize(pages.empty() ? 0 : docWidth, pages.empty() ? 0 : y);
    content_ = QSize(contentWidth, std::max(size_.height(), viewport.height()));
}

void PageLayout::LayOutThumbnails(const std::vector<QSizeF>& given, QSize viewport)
{
    const std::vector<QSizeF> pages = Sanitised(given);
    zoom_ = 1.0;
    const int cellW = kThumbWidth + kThumbSpacing;
    const int cellH = kThumbHeight + kLabelHeight + kThumbSpacing;
    // A viewport 600 wide holds (600 - 16) / 136 = 4 columns, so 10 pages need 3 rows; the grid is
    // 560 wide and starts 20 pixels in.
    const int columns = std::max(1, (viewport.width() - kThumbSpacing) / cellW);
    const int rows = (static_cast<int>(pages.size()) + columns - 1) / columns;
    const int gridWidth = columns * cellW + kThumbSpacing;
    const int left = std::max(0, (viewport.width() - gridWidth) / 2);
    pages_.clear();
    cells_.clear();
    scales_.clear();
    for (size_t i = 0; i < pages.size(); ++i) {
        const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        const QRect cell(left + kThumbSpacing + column * cellW, kThumbSpacing + row * cellH, kThumbWidth,
                         kThumbHeight + kLabelHeight);
        const QSizeF& p = pages[i];
        const double scale = p.width() > 0 && p.height() > 0
                                 ? std::min(kThumbWidth / p.width(), kThumbHeight / p.height())
                                 : 1.0;
        // A page of 612 by 792 points is limited by its height, 150 / 792, and becomes 116 by 150
        // pixels.
        const int w = std::max(1, static_cast<int>(std::lround(p.width() * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(p.height() * scale)));
        // Centred across the box, standing on the line above the number.
        pages_.emplace_back(cell.left() + (kThumbWidth - w) / 2, cell.top() + kThumbHeight - h, w, h);
        cells_.push_back(cell);
        scales_.push_back(p.width() > 0 ? w / p.width() : scale);
    }
    size_ = QSize(pages.empty() ? 0 : gridWidth, pages.empty() ? 0 : rows * cellH + kThumbSpacing);
    content_ = QSize(std::max(size_.width(), viewport.width()), std::max(size_.height(), viewport.height()));
}

// The division may round to just below the wanted value; it is then moved up one representable
// step at a time until multiplying gives at least the pixels.
double PageLayout::InThousands(int pixels)
{
    double value = pixels / 1000.0;
    while (value * 1000.0 < pixels) value = std::nextafter(value, pixels + 1.0);
    return value;
}

int PageLayout::PageAt(QPoint point) const
{
    // Cells are in reading order, top to bottom: find the first that does not end above.
    auto it = std::partition_point(cells_.begin(), cells_.end(),
                                   [&](const QRect& cell) { return cell.bottom() < point.y(); });
    // Stops at the first cell that starts below the point, so little more than one row is tried; a
    // point in a gap matches none.
    for (; it != cells_.end() && it->top() <= point.y(); ++it)
        if (it->contains(point)) return static_cast<int>(it - cells_.begin());
    return -1;
}

int PageLayout::MostVisiblePage(const QRect& view) const
{
    int best = -1;
    long long bestArea = 0;
    auto it = std::partition_point(cells_.begin(), cells_.end(),
                                   [&](const QRect& cell) { return cell.bottom() < view.top(); });
    for (; it != cells_.end() && it->top() <= view.bottom(); ++it) {
        const QRect shown = it->intersected(view);
        const long long area = shown.isEmpty() ? 0 : 1LL * shown.width() * shown.height();
        // Strictly greater, so an equal later page does not replace an earlier one, and a cell
        // with no area in view is not chosen.
        if (area > bestArea) {
            bestArea = area;
            best = static_cast<int>(it - cells_.begin());
        }
    }
    return best;
}

}  // namespace engine::viewers
