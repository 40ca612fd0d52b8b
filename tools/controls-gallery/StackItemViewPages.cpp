// The stack view: a table of 1,000,000 rows under a skinned header of three columns that can be
// resized by dragging their dividers. The rows are plain numbers in a record collection; only
// the rows in sight are painted. Selected rows can be dragged to another place in the table; a
// line shows where they will go, and the view scrolls when the mouse nears its top or bottom edge.
#include "tools/controls-gallery/Gallery.h"
#include "tools/controls-gallery/GalleryFamilies.h"
#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/model/JuvRecordCollection.h"
#include "itemview/model/JuvSelectedItems.h"
#include "itemview/stack/JuvColumns.h"
#include "itemview/stack/JuvStackView.h"
#include "itemview/view/JuvItemView.h"
#include "itemview/widget/JuvContainerWidget.h"
#include "platform/vcl/Bitmap.h"

#include <QPainter>
#include <QWidget>

namespace {

constexpr int kRows = 1000000;

using RowNumbers = JuvRecordCollection<int>;

// One cell per column: the row's name, its number and its number squared modulo 9973.
class RowCellsItemView : public JuvItemView {
public:
    RowCellsItemView(TComponent* owner, JuvStackView* view) : JuvItemView(owner), view_(view) {}
    void DrawItem(JuvItem* item, JuvDrawDescriptor* desc, JuvStateFlags state) override
    {
        const TRect r = desc->GetDrawRect();
        QPainter p(&desc->GetBitmap()->Image());
        if (state & jsSelected) p.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), QColor(51, 153, 255));
        if (state & jsFocused) p.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
        p.setPen(state & jsSelected ? Qt::white : Qt::black);
        const int* number = static_cast<RowNumbers*>(item->GetCollection())->RecordOf(item);
        if (!number) return;
        const long long n = *number;
        const QString cells[] = {QStringLiteral("Row %1").arg(n + 1), QString::number(n), QString::number(n * n % 9973)};
        JuvColumns* columns = view_->GetColumns();
        for (int c = 0; c < columns->GetCount(); ++c) {
            const JuvColumn* column = columns->GetItem(c);
            if (!column->GetVisible()) continue;
            const int left = view_->GetColumnOffset(c);
            p.drawText(QRect(left + 4, r.Top, column->GetWidth() - 8, r.Height()), Qt::AlignVCenter, cells[c]);
        }
    }

private:
    JuvStackView* view_;
};

void BuildStackItemView(GalleryPageContext& context)
{
    auto* list = new RowNumbers(context.owner);
    list->Reserve(kRows);
    list->BeginUpdate();
    for (int i = 0; i < kRows; ++i) list->Add(i);
    list->EndUpdate();

    auto* view = new JuvStackView(context.owner);
    view->SetUseColumns(true);
    view->SetShowColumnHeader(true);
    // Rows span the whole width, past the last column, so a selected row reads as one band.
    view->SetAutoItemWidthByColumns(false);
    JuvColumns* columns = view->GetColumns();
    columns->AllowColumnsDestroying = true;
    const std::pair<const char*, int> heads[] = {{"Name", 200}, {"Number", 140}, {"Square mod 9973", 160}};
    for (const auto& [caption, width] : heads) {
        auto* column = new JuvColumn(caption);
        column->SetWidth(width);
        column->SetMargin(4);
        columns->Add(column);
    }
    auto* items = new RowCellsItemView(context.owner, view);

    QWidget* card = GalleryCard(context.page,
                                "1,000,000 rows; drag a divider in the header to resize a column, drag selected rows to move them",
                                660, 420, true);
    auto* widget = new JuvContainerWidget(card);
    widget->setGeometry(0, 0, 660, 420);
    JuvContainer& container = widget->Container();
    container.SetSkinData(context.skin);
    view->SetSkinDataName("JuvItemView");
    container.SetView(view);
    container.SetItemView(items);
    container.SetCollection(list);
    view->GetSelectedItems()->SetMultiSelect(true);
    for (int i : {1, 3, 4}) view->GetSelectedItems()->Select(i);
}

} // namespace

void AddStackItemViewPages(Gallery& gallery)
{
    gallery.Add({"stack-item-view", "Stack item view",
                 "A million rows under a header of resizable columns; only the rows in sight are painted. "
                 "Selected rows move by drag and drop.",
                 BuildStackItemView});
}
