// The grouped item view in its container widget beside QTreeView, both real widgets shown in an
// 800 x 600 window, over the same N numbers in groups of 100, in one process (offscreen platform
// or a display). The project's side: its grouped collection (an item object per number, as the
// groups hold items) under the standard group headers. Qt's side, as its engineer would write it:
// a light two-level model over one vector of numbers (groups computed, not stored), uniform row
// heights, every group expanded, a delegate; and the faster way, the same groups flattened into
// a list model (a header row before each group's numbers) in a QListView with uniform sizes. Both draw rows the same way and headers as a plain
// band with the group's name, all 22 pixels high.
// For each N: fill (the data and the view joined), first paint (shown and painted), scrolling
// through every page (each page painted), select all (one call each) with its repaint, and the
// heap each side holds. Per-row and per-page costs are printed beside the totals.
// Run by hand: QT_QPA_PLATFORM=offscreen itemview_views_bench [items...]
#include "bench/itemview_bench_support.h"
#include "itemview/grouped/JuvGroupedRowsView.h"
#include "itemview/grouped/JuvStandardGroupHeaderView.h"
#include "itemview/model/JuvSelectedItemsGrouped.h"
#include "itemview/model/JuvStandardGroupedCollection.h"

#include <QApplication>
#include <QListView>
#include <QTreeView>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace itemview_bench;

constexpr int kPerGroup = 100;
constexpr int kHeaderRole = Qt::UserRole + 1;

// The numbers 0 .. N-1 in groups of kPerGroup: group rows at the top level, numbers under them.
// A child's internal id is its group plus one; a group's is 0.
class GroupedNumberModel : public QAbstractItemModel {
public:
    explicit GroupedNumberModel(int n) : numbers_(n)
    {
        for (int i = 0; i < n; ++i) numbers_[i] = i;
    }
    int Groups() const { return static_cast<int>(numbers_.size()) / kPerGroup; }
    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        if (column != 0) return {};
        if (!parent.isValid()) return row >= 0 && row < Groups() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
        return row >= 0 && row < kPerGroup ? createIndex(row, 0, quintptr(parent.row() + 1)) : QModelIndex();
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid() || child.internalId() == 0) return {};
        return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr(0));
    }
    int rowCount(const QModelIndex& parent) const override
    {
        if (!parent.isValid()) return Groups();
        return parent.internalId() == 0 ? kPerGroup : 0;
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) return {};
        if (role == kHeaderRole) return index.internalId() == 0;
        if (role != Qt::DisplayRole) return {};
        if (index.internalId() == 0) return QStringLiteral("Group %1").arg(index.row() + 1);
        return numbers_[(index.internalId() - 1) * kPerGroup + index.row()];
    }

private:
    std::vector<int> numbers_;
};

// The same groups flattened into one list, each header a row before its numbers: the other
// way a Qt developer shows grouped rows, in a QListView with uniform item sizes.
class FlatGroupedModel : public QAbstractListModel {
public:
    explicit FlatGroupedModel(int n) : numbers_(n)
    {
        for (int i = 0; i < n; ++i) numbers_[i] = i;
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(numbers_.size() / kPerGroup * (kPerGroup + 1));
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) return {};
        const int group = index.row() / (kPerGroup + 1), k = index.row() % (kPerGroup + 1);
        if (role == kHeaderRole) return k == 0;
        if (role != Qt::DisplayRole) return {};
        if (k == 0) return QStringLiteral("Group %1").arg(group + 1);
        return numbers_[group * kPerGroup + k - 1];
    }

private:
    std::vector<int> numbers_;
};

// A group header as both sides draw it in the plain look: a light band, a rule and the name.
class GroupedRowDelegate : public RowDelegate {
public:
    using RowDelegate::RowDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!index.data(kHeaderRole).toBool()) {
            RowDelegate::paint(p, option, index);
            return;
        }
        const QRect r = option.rect;
        p->fillRect(r, QColor(236, 240, 245));
        p->setPen(QColor(190, 198, 210));
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        QFont font = p->font();
        font.setBold(true);
        p->setFont(font);
        p->setPen(QColor(38, 50, 66));
        p->drawText(r.adjusted(8, 0, -30, 0), Qt::AlignVCenter, index.data().toString());
        font.setBold(false);
        p->setFont(font);
    }
};

ViewFigures BenchOurs(int n)
{
    ViewFigures f;
    const long long heap0 = HeapInUse();
    auto t = Clock::now();
    auto collection = std::make_unique<JuvStandardGroupedCollection>(nullptr);
    collection->BeginUpdate();
    for (int g = 0; g < n / kPerGroup; ++g) {
        JuvStandardGroup* group = collection->AddGroup("Group " + std::to_string(g + 1));
        for (int i = 0; i < kPerGroup; ++i) {
            auto* item = new NumberedItem(g * kPerGroup + i);
            collection->Add(item);
            group->Add(item);
        }
    }
    collection->EndUpdate();
    auto widget = std::make_unique<JuvContainerWidget>();
    widget->resize(kWidth, kHeight);
    auto view = std::make_unique<JuvGroupedRowsView>(nullptr);
    view->SetRowHeight(kRowHeight);
    view->SetHeaderHeight(kRowHeight);
    view->Options.AllowSoftScroll = false;
    JuvStandardGroupHeaderView header(nullptr);
    header.SetView(view.get());
    TextItemView items(nullptr);
    JuvContainer& container = widget->Container();
    container.SetView(view.get());
    container.SetItemView(&items);
    container.SetCollection(collection.get());
    view->GetSelectedItemsGrouped()->SetMultiSelect(true);
    f.fill = Ms(t);

    MeasureContainer(*widget, f, [&] { view->GetSelectedItemsGrouped()->SelectAll(); });
    if (view->GetSelectedItemsGrouped()->GetCountGrouped() != n) std::fprintf(stderr, "grouped view: select all missed items\n");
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
    auto model = std::make_unique<GroupedNumberModel>(n);
    auto tree = std::make_unique<QTreeView>();
    tree->setUniformRowHeights(true);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setAnimated(false);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setItemDelegate(new GroupedRowDelegate(tree.get()));
    tree->resize(kWidth, kHeight);
    tree->setModel(model.get());
    tree->expandAll();
    f.fill = Ms(t);

    MeasureQtView(*tree, f);
    f.heap = HeapInUse() - heap0;
    // Taking down a tree with a thousand expanded groups and its selection takes Qt minutes
    // (persistent indexes go one by one); the bench ends soon anyway, so the Qt side is left.
    tree->hide();
    (void)tree.release();
    (void)model.release();
    return f;
}

ViewFigures BenchFlatList(int n)
{
    ViewFigures f;
    const long long heap0 = HeapInUse();
    auto t = Clock::now();
    auto model = std::make_unique<FlatGroupedModel>(n);
    auto view = std::make_unique<QListView>();
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setItemDelegate(new GroupedRowDelegate(view.get()));
    view->resize(kWidth, kHeight);
    view->setModel(model.get());
    f.fill = Ms(t);

    MeasureQtView(*view, f);
    f.heap = HeapInUse() - heap0;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::vector<int> sizes = SizesFromArgs(argc, argv);
    PrintViewHeader();
    BenchOurs(1000);
    BenchFlatList(1000);
    for (int n : sizes) {
        PrintView("grouped", n, BenchOurs(n));
        PrintView("QListView", n, BenchFlatList(n));
        // Expanding a thousand groups and selecting a tree of 100,000 rows take QTreeView
        // seconds each; beyond that it is left out rather than waited for.
        if (n <= 100000) PrintView("QTreeView", n, BenchQt(n));
    }
    return 0;
}
