// The item-view model under a million items, beside Qt's standard item model and selection
// model doing the same work in the same process: insert N items, select the first 10,000 one
// at a time (as a Shift range does), select all, remove every other one, and put the rest into
// G groups. For each step it prints the time and the heap the model
// holds afterwards (bytes in use by malloc, against the heap before the model was built).
// Run by hand: itemview_model_bench [items] [groups]
//
// Qt has no cheap way to remove scattered rows: each removeRow moves the rest of the row list,
// so removing half a million rows one by one takes hours. Its removal is timed over the first
// rows only and the full figure is extrapolated from that (marked "est."); the regrouping then
// starts from a fresh model holding the rows the removal would have left.
#include "itemview/model/JuvSelectedItems.h"
#include "itemview/model/JuvSelectionRanges.h"
#include "itemview/model/JuvStandardGroupedCollection.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QStandardItemModel>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double Ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

struct Step {
    const char* name;
    double ms;
    double heapMb;
    bool estimated = false;
};

struct BenchItem : JuvItem {
    explicit BenchItem(int v) : Value(v) {}
    int Value;
};

std::vector<Step> RunItemView(int items, int groups)
{
    std::vector<Step> steps;
    const size_t base = HeapInUse();
    auto note = [&](const char* name, Clock::time_point start) {
        steps.push_back({name, Ms(start), (HeapInUse() - base) / 1048576.0});
    };
    auto collection = std::make_unique<JuvStandardGroupedCollection>(nullptr);
    JuvSelectedItems* selection = collection->GetSelectedItems();
    selection->SetMultiSelect(true);

    auto start = Clock::now();
    collection->BeginUpdate();
    for (int i = 0; i < items; ++i)
        collection->Add(new BenchItem(i));
    collection->EndUpdate();
    note("insert", start);

    start = Clock::now();
    for (int i = 0; i < std::min(items, 10000); ++i)
        selection->Select(i);
    note("select 10k singly", start);

    start = Clock::now();
    selection->SelectAll();
    note("select all", start);

    start = Clock::now();
    collection->BeginUpdate();
    for (int i = 1; i < collection->GetCount(); ++i)
        collection->Delete(i);
    collection->EndUpdate();
    note("remove every other", start);

    start = Clock::now();
    collection->BeginUpdate();
    collection->ClearGroups();
    const int count = collection->GetCount();
    for (int g = 0; g < groups; ++g) {
        JuvStandardGroup* group = collection->AddGroup("Group " + std::to_string(g));
        for (int i = static_cast<int>(static_cast<long long>(count) * g / groups);
             i < static_cast<long long>(count) * (g + 1) / groups; ++i)
            group->Add(collection->GetItem(i));
    }
    collection->EndUpdate();
    note("regroup", start);

    std::printf("  (item view: %d items left, %d selected, %d occurrences)\n", collection->GetCount(),
                selection->GetCount(), collection->ComputeGroupedItemsCount());
    return steps;
}

std::vector<Step> RunQt(int items, int groups)
{
    std::vector<Step> steps;
    const size_t base = HeapInUse();
    auto note = [&](const char* name, Clock::time_point start, bool estimated = false, double ms = -1) {
        steps.push_back({name, ms >= 0 ? ms : Ms(start), (HeapInUse() - base) / 1048576.0, estimated});
    };
    auto model = std::make_unique<QStandardItemModel>();
    auto selection = std::make_unique<QItemSelectionModel>(model.get());

    auto start = Clock::now();
    {
        QList<QStandardItem*> rows;
        rows.reserve(items);
        for (int i = 0; i < items; ++i) {
            auto* item = new QStandardItem;
            item->setData(i, Qt::UserRole);
            rows.append(item);
        }
        model->invisibleRootItem()->appendRows(rows);
    }
    note("insert", start);

    start = Clock::now();
    for (int i = 0; i < std::min(items, 10000); ++i)
        selection->select(model->index(i, 0), QItemSelectionModel::Select);
    note("select 10k singly", start);

    start = Clock::now();
    selection->select(QItemSelection(model->index(0, 0), model->index(model->rowCount() - 1, 0)),
                      QItemSelectionModel::Select);
    note("select all", start);

    // Removal row by row: timed over the first rows, extrapolated to all of them.
    const int toRemove = model->rowCount() / 2;
    const int sample = std::min(toRemove, 2000);
    start = Clock::now();
    for (int i = 1; i <= sample; ++i)
        model->removeRow(i);
    const double sampled = Ms(start);
    std::printf("  (Qt: the first %d removals took %.0f ms)\n", sample, sampled);
    note("remove every other", start, sample < toRemove, sampled * toRemove / sample);
    // The rest of the removal is not run: the next step starts from a fresh model holding what
    // the removal would have left, all selected (not timed).
    selection.reset();
    model = std::make_unique<QStandardItemModel>();
    selection = std::make_unique<QItemSelectionModel>(model.get());
    {
        QList<QStandardItem*> rows;
        for (int i = 0; i < items; i += 2) {
            auto* item = new QStandardItem;
            item->setData(i, Qt::UserRole);
            rows.append(item);
        }
        model->invisibleRootItem()->appendRows(rows);
        selection->select(QItemSelection(model->index(0, 0), model->index(model->rowCount() - 1, 0)),
                          QItemSelectionModel::Select);
    }

    // Groups as top-level rows with the items as their children, the usual tree form.
    start = Clock::now();
    {
        QList<QStandardItem*> all = model->takeColumn(0);
        model->setRowCount(0);
        QList<QStandardItem*> heads;
        const qsizetype count = all.size();
        for (int g = 0; g < groups; ++g) {
            auto* head = new QStandardItem(QString("Group %1").arg(g));
            head->appendRows(all.mid(count * g / groups, count * (g + 1) / groups - count * g / groups));
            heads.append(head);
        }
        model->invisibleRootItem()->appendRows(heads);
    }
    note("regroup", start);
    std::printf("  (Qt: %d top-level rows, %d rows in the first group)\n", model->rowCount(),
                model->item(0) ? model->item(0)->rowCount() : 0);
    return steps;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int items = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int groups = argc > 2 ? std::atoi(argv[2]) : 1000;
    std::printf("item-view model against QStandardItemModel + QItemSelectionModel: %d items, %d groups\n", items, groups);
    const std::vector<Step> ours = RunItemView(items, groups);
    malloc_trim(0);
    const std::vector<Step> qt = RunQt(items, groups);

    std::printf("\n%-20s %14s %14s   %14s %14s\n", "step", "item view ms", "heap MB", "Qt ms", "heap MB");
    for (size_t i = 0; i < ours.size() && i < qt.size(); ++i)
        std::printf("%-20s %14.1f %14.1f   %13.1f%s %14.1f\n", ours[i].name, ours[i].ms, ours[i].heapMb, qt[i].ms,
                    qt[i].estimated ? "*" : " ", qt[i].heapMb);
    std::printf("* est.: measured over the first removals and extrapolated\n");
    return 0;
}
