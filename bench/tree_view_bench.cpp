// The tree view with columns beside the toolkit's two tree views, on the same data: 1,000
// parents of 100 children each (100,000 rows of three columns). Each view fills, expands all
// and scrolls from the first page to the last, painting every page. Every view runs in a
// process of its own, so that the memory figure is its alone.
//
// usage: tree_view_bench            (prints the table)
//        tree_view_bench <subject>  (one run: "ours", "widget" or "model"; prints ms and KB)
#include "Externals/Subprojects/YOXComponents/controls/YOXExtTreeView.h"
#include "bench/proc_status.h"
#include "platform/skin/SkinScrollBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {
constexpr int kParents = 1000, kChildren = 100, kWidth = 600, kHeight = 400;
// Column widths that fit beside the vertical bar, so that no view needs a horizontal one.
constexpr int kColumns[3] = {270, 150, 150};

// Milliseconds the fill and expansion took; the rest of a run is scrolling.
qint64 g_fillMs = 0;
QElapsedTimer g_clock;

std::string Cell(int parent, int child, int column)
{
    if (column == 0) return child < 0 ? "Folder " + std::to_string(parent) : "Item " + std::to_string(parent) + "." + std::to_string(child);
    if (column == 1) return std::to_string((parent * 131 + child * 7) % 100000) + " KB";
    return "2026-12-" + std::to_string(1 + (parent + child) % 28);
}

// Counts the paints a widget receives, so that a skipped paint cannot pass for a fast one.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

