/*
 * Tests a panel that draws and tracks lightweight items, from caption parsing and item rectangles
 * through layout to mouse handling and painting. Items live in a collection that reports changes
 * to its listeners, and the panel scales their design rectangles to its own size. Mouse tests call
 * the panel's handlers directly in the order down, up, click and then read the item statuses or
 * the events raised. Painting is checked through snapshots, so no window has to be shown.
 */
#include "Externals/Subprojects/YOXComponents/QELCaptionMarkup.h"
#include "Externals/Subprojects/YOXComponents/QELGraphicPanel.h"
#include "Externals/Subprojects/YOXComponents/YOXRichEdit.h"
#include "platform/skin/PngImageList.h"
#include "platform/vcl/Colors.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

TEST(GraphicPanel, CaptionMarkup)
{
    struct Case {
        std::string caption, text;
        // A range holds a start counted from 1, a length, an ARGB colour and an underline flag. In
        // "Click here now" the word "here" starts at 7 and is 4 long.
        std::vector<TStringColor> ranges;
    } cases[] = {
        {"Click <font color=\"#ff0000\">here</font> now", "Click here now", {{7, 4, 0xFFFF0000, false}}},
        {"<FONT COLOR = \"#00ff00\" STYLE=\"text-decoration: underline\">a</FONT>b", "ab", {{1, 1, 0xFF00FF00, true}}},
        {"x <font style=\"text-decoration:underline\">u</font>", "x u", {{3, 1, 0xFFFFFFFF, true}}},
        {"a <font color=\"#FFFFFF\">w</font>", "a w", {{3, 1, 0xFFFFFFFF, false}}},  // as no colour
        {"open <font color=\"#0000ff\">forever", "open forever", {}},
        {"bad <font color=\"#00ff00>x</font>", "bad <font color=\"#00ff00>x</font>", {}},
        {"<font color=\"#zz\">q</font><font color=\"#000001\">r</font>", "qr", {{1, 1, 0xFFFFFFFF, false}, {2, 1, 0xFF000001, false}}},
        {"plain", "plain", {}},
    };
    for (const Case& c : cases) {
        // The parser strips the tags from its argument in place, so it works on a copy. A tag that
        // is never closed is removed without a range, an unreadable colour still yields a range in
        // white, and an unfinished quote leaves the caption untouched.
        std::string caption = c.caption;
        EXPECT_EQ(ParseCaptionMarkup(caption), c.ranges) << c.caption;
        EXPECT_EQ(caption, c.text);
    }
}

TEST(GraphicPanel, RectanglesAreClampedToTheItem)
{
    TQELGraphicControls controls;
    TQELGraphicControl* item = controls.Add();
    item->StartRect().SetBounds(10, 10, 40, 30);
    // A negative width is stored as 0, so the rectangle never turns inside out.
    item->StartRect().SetWidth(-3);
    EXPECT_EQ(item->StartRect().Width(), 0);
    item->StartRect().SetWidth(40);
    // A negative left edge moves to 0 and the width stays 10, so the rectangle is shifted and not
    // trimmed.
    item->IconStartRect().SetBounds(-5, 2, 10, 10);
    EXPECT_EQ(item->IconStartRect().Left(), 0);
    EXPECT_EQ(item->IconStartRect().Width(), 10);
    // The item is 40 x 30, so 40 - 35 and 30 - 25 leave 5 in both directions.
    item->IconStartRect().SetBounds(35, 25, 20, 20);  // right and bottom cut to the item
    EXPECT_EQ(item->IconStartRect().Width(), 5);
    EXPECT_EQ(item->IconStartRect().Height(), 5);
    // The icon's place is relative to the item at (10, 10), hence 10 + 35 = 45 and 10 + 25 = 35.
    EXPECT_EQ(item->IconRect(), Gdiplus::RectF(45, 35, 5, 5));  // moved by the item's place
}

