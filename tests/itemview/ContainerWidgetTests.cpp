// The container widget on the offscreen platform: it shows the view's picture, mirrors the
// vertical scroll-bar model and turns a real mouse click into a selection.
#include "ViewFixture.h"

#include "itemview/widget/JuvContainerWidget.h"
#include "platform/vcl/Bitmap.h"

#include <QApplication>
#include <QScrollBar>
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

TEST(ContainerWidget, ShowsRowsMirrorsTheBarAndSelectsOnClick)
{
    JuvContainerWidget widget;
    widget.resize(200, 100);
    ValueList list(nullptr);
    list.BeginUpdate();
    for (int i = 0; i < 100000; ++i) list.Add(new ValueItem(i));
    list.EndUpdate();
    RowView view;
    FillItemView items;
    widget.Container().SetView(&view);
    widget.Container().SetItemView(&items);
    widget.Container().SetCollection(&list);
    widget.show();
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

    widget.Container().SetCollection(nullptr);
    widget.Container().SetItemView(nullptr);
    widget.Container().SetView(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
