// What the item-view benches share: a wall clock in milliseconds, the heap in use, a window
// stand-in of 800 x 600 for the container, numbered items, and one way of drawing a row for both
// sides (the selection fill, the focus frame and a line of text), done by the project's item
// views and by a Qt delegate alike; the light model a Qt developer would write for numbers; and the
// view benches' measuring and printing of both sides' widgets.
#pragma once

#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/model/JuvItem.h"
#include "itemview/model/JuvRecordCollection.h"
#include "itemview/view/JuvItemView.h"
#include "itemview/view/JuvViewHost.h"
#include "itemview/widget/JuvContainerWidget.h"
#include "platform/vcl/Bitmap.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QCoreApplication>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace itemview_bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

constexpr int kWidth = 800, kHeight = 600;
// Rows touch on both sides: no spacing between them.
constexpr int kRowHeight = 22;

// Bytes in use on the heap now, large blocks the allocator maps on their own included.
inline long long HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

// Shows a top-level widget and returns once the window system lets it paint: before that a
// repaint paints nothing.
inline void ShowExposed(QWidget* widget)
{
    widget->show();
    for (int i = 0; i < 1000 && !(widget->windowHandle() && widget->windowHandle()->isExposed()); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents();
}

// One row as both sides draw it.
inline void PaintRow(QPainter& p, const QRect& r, bool selected, bool focused, int number)
{
    if (selected) p.fillRect(r, QColor(51, 153, 255));
    if (focused) {
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    p.setPen(selected ? Qt::white : Qt::black);
    p.drawText(r.adjusted(20, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Item %1").arg(number));
}

// The numbers in a vector: the light list model.
class NumberModel : public QAbstractListModel {
public:
    explicit NumberModel(int n) : numbers_(n)
    {
        for (int i = 0; i < n; ++i) numbers_[i] = i;
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(numbers_.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return numbers_[index.row()];
    }
    // Every other row goes, in one reset: what a Qt developer does rather than a removal per row.
    void RemoveEveryOther()
    {
        beginResetModel();
        size_t kept = 0;
        for (size_t i = 0; i < numbers_.size(); i += 2) numbers_[kept++] = numbers_[i];
        numbers_.resize(kept);
        endResetModel();
    }

private:
    std::vector<int> numbers_;
};

// The Qt side's delegate: fixed-height rows drawn as PaintRow draws them.
class RowDelegate : public QAbstractItemDelegate {
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        PaintRow(*p, option.rect, option.state & QStyle::State_Selected, option.state & QStyle::State_HasFocus,
                 index.data().toInt());
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {kWidth, kRowHeight}; }
};

// Collection sizes from the command line; a thousand, a hundred thousand and a million by default.
inline std::vector<int> SizesFromArgs(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1000, 100000, 1000000};
    return sizes;
}

struct BenchHost : JuvViewHost {
    TRect ClientRect() const override { return {0, 0, kWidth, kHeight}; }
    bool IsEnabled() const override { return true; }
    void SetMouseCapture() override {}
    void ReleaseMouseCapture() override {}
    TPoint MousePos() const override { return {-1, -1}; }
    int GetCursor() const override { return 0; }
    void SetCursor(int) override {}
    bool CanFocus() const override { return false; }
    bool HasFocus() const override { return false; }
    void SetFocus() override {}
    void RequestRepaint() override {}
    void BeginDrag() override {}
    void PopupContextMenu(TPoint) override {}
    void ShowHint(TPoint, const std::string&) override {}
    void HideHint() override {}
    TShiftState KeyShift() const override { return Keys; }
    TShiftState Keys;
};

struct NumberedItem : JuvItem {
    explicit NumberedItem(int n) : Number(n) {}
    int Number;
};

class TextItemView : public JuvItemView {
public:
    using JuvItemView::JuvItemView;
    void DrawItem(JuvItem* item, JuvDrawDescriptor* desc, JuvStateFlags state) override
    {
        const TRect r = desc->GetDrawRect();
        QPainter p(&desc->GetBitmap()->Image());
        PaintRow(p, QRect(r.Left, r.Top, r.Width(), r.Height()), state & jsSelected, state & jsFocused,
                 static_cast<NumberedItem*>(item)->Number);
    }
};

// The same row for a collection of plain numbers, read from the record.
class RecordTextItemView : public JuvItemView {
public:
    using JuvItemView::JuvItemView;
    void DrawItem(JuvItem* item, JuvDrawDescriptor* desc, JuvStateFlags state) override
    {
        const int* number = static_cast<JuvRecordCollection<int>*>(item->GetCollection())->RecordOf(item);
        if (!number) return;
        const TRect r = desc->GetDrawRect();
        QPainter p(&desc->GetBitmap()->Image());
        PaintRow(p, QRect(r.Left, r.Top, r.Width(), r.Height()), state & jsSelected, state & jsFocused, *number);
    }
};

// The numbers 0 .. N-1 in the project's record collection, added in one update.
inline std::unique_ptr<JuvRecordCollection<int>> NumberRecords(int n)
{
    auto list = std::make_unique<JuvRecordCollection<int>>(nullptr);
    list->Reserve(n);
    list->BeginUpdate();
    for (int i = 0; i < n; ++i) list->Add(i);
    list->EndUpdate();
    return list;
}

// What the view benches measure of each side's widget.
struct ViewFigures {
    double fill = 0, firstPaint = 0, scroll = 0, selectAll = 0;
    int pages = 0;
    long long heap = 0;
};

inline void PrintViewHeader()
{
    std::printf("%-10s %8s | %8s %7s | %8s %7s | %9s %7s %6s | %7s %7s | %7s %6s\n", "view", "items", "fill", "", "1st paint",
                "", "scroll", "", "", "sel. all", "", "heap", "");
    std::printf("%-10s %8s | %8s %7s | %8s %7s | %9s %7s %6s | %7s %7s | %7s %6s\n", "", "", "ms", "ns/row", "ms", "ns/row",
                "ms", "pages", "us/pg", "ms", "ns/row", "MB", "B/row");
}

inline void PrintView(const char* name, int n, const ViewFigures& f)
{
    std::printf("%-10s %8d | %8.1f %7.1f | %8.1f %7.1f | %9.0f %7d %6.1f | %7.2f %7.1f | %7.1f %6.1f\n", name, n, f.fill,
                f.fill * 1e6 / n, f.firstPaint, f.firstPaint * 1e6 / n, f.scroll, f.pages, f.scroll * 1e3 / f.pages, f.selectAll,
                f.selectAll * 1e6 / n, f.heap / 1048576.0, static_cast<double>(f.heap) / n);
}

// The project's container widget, filled: first paint (shown and painted), every page scrolled to
// and painted, and select all (selectAll()) with its repaint.
template <typename SelectAll>
void MeasureContainer(JuvContainerWidget& widget, ViewFigures& f, SelectAll selectAll)
{
    auto t = Clock::now();
    ShowExposed(&widget);
    widget.repaint();
    f.firstPaint = Ms(t);

    JuvScrollBarModel& bar = widget.Container().VerticalScrollBar();
    t = Clock::now();
    for (int pos = bar.PageSize; pos <= bar.LastPosition() + bar.PageSize - 1; pos += bar.PageSize) {
        bar.SetPosition(pos);
        widget.repaint();
        ++f.pages;
    }
    f.scroll = Ms(t);

    t = Clock::now();
    selectAll();
    widget.repaint();
    f.selectAll = Ms(t);
}

// The same for a Qt item view with its model set.
inline void MeasureQtView(QAbstractItemView& view, ViewFigures& f)
{
    auto t = Clock::now();
    ShowExposed(&view);
    view.viewport()->repaint();
    f.firstPaint = Ms(t);

    // Scrolling per pixel, as the project's views do, so a page is the same height on both sides.
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScrollBar* bar = view.verticalScrollBar();
    t = Clock::now();
    for (int pos = bar->pageStep(); pos <= bar->maximum() + bar->pageStep() - 1; pos += bar->pageStep()) {
        bar->setValue(pos);
        view.viewport()->repaint();
        ++f.pages;
    }
    f.scroll = Ms(t);

    t = Clock::now();
    view.selectAll();
    view.viewport()->repaint();
    f.selectAll = Ms(t);
}

} // namespace itemview_bench