TEST(GraphicPanel, KeepAspectLayoutAndItsGuards)
{
    TQELGraphicPanel panel(nullptr);
    panel.Widget()->resize(1200, 1000);
    panel.SetShowStyle(ssKeepAspect);
    panel.SetStartWidth(600);
    panel.SetStartHeight(300);
    TQELGraphicControl* item = panel.GraphicControls()->Add();
    item->StartRect().SetBounds(10, 10, 40, 10);
    panel.Loaded();
    // The factors are 1200/600 = 2 and 1000/300, about 3.3. The smaller one is used for both axes,
    // which gives a height of 600 and leaves 400 to split above and below.
    EXPECT_EQ(panel.WorkRect(), Gdiplus::RectF(0, 200, 1200, 600));
    // Item coordinates are scaled and then moved by the work rectangle: 200 + 10 * 2 = 220 from
    // the top.
    EXPECT_EQ(item->Rect(), Gdiplus::RectF(20, 220, 80, 20));

    panel.SetShowStyle(ssProportional);
    // Each axis has its own factor here, and 10 * 1000/300 ends up as the whole number 33.
    EXPECT_EQ(item->Rect(), Gdiplus::RectF(20, 33, 80, 33));  // 1200/600 and 1000/300
    panel.SetStartWidth(0);  // no division by zero: that axis keeps its design size
    EXPECT_EQ(item->Rect().X, 10);
    panel.SetShowStyle(ssNormal);
    EXPECT_EQ(item->Rect(), Gdiplus::RectF(10, 10, 40, 10));
}

TEST(GraphicPanel, CollectionNotifiesOnceAndAssignCopies)
{
    TQELGraphicControls controls;
    std::vector<int> kinds;
    TQELLink listener;
    // The kind is copied out on each call, because the link object is reused. Adding an item
    // reports 0 and changing one reports 2.
    listener.callback = [&](TQELLink* l) { kinds.push_back(l->kind); };
    // The collection keeps a pointer to the listener, which is destroyed before the collection, so
    // it has to be removed again at the end of the test.
    controls.FreeItemsNotification(&listener);
    TQELGraphicControl* a = controls.Add();
    EXPECT_EQ(kinds, std::vector<int>{0});
    kinds.clear();
    a->SetCaption("x");
    EXPECT_EQ(kinds, std::vector<int>{2});
    controls.BeginUpdate();
    a->SetCaption("y");
    a->SetColor(5);
    controls.EndUpdate();
    EXPECT_EQ(kinds, (std::vector<int>{2, 2}));  // held back, then one for all

    a->Name = "btn";
    a->SetTextAntiAlias(true);
    a->StartRect().SetBounds(1, 2, 3, 4);
    TQELGraphicControl* b = controls.Add();
    b->Assign(*a);
    EXPECT_EQ(b->Name, "btn");
    EXPECT_EQ(b->Caption(), "y");
    EXPECT_EQ(b->StartRect().Height(), 4);
    // Assign copies the name, caption and rectangles but not the antialias flag, so b keeps its
    // own value although a has it on.
    EXPECT_FALSE(b->TextAntiAlias());
    controls.RemoveFreeItemsNotification(&listener);
}

namespace {
// A 200 x 100 panel with three items: a and b overlap, c stands apart, and the area below and
// between them is free background. The click handler captures this, so the fixture must not be
// copied or moved.
struct PanelFixture {
    TQELGraphicPanel panel{nullptr};
    TQELGraphicControl *a, *b, *c;
    std::vector<TQELGraphicControl*> clicks;
    PanelFixture()
    {
        panel.Widget()->resize(200, 100);
        panel.Loaded();
        a = panel.GraphicControls()->Add();
        a->StartRect().SetBounds(0, 0, 50, 50);
        b = panel.GraphicControls()->Add();
        b->StartRect().SetBounds(40, 0, 50, 50);  // overlaps a on 40..49
        c = panel.GraphicControls()->Add();
        c->StartRect().SetBounds(120, 0, 50, 50);
        panel.OnClick = [this](TComponent*, TQELGraphicControl* item) { clicks.push_back(item); };
    }
    // Plays a whole click in the order the panel needs: down and up record what was hit, and Click
    // then reports it. Both arguments are x positions. The fixed y of 10 lies inside all three
    // items.
    void ClickAt(int downX, int upX)
    {
        panel.MouseDown(Qt::LeftButton, downX, 10);
        panel.MouseUp(Qt::LeftButton, upX, 10);
        panel.Click();
    }
};
}  // namespace

