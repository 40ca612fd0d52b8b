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

#include <QApplication>
#include <QListView>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace itemview_bench;

ViewFigures BenchOurs(int n)
{
    ViewFigures f;
    const long long heap0 = HeapInUse();
    auto t = Clock::now();
    auto list = NumberRecords(n);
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

    // What Ctrl+A runs over a plain collection: one range.
    MeasureContainer(*widget, f, [&] { view->GetSelectedItems()->JuvSelectedItems::SelectAll(); });
    if (view->GetSelectedItems()->GetCount() != n) std::fprintf(stderr, "stack view: select all missed items\n");
    f.heap = HeapInUse() - heap0;

    container.SetCollection(nullptr);
    container.SetItemView(nullptr);
    container.SetView(nullptr);
    return f;
}

ViewFigures BenchQt(int n)
{
    ViewFigures f;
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

    MeasureQtView(*view, f);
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
    PrintViewHeader();
    // Fonts, glyph caches and styles are set up by whichever side paints first: warm them up.
    BenchOurs(100);
    BenchQt(100);
    for (int n : sizes) {
        PrintView("stack", n, BenchOurs(n));
        PrintView("QListView", n, BenchQt(n));
    }
    return 0;
}
