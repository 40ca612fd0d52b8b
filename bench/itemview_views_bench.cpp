// The grouped item view beside QTreeView (groups as top-level rows with children, uniform row
// heights) over the same N items in N/100 groups, in one process on the offscreen platform:
// fill and first layout, one full paint of an 800 x 600 window in the middle of the content,
// one scroll step of a row with its repaint, and one hit test. Both sides paint a line of text
// per row into a QImage. Run by hand: QT_QPA_PLATFORM=offscreen itemview_views_bench [items...]
#include "bench/itemview_bench_support.h"
#include "itemview/grouped/JuvGroupedRowsView.h"
#include "itemview/grouped/JuvStandardGroupHeaderView.h"
#include "itemview/model/JuvStandardGroupedCollection.h"
#include "itemview/view/JuvContainer.h"

#include <QApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

#include <cstdio>
#include <vector>

namespace {

using namespace itemview_bench;

constexpr int kPerGroup = 100, kRow = 22;

void BenchJuv(int n)
{
    auto t = Clock::now();
    BenchHost host;
    JuvContainer container(&host);
    JuvStandardGroupedCollection collection(nullptr);
    collection.BeginUpdate();
    for (int g = 0; g < n / kPerGroup; ++g) {
        JuvStandardGroup* group = collection.AddGroup("Group " + std::to_string(g));
        for (int i = 0; i < kPerGroup; ++i) {
            auto* item = new NumberedItem(g * kPerGroup + i);
            collection.Add(item);
            group->Add(item);
        }
    }
    collection.EndUpdate();
    JuvGroupedRowsView view(nullptr);
    view.SetRowHeight(kRow);
    view.Options.AllowSoftScroll = false;
    JuvStandardGroupHeaderView header(nullptr);
    header.SetView(&view);
    TextItemView items(nullptr);
    container.SetView(&view);
    container.SetItemView(&items);
    container.SetCollection(&collection);
    const double fill = Ms(t);

    container.VerticalScrollBar().SetPosition(view.ItemsBound().cy / 2);
    container.Paint();
    t = Clock::now();
    container.Invalidate();
    container.Paint();
    const double paint = Ms(t);
    const int drawn = view.GetDrawnCount();

    t = Clock::now();
    container.VerticalScrollBar().SetPosition(container.VerticalScrollBar().Position() + kRow);
    container.Paint();
    const double step = Ms(t);

    t = Clock::now();
    TRect r;
    volatile int hit = view.GetItemAtGrouped(100, 300, &r).ItemIndex;
    (void)hit;
    const double hitMs = Ms(t);
    std::printf("%-10s %9d %10.1f %9.2f %9.2f %9.4f  (%d rows and headers painted)\n", "grouped", n, fill, paint, step,
                hitMs, drawn);
    container.SetCollection(nullptr);
    container.SetItemView(nullptr);
    container.SetView(nullptr);
}

void BenchQTreeView(int n)
{
    auto t = Clock::now();
    QStandardItemModel model;
    QStandardItem* root = model.invisibleRootItem();
    for (int g = 0; g < n / kPerGroup; ++g) {
        auto* group = new QStandardItem(QStringLiteral("Group %1").arg(g));
        QList<QStandardItem*> rows;
        rows.reserve(kPerGroup);
        for (int i = 0; i < kPerGroup; ++i) rows.append(new QStandardItem(QStringLiteral("Item %1").arg(g * kPerGroup + i)));
        group->appendRows(rows);
        root->appendRow(group);
    }
    QTreeView tree;
    tree.setUniformRowHeights(true);
    tree.setHeaderHidden(true);
    tree.setAnimated(false);
    tree.resize(kWidth, kHeight);
    tree.setModel(&model);
    tree.expandAll();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    tree.render(&image);
    const double fill = Ms(t);

    QScrollBar* bar = tree.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    tree.render(&image);
    t = Clock::now();
    tree.viewport()->update();
    tree.render(&image);
    const double paint = Ms(t);

    t = Clock::now();
    bar->setValue(bar->value() + 1);
    tree.render(&image);
    const double step = Ms(t);

    t = Clock::now();
    volatile int hit = tree.indexAt(QPoint(100, 300)).row();
    (void)hit;
    const double hitMs = Ms(t);
    std::printf("%-10s %9d %10.1f %9.2f %9.2f %9.4f\n", "QTreeView", n, fill, paint, step, hitMs);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::vector<int> sizes = SizesFromArgs(argc, argv);
    std::printf("%-10s %9s %10s %9s %9s %9s   (ms)\n", "view", "items", "fill+show", "paint", "scroll", "hit");
    for (int n : sizes) {
        BenchJuv(n);
        BenchQTreeView(n);
    }
    return 0;
}
