// The container widget on the offscreen platform: it shows the view's picture, mirrors the
// vertical scroll-bar model, turns a real mouse click into a selection and takes files dropped
// from another program.
#include "ViewFixture.h"

#include "itemview/grouped/JuvGroupedRowsView.h"
#include "itemview/grouped/JuvStandardGroupHeaderView.h"
#include "itemview/model/JuvSelectedItemsGrouped.h"
#include "itemview/model/JuvStandardGroupedCollection.h"
#include "itemview/subcontrols/JuvScButton.h"
#include "itemview/view/JuvDragControlObject.h"
#include "itemview/widget/JuvContainerWidget.h"
#include "platform/vcl/Bitmap.h"

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Paints selected rows blue, others white.
class FillItemView : public JuvItemView {
public:
    FillItemView() : JuvItemView(nullptr) {}
    void DrawItem(JuvItem*, JuvDrawDescriptor* desc, JuvStateFlags state) override
    {
        const TRect r = desc->GetDrawRect();
        desc->GetBitmap()->Image().setPixelColor(r.Left + 2, r.Top + 2, state & jsSelected ? Qt::blue : Qt::white);
    }
};

// A shown container widget, 200 x 100, over rows numbered 0 to n - 1.
struct WidgetRig {
    explicit WidgetRig(int n) : list(nullptr)
    {
        widget.resize(200, 100);
        list.BeginUpdate();
        for (int i = 0; i < n; ++i) list.Add(new ValueItem(i));
        list.EndUpdate();
        Plug(widget.Container(), view, items, list);
        widget.show();
    }
    ~WidgetRig()
    {
        Unplug(widget.Container());
    }
    JuvContainerWidget widget;
    ValueList list;
    RowView view;
    FillItemView items;
};

// Processes events until the condition holds; false after a generous deadline (a hang).
template <class Condition> bool WaitUntil(Condition condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 20000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Real clicks through the window system: collapsing a group with its header's button, then a
// click on a row at once, as a user does.
TEST(ContainerWidget, FirstClickAfterCollapsingAGroupSelects)
{
    JuvContainerWidget widget;
    widget.resize(200, 300);
    JuvStandardGroupedCollection collection(nullptr);
    collection.BeginUpdate();
    for (int g = 0; g < 3; ++g) {
        JuvStandardGroup* group = collection.AddGroup("Group " + std::to_string(g));
        for (int i = 0; i < 4; ++i) {
            auto* item = new ValueItem(g * 4 + i);
            collection.Add(item);
            group->Add(item);
        }
    }
    collection.EndUpdate();
    JuvGroupedRowsView view(nullptr);
    view.Options.AllowSoftScroll = false;
    JuvStandardGroupHeaderView header(nullptr);
    header.SetView(&view);
    FillItemView items;
    Plug(widget.Container(), view, items, collection);
    view.GetSelectedItemsGrouped()->SetMultiSelect(true);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    TRect headerRect;
    ASSERT_NE(view.GetGroupAt(10, 15, true, headerRect), nullptr);
    const TRect b = header.GetExpandButton()->GetControlRect(headerRect);
    const QPoint button((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    // Under a real server the pointer's move arrives as an event of its own: wait for the hover.
    QTest::mouseMove(&widget, button);
    ASSERT_TRUE(WaitUntil([&] { return (header.GetExpandButton()->GetState(b) & jsActivated) != 0; }));
    QTest::mouseClick(&widget, Qt::LeftButton, {}, button);
    ASSERT_FALSE(collection.GetGroups()->GetItem(0)->GetExpanded());
    // Group 1's header now lies at 30, its first row at 60.
    QTest::mouseMove(&widget, QPoint(40, 70));
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(40, 70));
    ASSERT_EQ(view.GetSelectedItemsGrouped()->GetCountGrouped(), 1);
    EXPECT_EQ(view.GetSelectedItemsGrouped()->GetItemIndexGrouped(0), JuvGroupedItemInfo(0, 1));
    Unplug(widget.Container());
}

TEST(ContainerWidget, ShowsRowsMirrorsTheBarAndSelectsOnClick)
{
    WidgetRig rig(100000);
    auto& widget = rig.widget;
    auto& view = rig.view;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

    auto* bar = widget.findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // Max is inclusive, so the last position is range - page + 1.
    EXPECT_EQ(bar->maximum(), 100000 * RowView::kRow - 100 + 1);

    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 30));
    EXPECT_TRUE(view.GetSelectedItems()->IsSelected(1));
    const QImage picture = widget.grab().toImage();
    EXPECT_EQ(picture.pixelColor(2, 27), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::white));

}