TEST(GraphicPanel, ClicksReportTheItemPressedAndReleasedOn)
{
    PanelFixture f;
    f.ClickAt(10, 12);
    f.ClickAt(10, 130);  // pressed on a, released on c
    f.ClickAt(10, 100);  // released on the background
    f.ClickAt(45, 45);   // overlap: the later item wins
    // A click is reported in every case, but it names an item only if press and release hit the
    // same one. Otherwise the handler gets a null pointer.
    EXPECT_EQ(f.clicks, (std::vector<TQELGraphicControl*>{f.a, nullptr, nullptr, f.b}));

    f.panel.MouseMove(45, 10);
    // Both items under the pointer become hot, but only the later one, b, counts as the active
    // control.
    EXPECT_TRUE(f.a->Statuses().Contains(gsHot));
    EXPECT_TRUE(f.b->Statuses().Contains(gsHot));
    EXPECT_EQ(f.panel.GetActiveControl(), f.b);

    // A veto keeps an item from being hot or clicked; disabled items are never hit.
    f.panel.OnControlMouseEnter = [&](TQELGraphicControl* item, int, int, bool& enter) { enter = item != f.c; };
    f.ClickAt(130, 130);
    EXPECT_EQ(f.clicks.back(), nullptr);
    EXPECT_FALSE(f.c->Statuses().Contains(gsHot));
    f.panel.OnControlMouseEnter = nullptr;
    f.a->SetEnabled(false);
    f.ClickAt(10, 10);
    EXPECT_EQ(f.clicks.back(), nullptr);
    EXPECT_TRUE(f.a->Statuses().Contains(gsDisabled));
}

TEST(GraphicPanel, MouseDrivesTheItemStatuses)
{
    PanelFixture f;
    std::vector<std::pair<TQELGraphicControl*, TControlStatuses>> changes;
    // The event passes the statuses from before the change. The new ones are read from the item
    // itself.
    f.panel.OnChangeStatus = [&](TQELGraphicControl* item, TControlStatuses old) { changes.push_back({item, old}); };
    f.panel.MouseMove(130, 10);
    // Statuses add up: gsNormal stays in the set while hot, pressed and selected come and go.
    EXPECT_EQ(f.c->Statuses(), (TControlStatuses{gsNormal, gsHot}));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].second, TControlStatuses{gsNormal});
    f.panel.MouseDown(Qt::LeftButton, 130, 10);
    EXPECT_EQ(f.c->Statuses(), (TControlStatuses{gsNormal, gsHot, gsPressed, gsSelected}));
    f.panel.MouseUp(Qt::LeftButton, 130, 10);
    // Releasing removes only gsPressed. The selection outlasts both the release and the pointer
    // leaving.
    EXPECT_EQ(f.c->Statuses(), (TControlStatuses{gsNormal, gsHot, gsSelected}));
    f.panel.MouseLeave();
    EXPECT_EQ(f.c->Statuses(), (TControlStatuses{gsNormal, gsSelected}));
    f.panel.MouseDown(Qt::LeftButton, 100, 80);  // a press elsewhere takes the selection away
    EXPECT_EQ(f.c->Statuses(), TControlStatuses{gsNormal});
}

TEST(GraphicPanel, HintsComeFromTheHotItemOrTheEmptyPanel)
{
    PanelFixture f;
    f.panel.Hint = "panel";
    f.a->Hint = "item a";
    f.a->ShowHint = true;
    // The hint depends on the hot item, so the pointer has to move there before HintAt is asked
    // about the same point.
    f.panel.MouseMove(10, 10);
    EXPECT_EQ(f.panel.HintAt(10, 10), "item a");
    f.panel.MouseMove(130, 10);  // c has no hint: none at all, not the panel's
    EXPECT_EQ(f.panel.HintAt(130, 10), "");
    f.panel.MouseMove(100, 80);
    EXPECT_EQ(f.panel.HintAt(100, 80), "");
    // The flag is on by default, which is why the empty area gave no hint just above. Turning it
    // off lets the panel's own hint through.
    f.panel.ShowOnlyControlsHint = false;
    EXPECT_EQ(f.panel.HintAt(100, 80), "panel");
}

