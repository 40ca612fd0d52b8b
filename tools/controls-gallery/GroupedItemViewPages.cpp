// The grouped item view: 100,000 items in 1,000 collapsible groups, laid out and painted only
// where they show, with several groups collapsed and a few items selected.
#include "tools/controls-gallery/Gallery.h"
#include "tools/controls-gallery/GalleryFamilies.h"
#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/grouped/JuvGroupedRowsView.h"
#include "itemview/grouped/JuvStandardGroupHeaderView.h"
#include "itemview/model/JuvSelectedItemsGrouped.h"
#include "itemview/model/JuvStandardGroupedCollection.h"
#include "itemview/view/JuvItemView.h"
#include "itemview/widget/JuvContainerWidget.h"
#include "platform/vcl/Bitmap.h"

#include <QPainter>
#include <QWidget>

namespace {

// Fills a grouped collection with numbered items and shows it through a container widget, once
// plain and once skinned. The container joins the parts: it is given the rows view, the item view
// and the collection, and only then are items selected, because a selection names items by their
// place in the collection. For painting, NumberedItemView gets an item and a descriptor, and reads
// the number from the item itself. The two cards share no state, since each call of AddGroupedCard
// builds its own collection and views.
constexpr int kGroups = 1000;
constexpr int kPerGroup = 100;

// NumberedItemView casts what it is given to this type without a check, so a collection shown
// through it must hold nothing else.
struct NumberedItem : JuvItem {
    explicit NumberedItem(int n) : Number(n) {}
    int Number;
};

// One line per item: its number, on a highlight when selected and framed when focused.
class NumberedItemView : public JuvItemView {
public:
    using JuvItemView::JuvItemView;
    // Paints into the descriptor's bitmap, within its draw rectangle. The order matters: the
    // highlight fill comes first, or it would cover the frame and the text.
    void DrawItem(JuvItem* item, JuvDrawDescriptor* desc, JuvStateFlags state) override
    {
        const TRect r = desc->GetDrawRect();
        const QRect q(r.Left, r.Top, r.Width(), r.Height());
        QPainter p(&desc->GetBitmap()->Image());
        if (state & jsSelected) p.fillRect(q, QColor(51, 153, 255));
        // A one-pixel outline reaches one pixel past the width and height given to drawRect, so
        // both are cut by one to keep the frame inside the row.
        if (state & jsFocused) p.drawRect(q.adjusted(0, 0, -1, -1));
        p.setPen(state & jsSelected ? Qt::white : Qt::black);
        const int n = static_cast<NumberedItem*>(item)->Number;
        // Numbers count from 0 and captions from 1, so number 205 reads "Item 206".
        p.drawText(q.adjusted(28, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Item %1").arg(n + 1));
    }
};

void AddGroupedCard(GalleryPageContext& context, const std::string& caption, TspSkinData* skin)
{
    auto* collection = new JuvStandardGroupedCollection(context.owner);
    // Encloses all 101,000 additions in one update; the EndUpdate after the loops must stay paired
    // with it.
    collection->BeginUpdate();
    for (int g = 0; g < kGroups; ++g) {
        JuvStandardGroup* group = collection->AddGroup("Group " + std::to_string(g + 1));
        for (int i = 0; i < kPerGroup; ++i) {
            // Numbers run on across groups: the sixth item of the third group gets 2 * 100 + 5 =
            // 205.
            auto* item = new NumberedItem(g * kPerGroup + i);
            // The same item goes into the collection and into its group: the first call makes it
            // part of the data, the second decides which header it appears under.
            collection->Add(item);
            group->Add(item);
        }
        // Collapses g = 1, 4, 7 and so on, which are "Group 2", "Group 5", "Group 8". The first
        // group stays open.
        if (g % 3 == 1) group->SetExpanded(false);
    }
    collection->EndUpdate();

    auto* view = new JuvGroupedRowsView(context.owner);
    view->SetRowHeight(22);
    auto* header = new JuvStandardGroupHeaderView(context.owner);
    header->SetView(view);
    auto* items = new NumberedItemView(context.owner);

    QWidget* card = GalleryCard(context.page, caption, 320, 420);
    auto* widget = new JuvContainerWidget(card);
    widget->setGeometry(0, 0, 320, 420);
    JuvContainer& container = widget->Container();
    if (skin) {
        container.SetSkinData(skin);
        view->SetSkinDataName("JuvItemView");
    }
    container.SetView(view);
    container.SetItemView(items);
    container.SetCollection(collection);
    // Multiple selection is switched on before the three Select calls, whose results are meant to
    // add up.
    view->GetSelectedItemsGrouped()->SetMultiSelect(true);
    for (int i : {1, 3, 4}) view->GetSelectedItemsGrouped()->Select(JuvGroupedItemInfo(i, 0));
    // The focus goes to the item selected last, so one row shows the highlight and the frame
    // together.
    view->GetSelectedItemsGrouped()->SetFocusedItemIndexGrouped(JuvGroupedItemInfo(4, 0));
}

void BuildGroupedItemView(GalleryPageContext& context)
{
    AddGroupedCard(context, "Plain: 100,000 items in 1,000 groups; every third collapsed", nullptr);
    AddGroupedCard(context, "Skinned: the same with the default skin", context.skin);
}

} // namespace

void AddGroupedItemViewPages(Gallery& gallery)
{
    gallery.Add({"grouped-item-view", "Grouped item view",
                 "Items under collapsible group headers; only the rows in sight are laid out and painted. "
                 "Arrows, Home/End and PgUp/PgDn move the focus, Shift selects a range.",
                 BuildGroupedItemView});
}