// A real drag in Qt's drag loop: selected rows dropped lower down move there. The offscreen
// platform has no drag loop; the test runs under a virtual X server.
TEST(ContainerWidget, DraggingSelectedRowsInQtsDragLoopMovesThem)
{
    if (QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "no drag loop on the offscreen platform";
    WidgetRig rig(6);
    auto& widget = rig.widget;
    auto& view = rig.view;
    auto& list = rig.list;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    view.GetSelectedItems()->SetMultiSelect(true);
    view.GetSelectedItems()->Select(0);
    view.GetSelectedItems()->Select(1);

    bool ended = false;
    widget.Container().OnEndDrag = [&](JuvContainer*, JuvContainer*, int, int) { ended = true; };
    // Qt's loop runs inside the move that starts the drag; the rest of the gesture comes from it.
    QTimer::singleShot(50, &widget, [&] {
        QTest::mouseMove(&widget, QPoint(10, 70));
        QTest::mouseMove(&widget, QPoint(10, 71));
        QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(10, 71));
    });
    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseMove(&widget, QPoint(10, 12));
    QTRY_VERIFY(ended);
    std::vector<int> values;
    for (int i = 0; i < list.GetCount(); ++i) values.push_back(static_cast<ValueItem*>(list.GetItem(i))->Value);
    EXPECT_EQ(values, (std::vector<int>{2, 0, 1, 3, 4, 5}));
    EXPECT_FALSE(widget.Container().Dragging());

}

// Files from another program arrive as text/uri-list; only local files are taken, and they are
// copied, never moved away from their owner.
TEST(ContainerWidget, TakesLocalFilesDroppedFromOutside)
{
    WidgetRig rig(3);
    auto& widget = rig.widget;
    auto& view = rig.view;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

    std::vector<std::string> dropped;
    int insertAt = -1;
    widget.Container().OnDragOver = [](JuvContainer*, JuvDragControlObject* s, int, int, TDragState, bool& accept) {
        accept = !s->Files.empty();
    };
    widget.Container().OnDragDrop = [&](JuvContainer* c, JuvDragControlObject* s, int x, int y) {
        dropped = s->Files;
        insertAt = c->GetView()->GetDropPosition(x, y).InsertIndex;
    };

    QMimeData web;
    web.setUrls({QUrl("https://example.org/a.txt")});
    QDragEnterEvent refused(QPoint(10, 40), Qt::CopyAction | Qt::MoveAction, &web, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &refused);
    EXPECT_FALSE(refused.isAccepted());

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a.txt"), QUrl("https://example.org/b.txt")});
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(QPoint(10, 40), actions, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(QPoint(10, 40), actions, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    EXPECT_EQ(view.DropTarget().InsertIndex, 2);
    // The insert mark is painted on the row boundary.
    EXPECT_EQ(widget.grab().toImage().pixelColor(100, 50), QColor(Qt::black));

    QDropEvent drop(QPointF(10, 40), actions, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    EXPECT_EQ(dropped, std::vector<std::string>{"/tmp/a.txt"});
    EXPECT_EQ(insertAt, 2);
    EXPECT_EQ(view.DropTarget(), JuvDropPosition{});

}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