TEST(GraphicPanel, PaintsBackgroundItemsAndCaptions)
{
    PanelFixture f;
    f.b->SetColor(clNone);
    f.c->SetColor(0x0000FF);  // red in 0x00BBGGRR
    f.c->SetIconColor(0x00FF00);
    f.c->IconStartRect().SetBounds(0, 0, 10, 10);
    // In the markup #0000ff means blue, while the item colour 0x0000FF set above is red, because
    // the two notations order their bytes differently.
    f.c->SetCaption("<font color=\"#0000ff\">Go</font>");
    f.c->TextStartRect().SetBounds(10, 10, 40, 40);
    const QImage shot = f.panel.GetSnapShot(200, 100);
    EXPECT_EQ(shot.pixel(5, 40), qRgb(0, 0, 0));         // a: default black
    EXPECT_EQ(shot.pixel(80, 40), qRgb(255, 255, 255));  // b: clNone lets the panel show
    EXPECT_EQ(shot.pixel(180, 40), qRgb(255, 255, 255));
    // The icon covers x 120 to 129 and y 0 to 9 once moved by the item's place.
    EXPECT_EQ(shot.pixel(125, 5), qRgb(0, 255, 0));      // c's icon
    EXPECT_EQ(shot.pixel(165, 45), qRgb(255, 0, 0));
    // Glyph shapes depend on the installed font, so the test counts clearly blue pixels within the
    // text rectangle instead of naming one. The red fill fails both conditions.
    int blue = 0;
    for (int y = 10; y < 50; ++y)
        for (int x = 130; x < 170; ++x) blue += qBlue(shot.pixel(x, y)) > 150 && qRed(shot.pixel(x, y)) < 100;
    EXPECT_GT(blue, 5);  // the caption in its range colour

    f.panel.BeginUpdate();  // no painting while updating
    f.c->SetColor(0xFF0000);
    const QImage held = f.panel.GetSnapShot(200, 100);
    // A snapshot taken during an update stays fully transparent, so neither the old nor the new
    // colour appears.
    EXPECT_EQ(qAlpha(held.pixel(165, 45)), 0);
    f.panel.EndUpdate();
    EXPECT_EQ(f.panel.GetSnapShot(200, 100).pixel(165, 45), qRgb(0, 0, 255));
}

TEST(GraphicPanel, IconsFromPicturesOrImageLists)
{
    PanelFixture f;
    TspPngImageList list(nullptr);
    QImage blue(4, 4, QImage::Format_ARGB32);
    blue.fill(qRgba(0, 0, 255, 255));
    list.Add(blue);
    // Without an icon colour, the item's black fill shows wherever no icon is drawn, which makes a
    // missing icon recognisable.
    f.c->SetIconColor(clNone);
    f.c->IconStartRect().SetBounds(0, 0, 10, 10);
    f.c->SetIconImages(&list);
    f.c->SetIconImageIndex(1);  // out of range: no icon
    EXPECT_EQ(f.panel.GetSnapShot(200, 100).pixel(125, 5), qRgb(0, 0, 0));
    f.c->SetIconImageIndex(0);
    EXPECT_EQ(f.panel.GetSnapShot(200, 100).pixel(125, 5), qRgb(0, 0, 255));
    QImage green(2, 2, QImage::Format_ARGB32);
    green.fill(qRgba(0, 255, 0, 255));
    f.c->SetIconImage(green);  // the picture wins over the list
    EXPECT_EQ(f.panel.GetSnapShot(200, 100).pixel(125, 5), qRgb(0, 255, 0));
    // Clearing the picture makes the list the only icon source left, so the checks below really
    // depend on removing it.
    f.c->SetIconImage(QImage());
    // Clears the items' pointers to the list. The list is declared after the fixture and so is
    // destroyed first.
    f.panel.RemoveImageList(&list);
    EXPECT_EQ(f.c->IconImages(), nullptr);
    EXPECT_EQ(f.panel.GetSnapShot(200, 100).pixel(125, 5), qRgb(0, 0, 0));
}

TEST(GraphicPanel, TheParentWindowMayGoFirst)
{
    // Allocated on the heap so that it can be deleted while the panel and the label are still
    // alive.
    auto* parent = new QWidget;
    TQELGraphicPanel panel(nullptr, parent);
    TYOXRichEdit label(nullptr, parent);
    // Deleting a QWidget deletes its child widgets too. Both wrappers must notice and return null,
    // because their destructors run later and must not touch a widget that is gone.
    delete parent;
    EXPECT_EQ(panel.Widget(), nullptr);
    EXPECT_EQ(label.Widget(), nullptr);
}

// Widgets and text drawing need the application object, so it is set up here before the tests run.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
