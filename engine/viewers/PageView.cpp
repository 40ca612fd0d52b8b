/*
 * Shows a page source in a scrolling widget and reports sizes, positions and page changes through
 * callbacks. ShowSource subscribes to the source and reads its pages; a timer calls RefreshPages
 * while more are coming, and a change notice leads to SourceChanged. New pages lead to a fresh
 * layout, after which the pixel offset is worked out again from the stored positions. paintEvent
 * draws cached pictures and requests the ones it lacks, and the cache's listener repaints when
 * they arrive. Detach must come before a source is replaced, since it ends the notices, the
 * subscription, the polling and the queued requests.
 */
#include "engine/viewers/PageView.h"

#include "engine/Watermark.h"
#include "platform/win/ThreadHandoff.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace engine::viewers {

namespace {

constexpr int kPollMs = 150;    // while the source is still parsed
constexpr int kFirstPollMs = 5;  // until its first page is known: it shows as soon as it is
constexpr int kLineStep = 20;   // pixels per arrow key or wheel line
constexpr long long kMaxPicturePixels = 16LL * 1024 * 1024;
const QColor kBackground(0x80, 0x80, 0x80);

}  // namespace

class PageView::Private {
public:
    PageView* q;
    PageCache& cache;
    int listener = 0;
    PageView::Events events;

    std::shared_ptr<PageSource> source;
    uint64_t documentKey = 0;
    // The source's change notices, from any thread, reach the view while it shows that source.
    win::ThreadHandoff sourceNotices;
    int subscription = 0;
    QTimer poll;

    std::vector<QSizeF> pages;
    PageLayout layout;
    QPoint offset;
    // Scroll positions as fractions of the range, kept as they were set; `offset` is what they
    // give in pixels for the present layout.
    double positionHor = 0, positionVer = 0;
    int current = -1;

    std::string watermarkXml;
    std::vector<Watermark> watermarks;

    Private(PageView* view, PageCache& c) : q(view), cache(c) {}

    uintptr_t Requester() const { return reinterpret_cast<uintptr_t>(q); }
    // How far the view can scroll; 0 when the document fits, so code that divides by it must check
    // first.
    int RangeX() const { return std::max(0, layout.DocumentSize().width() - q->width()); }
    int RangeY() const { return std::max(0, layout.DocumentSize().height() - q->height()); }

    // With a range of 2000, position 0.25 gives 500; values outside 0 to 1 stop at the ends, and
    // NaN or infinity gives 0.
    static int OffsetOf(double position, int range)
    {
        if (!std::isfinite(position)) return 0;
        return static_cast<int>(std::lround(std::clamp(position, 0.0, 1.0) * range));
    }
    void PlaceFromPositions() { offset = QPoint(OffsetOf(positionHor, RangeX()), OffsetOf(positionVer, RangeY())); }
    QRect View() const { return QRect(offset, q->size()); }

    void FireSize()
    {
        if (events.sizeChanged)
            events.sizeChanged(PageLayout::InThousands(layout.DocumentSize().width()),
                               PageLayout::InThousands(layout.DocumentSize().height()), positionHor, positionVer);
    }
    void FirePosition()
    {
        if (events.positionChanged) events.positionChanged(positionHor, positionVer);
    }

    // Keeps reading the source's pages while it is parsed: often until the first one is known.
    void Poll() { poll.start(pages.empty() ? kFirstPollMs : kPollMs); }

    void UpdateCurrentFromView()
    {
        const int page = layout.MostVisiblePage(View());
        if (page >= 0) q->MakeCurrent(page);
    }

    // Reads page sizes the source has ready; answers whether the count changed.
    bool ReadPages()
    {
        const int count = source ? std::max(0, source->PageCount()) : 0;
        if (count == static_cast<int>(pages.size())) return false;
        if (count < static_cast<int>(pages.size())) pages.resize(count);
        for (int i = static_cast<int>(pages.size()); i < count; ++i) {
            const PageSize size = source->PageSizeAt(i);
            pages.emplace_back(size.width, size.height);
        }
        return true;
    }

    void ReadWatermark()
    {
        const std::string xml = source ? source->WatermarkXml() : std::string();
        if (xml == watermarkXml) return;
        watermarkXml = xml;
        watermarks = ParseWatermarks(xml);
    }

