// Shows two document tab strips with twenty tabs each, the upper one in the default skin and
// the lower one in the plain look. Tabs can be selected, closed, scrolled (buttons, wheel,
// Ctrl+Tab, Ctrl+Left/Right) and dragged to a new place; the "+" button adds a tab.
// With "--snapshot FILE" the window is saved as a picture and the program ends.
#include "Externals/Subprojects/YOXComponents/YOXSkinDataTypes.h"
#include "Externals/Subprojects/YOXComponents/YOXTabControl.h"
#include "platform/skin/DefaultSkin.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/StoredSkin.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <string>

namespace {
QImage Square(const QColor& colour, bool plus = false)
{
    QImage image(12, 12, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be cleared before painting on it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    if (plus) {
        p.setPen(QPen(colour, 2));
        p.drawLine(6, 1, 6, 11);
        p.drawLine(1, 6, 11, 6);
    } else {
        // Leaves a transparent rim one pixel wide around the 10 by 10 square.
        p.fillRect(1, 1, 10, 10, colour);
    }
    return image;
}

// An arrow pointing right (forward) or left (backward).
QImage Arrow(bool forward)
{
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 40, 40));
    p.setPen(Qt::NoPen);
    const QPointF right[] = {{3, 1}, {10, 6}, {3, 11}};
    // The right arrow mirrored within the 12-pixel image: x becomes 12 - x, so 3 turns into 9 and
    // 10 into 2.
    const QPointF left[] = {{9, 1}, {2, 6}, {9, 11}};
    p.drawPolygon(forward ? right : left, 3);
    return image;
}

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
    // The strip is captured by reference and must therefore outlive any click on the button.
    add->OnClick = [&strip](TComponent*) {
        // The number is the tab count plus one, so the first click after the initial 20 tabs makes
        // "New document 21.docx". Closing tabs lowers the count, and numbers can then repeat.
        strip.Tabs()->Add("New document " + std::to_string(strip.Tabs()->Count() + 1) + ".docx");
        // The new tab is the last one, possibly beyond the visible part of the strip, so it is
        // selected and then scrolled into view.
        strip.ChangeSelectedTab(strip.Tabs()->Count() - 1);
        strip.MakeVisible(strip.TabIndex());
    };
    strip.TabButtons()->Add()->SetAnchorPosition(apkRear);
    for (int i = 1; i <= 20; ++i) strip.Tabs()->Add("Document " + std::to_string(i) + ".pdf");
}
}  // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before any widget is created.
    QApplication app(argc, argv);
    RegisterYOXSkinDataTypes();
    TStoredSkin stored(nullptr);
    TspSkinData skin(nullptr);
    // If loading fails the program goes on with a skin that has no stored data.
    if (LoadDefaultSkin(&stored)) skin.SetStoredSkin(&stored);

    // The skin and image lists are declared before the strips that point to them; locals are
    // destroyed in reverse order, so they outlive the strips.
    TImageList images(nullptr), buttonImages(nullptr), scrollImages(nullptr);
    scrollImages.SetSize(12, 12);
    scrollImages.Add(Arrow(true));
    scrollImages.Add(Arrow(false));
    images.SetSize(12, 12);
    buttonImages.SetSize(12, 12);
    const QColor colours[] = {QColor(200, 60, 60), QColor(60, 140, 60), QColor(60, 90, 200), QColor(200, 160, 40)};
    for (const QColor& c : colours) images.Add(Square(c));
    buttonImages.Add(Square(QColor(40, 40, 40), true));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Tab strip"));
    window.resize(900, 260);
    auto* layout = new QVBoxLayout(&window);
    // Declared after the window, so the strips are destroyed first, before the window would delete
    // its remaining child widgets.
    TYOXTabControl skinned(nullptr, &window), plain(nullptr, &window);
    for (TYOXTabControl* strip : {&skinned, &plain}) {
        Fill(*strip, &images, &buttonImages, &scrollImages);
        strip->Widget()->setMinimumHeight(100);
        layout->addWidget(strip->Widget());
    }
    // Just this strip is tied to the skin; the other is left without one to show the plain look.
    skinned.SetSkinDataName("YOXTabControl");
    skinned.SetSkinData(&skin);
    window.show();
    // Requiring more than two arguments ensures that argv[2] exists.
    if (argc > 2 && std::string(argv[1]) == "--snapshot") {
        const QString file = QString::fromLocal8Bit(argv[2]);
        // The timer fires once the event loop runs, which gives the window time to be laid out and
        // painted. The file name is captured by value because the local is gone by then.
        QTimer::singleShot(300, &window, [&window, file] {
            window.grab().save(file);
            QApplication::quit();
        });
    }
    return QApplication::exec();
}
