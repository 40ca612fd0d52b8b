// The document tab strip, in the default skin and in the plain look. Tabs can be selected,
// closed, scrolled (buttons, wheel, Ctrl+Tab, Ctrl+Left/Right) and dragged to a new place; the
// "+" button adds a tab.
#include "Externals/Subprojects/YOXComponents/YOXTabControl.h"
#include "tools/controls-gallery/Gallery.h"
#include "tools/controls-gallery/GalleryFamilies.h"
#include "tools/controls-gallery/GalleryIcons.h"
#include "platform/skin/SkinData.h"

#include <QColor>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QWidget>

#include <string>

namespace {
// A small downward chevron: the list of every tab.
QImage Chevron(const QColor& colour)
{
    QImage image(12, 12, QImage::Format_ARGB32);
    // A new image holds undefined pixels, so it must be cleared before a symbol that leaves part
    // of it bare is drawn.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The points lie evenly around x = 6, the middle of the 12 pixels, with room at the sides for
    // the rounded ends of the 1.8-pixel line.
    const QPointF points[] = {{2.5, 4.5}, {6, 8}, {9.5, 4.5}};
    p.drawPolyline(points, 3);
    return image;
}

// Draws either a 10 x 10 tile with a one-pixel margin, for the tabs' image list, or a plus sign
// for the add button. Antialiasing stays off, as all edges are straight.
QImage Square(const QColor& colour, bool plus = false)
{
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    if (plus) {
        p.setPen(QPen(colour, 2));
        p.drawLine(6, 1, 6, 11);
        p.drawLine(1, 6, 11, 6);
    } else {
        p.fillRect(1, 1, 10, 10, colour);
    }
    return image;
}

// Gives a strip everything the two examples have in common. The image lists are shared by both
// strips and Fill adds nothing to them. The image indices used for the buttons, 0 and 1, rely on
// the order in which BuildTabStrip fills buttonImages.
void Fill(TYOXTabControl& strip, TImageList* images, TImageList* buttonImages, TImageList* scrollImages)
{
    strip.SetImages(images);
    strip.SetScrollImages(scrollImages);
    strip.SetAllowDragTabs(true);
    strip.SetTabHeight(27);
    strip.SetMinTabWidth(60);
    strip.SetMaxTabWidth(250);
    strip.SetImageSpacing(6);
    strip.TabButtons()->SetImages(buttonImages);
    TTabControlButton* add = strip.TabButtons()->Add();
    add->SetAnchorPosition(apkAfterTabs);
    add->SetImageIndex(0);
    // The handler belongs to a button of the strip itself, so the reference lives long enough. The
    // count is read anew after the addition: with seven tabs the new one is called "New document
    // 8.docx" and selected as index 7, then scrolled into sight.
    add->OnClick = [&strip](TComponent*) {
        strip.Tabs()->Add("New document " + std::to_string(strip.Tabs()->Count() + 1) + ".docx");
        strip.ChangeSelectedTab(strip.Tabs()->Count() - 1);
        strip.MakeVisible(strip.TabIndex());
    };
    TTabControlButton* list = strip.TabButtons()->Add();
    list->SetAnchorPosition(apkRear);
    list->SetImageIndex(1);
    // The button's index is copied when the handler is made, while the button's rectangle is
    // looked up at each click, so the menu opens below the button wherever it is by then.
    list->OnClick = [&strip, index = list->GetIndex()](TComponent*) {
        QMenu menu(strip.Widget());
        // The menu is built afresh on each click and so lists the tabs as they are at that moment.
        // Each action copies i, because the loop variable is gone by the time one is chosen.
        for (int i = 0; i < strip.Tabs()->Count(); ++i)
            menu.addAction(QString::fromStdString((*strip.Tabs())[i]), [&strip, i] {
                strip.ChangeSelectedTab(i);
                strip.MakeVisible(i);
            });
        const TRect b = strip.GetTabsButtonRect(index);
        // exec blocks until the menu closes, which is why the menu can be a local variable.
        menu.exec(strip.Widget()->mapToGlobal(QPoint(b.Left, b.Bottom)));
    };
    for (const char* name : {"Report.pdf", "Budget.xlsx", "Notes.docx", "Slides.pptx", "Scan 1.tiff", "Letter.odt", "Book.fb2"})
        strip.Tabs()->Add(name);
}

void BuildTabStrip(GalleryPageContext& context)
{
    // The lists get the page's owner because the strips go on using them after this function ends.
    auto* images = new TImageList(context.owner);
    auto* buttonImages = new TImageList(context.owner);
    auto* scrollImages = new TImageList(context.owner);
    scrollImages->SetSize(12, 12);
    // Forward arrow first, back arrow second.
    scrollImages->Add(GalleryArrow(true, 12, QColor(40, 40, 40)));
    scrollImages->Add(GalleryArrow(false, 12, QColor(40, 40, 40)));
    images->SetSize(12, 12);
    buttonImages->SetSize(12, 12);
    const QColor colours[] = {QColor(200, 60, 60), QColor(60, 140, 60), QColor(60, 90, 200), QColor(200, 160, 40)};
    for (const QColor& c : colours) images->Add(Square(c));
    // This order is fixed by Fill: index 0 is the plus for the add button, index 1 the chevron for
    // the tab list.
    buttonImages->Add(Square(QColor(40, 40, 40), true));
    buttonImages->Add(Chevron(QColor(40, 40, 40)));

    const struct {
        const char* caption;
        bool skinned;
    } strips[] = {{"Default skin", true}, {"Plain look", false}};
    for (const auto& s : strips) {
        QWidget* card = GalleryCard(context.page, s.caption, 840, 60, true);
        auto* strip = new TYOXTabControl(context.owner, card);
        Fill(*strip, images, buttonImages, scrollImages);
        strip->SetBounds(0, 0, 840, 60);
        // The name picks the strip's entry within the skin and the data supplies the skin; the
        // plain strip gets neither.
        if (s.skinned) {
            strip->SetSkinDataName("YOXTabControl");
            strip->SetSkinData(context.skin);
        }
    }
}
}  // namespace

void AddTabStripPages(Gallery& gallery)
{
    gallery.Add({"tab-strip", "Tab strip",
                 "The strip of open documents: select, close, scroll and drag tabs; \"+\" adds one.", BuildTabStrip});
}