    void Detach()
    {
        // Closed first so that a notice already posted does not reach the view for a source it has
        // left.
        sourceNotices.Close();
        if (source && subscription) source->Unsubscribe(subscription);
        subscription = 0;
        poll.stop();
        cache.Cancel(Requester());
        source.reset();
    }

    // The source changed (another document, a closed one or a new watermark).
    void SourceChanged()
    {
        if (!source) return;
        ReadWatermark();
        // The key tells a new or closed document from a mere watermark change, which needs no more
        // than a repaint.
        if (source->DocumentKey() != documentKey) {
            documentKey = source->DocumentKey();
            pages.clear();
            current = -1;
            positionHor = positionVer = 0;
            q->RefreshPages();
            // RefreshPages returns early when there are no pages to add, so the empty count and
            // layout are reported here.
            if (pages.empty()) {
                if (events.pageCountChanged) events.pageCountChanged(0);
                q->Relayout();
            }
            if (!source->Complete()) Poll();
        }
        q->update();
    }

    // The width a page's picture is made at: its width on screen, kept to a size the cache holds.
    // On a high-density screen, at the screen's own pixels.
    int PictureWidth(const QRect& rect) const
    {
        const double ratio = std::max(1.0, q->devicePixelRatioF());
        const int width = static_cast<int>(std::lround(rect.width() * ratio));
        // Budget bytes over 16 serve as a pixel count: 256 MiB gives 16777216 pixels, a quarter of
        // the budget at four bytes a pixel.
        const long long limit = std::min<long long>(kMaxPicturePixels, static_cast<long long>(cache.Budget() / 16));
        const long long pixels = std::llround(rect.width() * ratio * rect.height() * ratio);
        if (pixels <= limit) return width;
        // The square root shrinks both sides alike: 8192 by 8192 pixels is four times the limit,
        // so the width becomes 4096.
        return std::max(1, static_cast<int>(width * std::sqrt(static_cast<double>(limit) / pixels)));
    }

    void RequestPicture(int page, PageCache::Priority priority)
    {
        const int width = PictureWidth(layout.PageRect(page));
        const PageKey key{documentKey, page, width};
        const double scale = pages[page].width() > 0 ? width / pages[page].width() : 1.0;
        auto src = source;
        // The job holds its own reference to the source and none to the view, so a render already
        // running can outlast both Detach and the widget.
        cache.Request(key, priority, Requester(), [src, key, scale] { return src->RenderPage(key.document, key.page, scale); });
    }
};

PageView::PageView(PageCache& cache, QWidget* parent) : QWidget(parent), d(std::make_unique<Private>(this, cache))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QObject::connect(&d->poll, &QTimer::timeout, this, [this] { RefreshPages(); });
    d->listener = cache.AddListener(this, [this](const PageKey& key) {
        // The cache can serve other views too, so pictures of other documents are ignored.
        if (key.document == d->documentKey && d->source) update();
    });
}

PageView::~PageView()
{
    d->Detach();
    d->cache.RemoveListener(d->listener);
}

void PageView::SetEvents(Events events) { d->events = std::move(events); }

void PageView::ShowSource(std::shared_ptr<PageSource> source, double positionVer, double positionHor)
{
    d->Detach();
    d->source = std::move(source);
    d->pages.clear();
    d->current = -1;
    d->positionHor = positionHor;
    d->positionVer = positionVer;
    d->watermarkXml.clear();
    d->watermarks.clear();
    if (!d->source) {
        Relayout();
        update();
        return;
    }
    d->sourceNotices = win::ThreadHandoff(this);
    d->subscription = d->source->Subscribe(
        [notices = d->sourceNotices, this] { notices.Post([this] { d->SourceChanged(); }); });
    // Read after subscribing: a document opened in between is either seen here or brought in by
    // its notice.
    d->documentKey = d->source->DocumentKey();
    d->ReadWatermark();
    d->ReadPages();
    if (d->events.pageCountChanged) d->events.pageCountChanged(PageCount());
    LayOut(d->pages, size(), d->layout);
    d->PlaceFromPositions();
    d->FireSize();
    const int page = d->layout.MostVisiblePage(d->View());
    d->current = std::max(0, page);
    CurrentPageChanged(d->current);
    if (d->events.pageChanged) d->events.pageChanged(d->current);
    if (!d->source->Complete()) d->Poll();
    update();
}