// Shows a window and waits until it can be painted.
void ShowExposed(QWidget* widget)
{
    widget->show();
    QElapsedTimer clock;
    clock.start();
    while (!(widget->windowHandle() && widget->windowHandle()->isExposed()) && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Scrolls a bar from its minimum to its maximum a page at a time, painting each page.
int ScrollThrough(QScrollBar* bar, QWidget* paint, const std::function<void(int)>& set)
{
    PaintCounter counter;
    paint->installEventFilter(&counter);
    for (int v = bar->minimum();; v += std::max(1, bar->pageStep())) {
        set(std::min(v, bar->maximum()));
        paint->repaint();
        if (v >= bar->maximum()) break;
    }
    paint->removeEventFilter(&counter);
    return counter.paints;
}

int RunOurs()
{
    auto tree = std::make_unique<TYOXExtTreeView>(nullptr);
    tree->SetBounds(0, 0, kWidth, kHeight);
    tree->SetSectionWidth(0, kColumns[0]);
    tree->AddSection("Size");
    tree->SetSectionWidth(1, kColumns[1]);
    tree->AddSection("Date");
    tree->SetSectionWidth(2, kColumns[2]);
    ShowExposed(tree->Widget());
    TYOXExtTreeViewNodes* nodes = tree->Items();
    nodes->BeginUpdate();
    for (int p = 0; p < kParents; ++p) {
        TYOXExtTreeViewNode* parent = nodes->Add(nullptr, Cell(p, -1, 0));
        parent->SubItems().Add(Cell(p, -1, 1));
        parent->SubItems().Add(Cell(p, -1, 2));
        for (int c = 0; c < kChildren; ++c) {
            TYOXExtTreeViewNode* child = nodes->AddChild(parent, Cell(p, c, 0));
            child->SubItems().Add(Cell(p, c, 1));
            child->SubItems().Add(Cell(p, c, 2));
        }
    }
    nodes->EndUpdate();
    tree->FullExpand();
    g_fillMs = g_clock.elapsed();
    QScrollBar* bar = tree->VScrollBar()->Widget();
    return ScrollThrough(bar, tree->Widget(), [&](int v) { tree->SetVScrollPosition(v); });
}

int RunWidget()
{
    auto tree = std::make_unique<QTreeWidget>();
    tree->resize(kWidth, kHeight);
    tree->setColumnCount(3);
    for (int col = 0; col < 3; ++col) tree->setColumnWidth(col, kColumns[col]);
    tree->setUniformRowHeights(true);
    ShowExposed(tree.get());
    QList<QTreeWidgetItem*> tops;
    for (int p = 0; p < kParents; ++p) {
        auto* parent = new QTreeWidgetItem();
        for (int col = 0; col < 3; ++col) parent->setText(col, QString::fromStdString(Cell(p, -1, col)));
        for (int c = 0; c < kChildren; ++c) {
            auto* child = new QTreeWidgetItem(parent);
            for (int col = 0; col < 3; ++col) child->setText(col, QString::fromStdString(Cell(p, c, col)));
        }
        tops.append(parent);
    }
    tree->addTopLevelItems(tops);
    tree->expandAll();
    g_fillMs = g_clock.elapsed();
    QScrollBar* bar = tree->verticalScrollBar();
    tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    return ScrollThrough(bar, tree->viewport(), [&](int v) { bar->setValue(v); });
}

int RunModel()
{
    QStandardItemModel model;
    model.setColumnCount(3);
    QStandardItem* root = model.invisibleRootItem();
    for (int p = 0; p < kParents; ++p) {
        QList<QStandardItem*> row;
        for (int col = 0; col < 3; ++col) row.append(new QStandardItem(QString::fromStdString(Cell(p, -1, col))));
        for (int c = 0; c < kChildren; ++c) {
            QList<QStandardItem*> childRow;
            for (int col = 0; col < 3; ++col) childRow.append(new QStandardItem(QString::fromStdString(Cell(p, c, col))));
            row.front()->appendRow(childRow);
        }
        root->appendRow(row);
    }
    auto view = std::make_unique<QTreeView>();
    view->resize(kWidth, kHeight);
    view->setUniformRowHeights(true);
    view->setModel(&model);
    for (int col = 0; col < 3; ++col) view->setColumnWidth(col, kColumns[col]);
    ShowExposed(view.get());
    view->expandAll();
    g_fillMs = g_clock.elapsed();
    QScrollBar* bar = view->verticalScrollBar();
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    return ScrollThrough(bar, view->viewport(), [&](int v) { bar->setValue(v); });
}

int RunOne(const std::string& subject)
{
    const long before = bench::ProcStatusKb("VmRSS");
    g_clock.start();
    const int pages = subject == "ours" ? RunOurs() : subject == "widget" ? RunWidget() : RunModel();
    const qint64 ms = g_clock.elapsed();
    // RunX returned after freeing its view; the peak is what the run needed.
    const long peak = bench::PeakResidentKb();
    std::printf("%lld %lld %ld %d\n", static_cast<long long>(g_fillMs), static_cast<long long>(ms - g_fillMs), peak - before, pages);
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1) return RunOne(argv[1]);

    std::printf("100,000 rows (1,000 parents x 100 children), 3 columns: fill, expand all, scroll end to end (best of 3)\n");
    std::printf("%-32s %9s %10s %7s %12s %10s\n", "view", "fill ms", "scroll ms", "pages", "ms per page", "memory KB");
    const char* subjects[][2] = {{"ours", "TYOXExtTreeView"}, {"widget", "QTreeWidget"}, {"model", "QTreeView + QStandardItemModel"}};
    // The best of three runs each, taken in turns, so that other load on the machine weighs
    // alike on all three.
    struct Best {
        long long fill = -1, scroll = -1;
        long kb = 0;
        int pages = 0;
    } best[3];
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3; ++i) {
            QProcess run;
            run.start(QCoreApplication::applicationFilePath(), {subjects[i][0]});
            run.waitForFinished(-1);
            long long fill = 0, scroll = 0;
            long kb = 0;
            int pages = 0;
            std::sscanf(run.readAllStandardOutput().constData(), "%lld %lld %ld %d", &fill, &scroll, &kb, &pages);
            Best& b = best[i];
            if (b.fill < 0 || fill < b.fill) b.fill = fill;
            if (b.scroll < 0 || scroll < b.scroll) b.scroll = scroll;
            b.kb = std::max(b.kb, kb);
            b.pages = pages;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const Best& b = best[i];
        std::printf("%-32s %9lld %10lld %7d %12.2f %10ld\n", subjects[i][1], b.fill, b.scroll, b.pages,
                    b.pages ? double(b.scroll) / b.pages : 0.0, b.kb);
    }
    return 0;
}
