// The stack view in its container widget beside QListView, both real widgets shown in an
// 800 x 600 window, over the same N numbers, in one process (offscreen platform or a display).
// Each side is set up as its own engineer would: the project's record collection of the numbers;
// for Qt a vector-backed QAbstractListModel, uniform item sizes and a delegate. Both draw a row
// the same way (selection fill, focus frame, a line of text) at the same row height.
// For each N: fill (the data and the view joined), first paint (shown and painted), scrolling
// through every page (each page painted), select all (one call on each side) with its repaint,
// and the heap the data, the widget and the selection hold. Per-row and per-page costs are
// printed beside the totals.
// Run by hand: QT_QPA_PLATFORM=offscreen itemview_stack_bench [items...]
#include "bench/itemview_bench_support.h"
#include "itemview/model/JuvSelectedItems.h"
#include "itemview/stack/JuvStackView.h"
#include "itemview/widget/JuvContainerWidget.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace itemview_bench;

struct Figures {
    double fill = 0, firstPaint = 0, scroll = 0, selectAll = 0;
    int pages = 0;
    long long heap = 0;
};

void Print(const char* name, int n, const Figures& f)
{
    std::printf("%-10s %8d | %8.1f %7.1f | %8.1f %7.1f | %9.0f %7d %6.1f | %7.2f %7.1f | %7.1f %6.1f\n", name, n, f.fill,
                f.fill * 1e6 / n, f.firstPaint, f.firstPaint * 1e6 / n, f.scroll, f.pages, f.scroll * 1e3 / f.pages, f.selectAll,
                f.selectAll * 1e6 / n, f.heap / 1048576.0, static_cast<double>(f.heap) / n);
}

Figures BenchOurs(int n)
{
    Figures f;
    const long long heap0 = HeapInUse();
    auto t = Clock::now();
    auto list = std::make_unique<JuvRecordCollection<int>>(nullptr);
    list->Reserve(n);
    list->BeginUpdate();
    for (int i = 0; i < n; ++i) list->Add(i);
    list->EndUpdate();
    auto widget = std::make_unique<JuvContainerWidget>();
    widget->resize(kWidth, kHeight);
    auto view = std::make_unique<JuvStackView>(nullptr);
    view->Options.AllowSoftScroll = false;
    view->SetItemHeight(kRowHeight);
    view->SetLineSpacing(0);
    view->GetSelectedItems()->SetMultiSelect(true);
    RecordTextItemView items(nullptr);
    JuvContainer& container = widget->Container();
    container.SetView(view.get());
    container.SetItemView(&items);
    container.SetCollection(list.get());
    f.fill = Ms(t);

    t = Clock::now();
    ShowExposed(widget.get());
    widget->repaint();
    f.firstPaint = Ms(t);

    JuvScrollBarModel& bar = container.VerticalScrollBar();
    t = Clock::now();
    for (int pos = bar.PageSize; pos <= bar.LastPosition() + bar.PageSize - 1; pos += bar.PageSize) {
        bar.SetPosition(pos);
        widget->repaint();
        ++f.pages;
    }
    f.scroll = Ms(t);

    t = Clock::now();
    // What Ctrl+A runs over a plain collection: one range.
    view->GetSelectedItems()->JuvSelectedItems::SelectAll();
    widget->repaint();
    f.selectAll = Ms(t);
    if (view->GetSelectedItems()->GetCount() != n) std::fprintf(stderr, "stack view: select all missed items\n");
    f.heap = HeapInUse() - heap0;

    container.SetCollection(nullptr);
    container.SetItemView(nullptr);
    container.SetView(nullptr);
    return f;
}

Figures BenchQt(int n)
{
    Figures f;
    const long long heap0 = HeapInUse();
    auto t = Clock::now();
    auto model = std::make_unique<NumberModel>(n);
    auto view = std::make_unique<QListView>();
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RowDelegate delegate;
    view->setItemDelegate(&delegate);
    view->resize(kWidth, kHeight);
    view->setModel(model.get());
    f.fill = Ms(t);

    t = Clock::now();
    ShowExposed(view.get());
    view->viewport()->repaint();
    f.firstPaint = Ms(t);

    QScrollBar* bar = view->verticalScrollBar();
    // Scrolling per pixel, as the stack view does, so a page is the same height on both sides.
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    t = Clock::now();
    for (int pos = bar->pageStep(); pos <= bar->maximum() + bar->pageStep() - 1; pos += bar->pageStep()) {
        bar->setValue(pos);
        view->viewport()->repaint();
        ++f.pages;
    }
    f.scroll = Ms(t);

    t = Clock::now();
    view->selectAll();
    view->viewport()->repaint();
    f.selectAll = Ms(t);
    if (view->selectionModel()->selection().size() != 1) std::fprintf(stderr, "QListView: select all took more than one range\n");
    f.heap = HeapInUse() - heap0;
    view->setItemDelegate(nullptr);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::vector<int> sizes = SizesFromArgs(argc, argv);
    std::printf("%-10s %8s | %8s %7s | %8s %7s | %9s %7s %6s | %7s %7s | %7s %6s\n", "view", "items", "fill", "", "1st paint",
                "", "scroll", "", "", "sel. all", "", "heap", "");
    std::printf("%-10s %8s | %8s %7s | %8s %7s | %9s %7s %6s | %7s %7s | %7s %6s\n", "", "", "ms", "ns/row", "ms", "ns/row",
                "ms", "pages", "us/pg", "ms", "ns/row", "MB", "B/row");
    // Fonts, glyph caches and styles are set up by whichever side paints first: warm them up.
    BenchOurs(100);
    BenchQt(100);
    for (int n : sizes) {
        Print("stack", n, BenchOurs(n));
        Print("QListView", n, BenchQt(n));
    }
    return 0;
}
