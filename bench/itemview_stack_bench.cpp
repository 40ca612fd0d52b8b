// The stack view beside QListView (uniform item sizes) and QTreeView (uniform row heights, flat)
// over a plain list model holding the same N numbers, in one process on the offscreen platform.
// The stack view runs twice: over a record collection of the numbers ("stack"), and over an
// item list with one item object per number ("stack/obj").
// For each N: fill and first paint of an 800 x 600 window, one full repaint, scrolling end to end
// (kScrollSteps evenly spaced positions from the top to the bottom, each painted), select all
// (Ctrl+A on the stack view, selectAll() on Qt's views), and the heap the data, the view and the
// selection hold afterwards. Every side paints one line of text per row into a QImage.
// Run by hand: QT_QPA_PLATFORM=offscreen itemview_stack_bench [items...]
#include "bench/itemview_bench_support.h"
#include "itemview/model/JuvItemList.h"
#include "itemview/model/JuvSelectedItems.h"
#include "itemview/stack/JuvStackView.h"
#include "itemview/view/JuvContainer.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QTreeView>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace itemview_bench;

constexpr int kScrollSteps = 200;

// Bytes in use on the heap now, large blocks the allocator maps on their own included.
long long HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

struct Figures {
    double fill = 0, paint = 0, scroll = 0, selectAll = 0;
    long long heap = 0;
};

void Print(const char* name, int n, const Figures& f)
{
    std::printf("%-10s %9d %10.1f %8.2f %9.1f %10.2f %9.1f\n", name, n, f.fill, f.paint, f.scroll, f.selectAll,
                f.heap / (1024.0 * 1024.0));
}

std::unique_ptr<JuvCollection> FillRecords(int n)
{
    auto list = std::make_unique<JuvRecordCollection<int>>(nullptr);
    list->Reserve(n);
    list->BeginUpdate();
    for (int i = 0; i < n; ++i) list->Add(i);
    list->EndUpdate();
    return list;
}

std::unique_ptr<JuvCollection> FillObjects(int n)
{
    auto list = std::make_unique<JuvListCollection>(nullptr);
    list->BeginUpdate();
    for (int i = 0; i < n; ++i) list->Add(new NumberedItem(i));
    list->EndUpdate();
    return list;
}

template <class ItemView> Figures BenchStack(int n, std::unique_ptr<JuvCollection> (*fill)(int))
{
    Figures f;
    const long long heap0 = HeapInUse();
    auto t = Clock::now();
    auto host = std::make_unique<BenchHost>();
    auto container = std::make_unique<JuvContainer>(host.get());
    std::unique_ptr<JuvCollection> list = fill(n);
    auto view = std::make_unique<JuvStackView>(nullptr);
    view->Options.AllowSoftScroll = false;
    view->GetSelectedItems()->SetMultiSelect(true);
    ItemView items(nullptr);
    container->SetView(view.get());
    container->SetItemView(&items);
    container->SetCollection(list.get());
    container->Paint();
    f.fill = Ms(t);

    t = Clock::now();
    container->Invalidate();
    container->Paint();
    f.paint = Ms(t);

    JuvScrollBarModel& bar = container->VerticalScrollBar();
    const int last = bar.LastPosition();
    t = Clock::now();
    for (int s = 1; s <= kScrollSteps; ++s) {
        bar.SetPosition(static_cast<int>(static_cast<long long>(last) * s / kScrollSteps));
        container->Paint();
    }
    f.scroll = Ms(t);

    t = Clock::now();
    host->Keys = {ssCtrl};
    view->SetFocused(view.get());
    int key = JuvStackView::kKeyA;
    bool handled = false;
    view->DispatchKeyDown(key, handled);
    container->Paint();
    f.selectAll = Ms(t);
    if (view->GetSelectedItems()->GetCount() != n) std::fprintf(stderr, "stack view: select all missed items\n");
    f.heap = HeapInUse() - heap0;

    container->SetCollection(nullptr);
    container->SetItemView(nullptr);
    container->SetView(nullptr);
    return f;
}

class NumberModel : public QAbstractListModel {
public:
    explicit NumberModel(int n) : numbers_(n)
    {
        for (int i = 0; i < n; ++i) numbers_[i] = i;
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(numbers_.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return QStringLiteral("Item %1").arg(numbers_[index.row()]);
    }

private:
    std::vector<int> numbers_;
};

template <typename View> Figures BenchQt(int n, void (*setUp)(View&))
{
    Figures f;
    const long long heap0 = HeapInUse();
    auto t = Clock::now();
    auto model = std::make_unique<NumberModel>(n);
    auto view = std::make_unique<View>();
    setUp(*view);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->resize(kWidth, kHeight);
    view->setModel(model.get());
    view->show();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    view->render(&image);
    f.fill = Ms(t);

    t = Clock::now();
    view->viewport()->update();
    view->render(&image);
    f.paint = Ms(t);

    QScrollBar* bar = view->verticalScrollBar();
    const int last = bar->maximum();
    t = Clock::now();
    for (int s = 1; s <= kScrollSteps; ++s) {
        bar->setValue(static_cast<int>(static_cast<long long>(last) * s / kScrollSteps));
        view->render(&image);
    }
    f.scroll = Ms(t);

    t = Clock::now();
    view->selectAll();
    view->render(&image);
    f.selectAll = Ms(t);
    f.heap = HeapInUse() - heap0;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::vector<int> sizes = SizesFromArgs(argc, argv);
    std::printf("%-10s %9s %10s %8s %9s %10s %9s\n", "view", "items", "fill+show", "repaint", "scroll", "select all",
                "heap MB");
    std::printf("%-10s %9s %10s %8s %9s %10s %9s\n", "", "", "ms", "ms", "ms", "ms", "");
    // Fonts, glyph caches and styles are set up by whichever side paints first: warm them up.
    BenchStack<RecordTextItemView>(100, FillRecords);
    BenchQt<QListView>(100, [](QListView&) {});
    for (int n : sizes) {
        Print("stack", n, BenchStack<RecordTextItemView>(n, FillRecords));
        Print("stack/obj", n, BenchStack<TextItemView>(n, FillObjects));
        Print("QListView", n, BenchQt<QListView>(n, [](QListView& v) { v.setUniformItemSizes(true); }));
        Print("QTreeView", n, BenchQt<QTreeView>(n, [](QTreeView& v) {
                  v.setUniformRowHeights(true);
                  v.setRootIsDecorated(false);
                  v.setHeaderHidden(true);
              }));
    }
    return 0;
}