// Unlike showing a null source, this also resets the positions and the document key; no event is
// sent from here.
void PageView::CloseSource()
{
    d->Detach();
    d->pages.clear();
    d->documentKey = 0;
    d->current = -1;
    d->positionHor = d->positionVer = 0;
    d->watermarks.clear();
    d->watermarkXml.clear();
    LayOut(d->pages, size(), d->layout);
    d->offset = QPoint();
    update();
}

std::shared_ptr<PageSource> PageView::Source() const { return d->source; }
int PageView::PageCount() const { return static_cast<int>(d->pages.size()); }
const PageLayout& PageView::Layout() const { return d->layout; }
double PageView::WidthExtent() const { return PageLayout::InThousands(d->layout.DocumentSize().width()); }
double PageView::HeightExtent() const { return PageLayout::InThousands(d->layout.DocumentSize().height()); }
double PageView::PositionHor() const { return d->positionHor; }
double PageView::PositionVer() const { return d->positionVer; }

void PageView::SetPositionHor(double position)
{
    // Stored unclamped, so the getter gives back what was written even when the offset stops at an
    // edge.
    d->positionHor = position;
    d->PlaceFromPositions();
    d->FirePosition();
    d->UpdateCurrentFromView();
    update();
}

void PageView::SetPositionVer(double position)
{
    d->positionVer = position;
    d->PlaceFromPositions();
    d->FirePosition();
    d->UpdateCurrentFromView();
    update();
}

int PageView::CurrentPage() const { return d->current; }

void PageView::SetCurrentPage(int page)
{
    if (page < 0 || page >= PageCount()) return;
    const int rangeY = d->RangeY();
    // Leaves the margin visible above the page. A cell top of 1200 gives 1190, which in a range of
    // 2380 is position 0.5; near the end the clamp leaves the page lower in the view.
    const int y = std::clamp(d->layout.CellRect(page).top() - PageLayout::kMargin, 0, rangeY);
    d->offset.setY(y);
    d->positionVer = rangeY > 0 ? static_cast<double>(y) / rangeY : 0.0;
    d->FirePosition();
    if (page == d->current && d->events.pageChanged)
        d->events.pageChanged(page);  // a write is answered even when the page stays
    // Set directly and not from the view, because a short page near the end may be the chosen one
    // while another shows more.
    MakeCurrent(page);
    update();
}

void PageView::RefreshPages()
{
    if (!d->source) return;
    const bool first = d->pages.empty();
    const bool grew = d->ReadPages();
    // The first pages end the fast polling: the timer is then restarted at the slower interval.
    if (d->source->Complete()) d->poll.stop();
    else if (first && grew) d->Poll();
    if (!grew) return;
    if (d->events.pageCountChanged) d->events.pageCountChanged(PageCount());
    Relayout();
    if (d->current < 0) d->UpdateCurrentFromView();
    update();
}

void PageView::Relayout()
{
    LayOut(d->pages, size(), d->layout);
    // The stored fractions survive the new layout, so the view stays at the same relative place
    // after a resize or when pages are added.
    d->PlaceFromPositions();
    if (d->source) d->FireSize();
    d->UpdateCurrentFromView();
    update();
}

QPoint PageView::ToContent(QPoint widgetPoint) const { return widgetPoint + d->offset; }

void PageView::MakeCurrent(int page)
{
    if (page == d->current) return;
    // Changed before the callbacks so that CurrentPage already answers the new page inside them.
    d->current = page;
    CurrentPageChanged(page);
    if (d->events.pageChanged) d->events.pageChanged(page);
}

void PageView::ScrollBy(int dx, int dy, bool followView)
{
    const QPoint to(std::clamp(d->offset.x() + dx, 0, d->RangeX()), std::clamp(d->offset.y() + dy, 0, d->RangeY()));
    if (to == d->offset) return;
    d->offset = to;
    // A range of 0 leaves its stored position alone and avoids dividing by zero. From offset 1950
    // in a range of 2000, a step of 100 stops at 2000, position 1.0.
    if (d->RangeX() > 0) d->positionHor = static_cast<double>(to.x()) / d->RangeX();
    if (d->RangeY() > 0) d->positionVer = static_cast<double>(to.y()) / d->RangeY();
    d->FirePosition();
    if (followView) d->UpdateCurrentFromView();
    update();
}

