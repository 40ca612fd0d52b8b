// The item-view model beside the model a Qt developer would write for the same numbers, with no
// view on either side: the project's record collection of N numbers with its selection, against
// a vector-backed QAbstractListModel with a QItemSelectionModel. For each N: fill, select a range
// of 10,000 rows (a Shift range: one call in Qt, a selection per row here, as the model's
// interface selects), select all (one call each), remove every other row (here one deletion per
// row inside one update, which keeps the selection; in Qt one model reset, the fastest way, which
// drops it), and the heap each side holds at the end. Every step is run in full.
// Run by hand: itemview_model_bench [items...]
#include "bench/itemview_bench_support.h"
#include "itemview/model/JuvSelectedItems.h"

#include <QCoreApplication>
#include <QItemSelectionModel>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace itemview_bench;

constexpr int kRange = 10000;

struct Figures {
    double fill = 0, range = 0, selectAll = 0, remove = 0;
    long long heap = 0;
    int left = 0;
};

void Print(const char* name, int n, const Figures& f)
{
    const int range = std::min(n, kRange);
    std::printf("%-18s %8d | %8.2f %7.1f | %8.3f %7.1f | %8.3f %7.2f | %8.2f %7.1f | %7.2f %6.1f\n", name, n, f.fill,
                f.fill * 1e6 / n, f.range, f.range * 1e6 / range, f.selectAll, f.selectAll * 1e6 / n, f.remove,
                f.remove * 1e6 / n, f.heap / 1048576.0, static_cast<double>(f.heap) / n);
}

Figures BenchOurs(int n)
{
    Figures f;
    const long long heap0 = HeapInUse();
    auto t = Clock::now();
    auto list = NumberRecords(n);
    JuvSelectedItems* selection = list->GetSelectedItems();
    selection->SetMultiSelect(true);
    f.fill = Ms(t);

    t = Clock::now();
    selection->BeginChange();
    for (int i = 0; i < std::min(n, kRange); ++i) selection->Select(i);
    selection->EndChange();
    f.range = Ms(t);

    t = Clock::now();
    selection->SelectAll();
    f.selectAll = Ms(t);

    t = Clock::now();
    list->BeginUpdate();
    for (int i = 1; i < list->GetCount(); ++i) list->Delete(i);
    list->EndUpdate();
    f.remove = Ms(t);
    f.left = list->GetCount();
    if (selection->GetCount() != f.left) std::fprintf(stderr, "record collection: the selection lost rows\n");
    f.heap = HeapInUse() - heap0;
    return f;
}

Figures BenchQt(int n)
{
    Figures f;
    const long long heap0 = HeapInUse();
    auto t = Clock::now();
    auto model = std::make_unique<NumberModel>(n);
    auto selection = std::make_unique<QItemSelectionModel>(model.get());
    f.fill = Ms(t);

    t = Clock::now();
    selection->select(QItemSelection(model->index(0), model->index(std::min(n, kRange) - 1)), QItemSelectionModel::Select);
    f.range = Ms(t);

    t = Clock::now();
    selection->select(QItemSelection(model->index(0), model->index(model->rowCount() - 1)), QItemSelectionModel::Select);
    f.selectAll = Ms(t);

    t = Clock::now();
    model->RemoveEveryOther();
    f.remove = Ms(t);
    f.left = model->rowCount();
    f.heap = HeapInUse() - heap0;
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> sizes = SizesFromArgs(argc, argv);
    std::printf("%-18s %8s | %8s %7s | %8s %7s | %8s %7s | %8s %7s | %7s %6s\n", "model", "items", "fill", "", "10k range",
                "", "sel. all", "", "rm half", "", "heap", "");
    std::printf("%-18s %8s | %8s %7s | %8s %7s | %8s %7s | %8s %7s | %7s %6s\n", "", "", "ms", "ns/row", "ms", "ns/row", "ms",
                "ns/row", "ms", "ns/row", "MB", "B/row");
    for (int n : sizes) {
        Print("record collection", n, BenchOurs(n));
        malloc_trim(0);
        Print("QAbstractListModel", n, BenchQt(n));
        malloc_trim(0);
    }
    return 0;
}