void PageView::EnsureVisible(int page)
{
    if (page < 0 || page >= PageCount()) return;
    const QRect cell = d->layout.CellRect(page);
    const QRect view = d->View();
    // Scrolls no further than needed: for a view over rows 0 to 599 and a cell ending at 700, dy
    // is 700 + 10 - 599 = 111. The current page is left alone.
    int dy = 0;
    if (cell.top() < view.top())
        dy = cell.top() - PageLayout::kMargin - view.top();
    else if (cell.bottom() > view.bottom())
        dy = cell.bottom() + PageLayout::kMargin - view.bottom();
    if (dy) ScrollBy(0, dy, false);
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    if (!d->source) return;
    painter.translate(-d->offset);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    d->cache.Cancel(d->Requester());  // pages scrolled away are not made any more

    const QRect view = d->View();
    int first = -1, last = -1;
    for (int i = 0; i < PageCount(); ++i) {
        const QRect cell = d->layout.CellRect(i);
        if (!cell.intersects(view)) {
            // Stops at the first cell out of view after those in view, rather than walking a long
            // document to its end.
            if (first >= 0) break;
            continue;
        }
        if (first < 0) first = i;
        last = i;
        const QRect page = d->layout.PageRect(i);
        const PageKey key{d->documentKey, i, d->PictureWidth(page)};
        QImage picture = d->cache.Find(key);
        if (picture.isNull()) {
            d->RequestPicture(i, RenderPriority());
            picture = d->cache.FindAnyWidth(d->documentKey, i);  // stretched until the new one comes
        }
        if (picture.isNull()) {
            painter.fillRect(page, Qt::white);  // placeholder
        } else {
            painter.drawImage(page, picture);
        }
        painter.setPen(QColor(0x40, 0x40, 0x40));
        // Lies one pixel outside the page: for x 10 and width 100 the vertical lines fall at 9 and
        // 110.
        painter.drawRect(page.adjusted(-1, -1, 0, 0));
        // Drawn over the picture and not into it, so cached pictures stay usable when the
        // watermark changes.
        for (const Watermark& mark : d->watermarks) {
            painter.save();
            painter.setClipRect(page);
            DrawWatermark(painter, QRectF(page), d->layout.PageScale(i), mark);
            painter.restore();
        }
        PaintDecoration(painter, i);
    }
    // The neighbours next, so that scrolling finds them ready.
    if (first > 0) d->RequestPicture(first - 1, PageCache::Prefetch);
    if (last >= 0 && last + 1 < PageCount()) d->RequestPicture(last + 1, PageCache::Prefetch);
}

void PageView::resizeEvent(QResizeEvent*)
{
    Relayout();
}

void PageView::wheelEvent(QWheelEvent* event)
{
    // One wheel notch is 120 units and moves three lines, 60 pixels; a positive vertical delta
    // scrolls towards the top, hence the minus signs.
    const QPoint steps = event->angleDelta() / 120;
    if (event->modifiers() & Qt::ShiftModifier)
        ScrollBy(-steps.y() * 3 * kLineStep, 0);
    else
        ScrollBy(-steps.x() * 3 * kLineStep, -steps.y() * 3 * kLineStep);
    event->accept();
}

void PageView::keyPressEvent(QKeyEvent* event)
{
    // A page step keeps a twentieth of the height in common: a view 1000 pixels high moves by 950.
    const int page = std::max(kLineStep, height() - height() / 20);
    switch (event->key()) {
    case Qt::Key_Up: ScrollBy(0, -kLineStep); break;
    case Qt::Key_Down: ScrollBy(0, kLineStep); break;
    case Qt::Key_Left: ScrollBy(-kLineStep, 0); break;
    case Qt::Key_Right: ScrollBy(kLineStep, 0); break;
    case Qt::Key_PageUp: ScrollBy(0, -page); break;
    case Qt::Key_PageDown: ScrollBy(0, page); break;
    case Qt::Key_Home: ScrollBy(0, -d->offset.y()); break;
    case Qt::Key_End: ScrollBy(0, d->RangeY() - d->offset.y()); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

}  // namespace engine::viewers
