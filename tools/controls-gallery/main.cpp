// controls-gallery: every control of the in-house library on a page of its own, drawn with the
// default skin, for anyone who wants to look at a control rather than read about it.
//
//   controls-gallery [--snapshot DIR | --list]
//
// With --snapshot each page is saved as DIR/NN-<page>.png and the program ends; --list prints
// the file names the pages are saved under.
#include "Externals/Subprojects/YOXComponents/YOXSkinDataTypes.h"
#include "tools/controls-gallery/Gallery.h"
#include "tools/controls-gallery/GalleryFamilies.h"
#include "platform/skin/DefaultSkin.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/StoredSkin.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Component.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {
// Loads the default skin, derives a style sheet from its colours and builds all gallery pages
// before the window is shown. A list on the left picks the page that a stack on the right
// displays. Each page gets a TComponent as the owner of its controls, and its builder asks
// GalleryCard for framed places in the page's grid. With a snapshot folder the program steps
// through the list, saves a picture of the window for each page and ends; otherwise it runs the
// event loop. The skin has to outlive the controls drawn with it.
QString Css(TColor colour) { return ToQColor(ColorToRGB(colour)).name(); }

// Lets timers and posted answers (disk sizes) arrive for a moment, so that pages show data.
void Settle(int milliseconds)
{
    // The time is checked between rounds of event handling, so a slow handler can stretch the
    // wait. When nothing is pending the loop keeps asking until the time is up.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 20);
}
}  // namespace

QWidget* GalleryCard(QWidget* page, const std::string& caption, int width, int height, bool wide)
{
    // The page has to come with a QGridLayout, as main sets it up; the static_cast relies on that.
    auto* grid = static_cast<QGridLayout*>(page->layout());
    // The next free cell: after the last card, in a new row for a wide card.
    int row = 0, column = 0;
    if (grid->count() > 0) {
        int r, c, rs, cs;
        grid->getItemPosition(grid->count() - 1, &r, &c, &rs, &cs);
        row = r;
        // This is the first column to the right of the last card. A narrow card in column 0 gives
        // 1, so the next one fits beside it; a narrow card in column 1 gives 2, and a wide one 0 +
        // 2 = 2, which both lead to a new row.
        column = c + cs;
        // A wide card needs both columns, so it starts a new row even when column 1 is free, and
        // that cell stays empty.
        if (column > 1 || wide) {
            row = r + 1;
            column = 0;
        }
    }
    auto* card = new QFrame(page);
    // The object names tie the frame and its caption to the #card and #cardCaption rules of the
    // style sheet in main.
    card->setObjectName("card");
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 10, 14, 14);
    layout->setSpacing(8);
    auto* label = new QLabel(QString::fromStdString(caption), card);
    label->setObjectName("cardCaption");
    layout->addWidget(label);
    auto* content = new QWidget(card);
    // The content widget has a fixed size and no layout, so builders place their controls in it by
    // absolute bounds.
    content->setFixedSize(width, height);
    layout->addWidget(content, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch(1);
    grid->addWidget(card, row, column, 1, wide ? 2 : 1, Qt::AlignLeft | Qt::AlignTop);
    return content;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QString snapshotDir;
    bool listOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The folder is taken from the next argument and skipped by the loop. A --snapshot with
        // nothing after it falls through to the usage text and exit code 2.
        if (arg == "--snapshot" && i + 1 < argc) {
            snapshotDir = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--list") {
            listOnly = true;
        } else {
            std::fprintf(stderr, "usage: controls-gallery [--snapshot DIR | --list]\n");
            return 2;
        }
    }

    RegisterYOXSkinDataTypes();
    // Declared before `skin`, which is given a pointer to it, so it is destroyed after it.
    TStoredSkin stored(nullptr);
    TspSkinData skin(nullptr);
    // A failed load does not end the program; it goes on without a stored skin.
    if (LoadDefaultSkin(&stored)) skin.SetStoredSkin(&stored);
    const TColor window = skin.GetColor("cWindow", clWindow), face = skin.GetColor("cBtnFace", clBtnFace);
    const TColor border = skin.GetColor("cBtnShadow", clBtnShadow), text = skin.GetColor("cBtnText", clBtnText);
    const TColor accent = skin.GetColor("cHighLight", clHighlight), grey = skin.GetColor("cGrayText", clGrayText);
    // The markers take the arguments in order: %1 face, %2 window, %3 border, %4 text, %5 accent,
    // %6 grey. A marker used several times gets the same colour each time.
    app.setStyleSheet(QString(
        "QWidget#gallery { background: %1; }"
        "QListWidget { background: %2; border: none; border-right: 1px solid %3; padding-top: 8px;"
        " font-size: 13px; color: %4; outline: none; }"
        "QListWidget::item { padding: 7px 14px; border: none; }"
        "QListWidget::item:selected { background: %5; color: white; }"
        "QLabel#title { font-size: 19px; font-weight: 600; color: %4; }"
        "QLabel#description { font-size: 12px; color: %6; }"
        "QFrame#card { background: %1; border: 1px solid %3; border-radius: 6px; }"
        "QLabel#cardCaption { font-size: 12px; font-weight: 600; color: %4; border: none; }"
        "QLabel { color: %4; }")
                          .arg(Css(face), Css(window), Css(border), Css(text), Css(accent), Css(grey)));

    Gallery gallery;
    AddGalleryPages(gallery);
    // The number is the index plus one, padded to two digits: index 0 with the id "tree-view"
    // gives 01-tree-view.png. Listing and saving both use this, so their names agree.
    const auto fileName = [&](int i) {
        return QString("%1-%2.png").arg(i + 1, 2, 10, QLatin1Char('0')).arg(QString::fromStdString(gallery.Pages()[i].id));
    };
    // No page is built for the list, but the QApplication is already running, so a working Qt
    // platform is needed here too.
    if (listOnly) {
        for (int i = 0; i < static_cast<int>(gallery.Pages().size()); ++i) std::printf("%s\n", qPrintable(fileName(i)));
        return 0;
    }

    QWidget main;
    main.setObjectName("gallery");
    main.setWindowTitle(QStringLiteral("Controls gallery"));
    main.resize(1100, 700);
    auto* outer = new QHBoxLayout(&main);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* list = new QListWidget(&main);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* stack = new QStackedWidget(&main);
    outer->addWidget(list);
    outer->addWidget(stack, 1);

    // Owners of the pages' components; freed before the page widgets.
    std::vector<std::unique_ptr<TComponent>> owners;
    for (const GalleryPage& page : gallery.Pages()) {
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(28, 22, 28, 22);
        layout->setSpacing(4);
        auto* title = new QLabel(QString::fromStdString(page.title), holder);
        title->setObjectName("title");
        auto* description = new QLabel(QString::fromStdString(page.description), holder);
        description->setObjectName("description");
        description->setWordWrap(true);
        layout->addWidget(title);
        layout->addWidget(description);
        layout->addSpacing(14);
        auto* content = new QWidget(holder);
        auto* grid = new QGridLayout(content);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(16);
        layout->addWidget(content);
        layout->addStretch(1);
        owners.push_back(std::make_unique<TComponent>(nullptr));
        // The context lives for one turn of the loop. A builder may keep the pointers in it, but
        // no reference to the context itself.
        GalleryPageContext context{content, owners.back().get(), &skin};
        page.build(context);
        // Cards use columns 0 and 1; the empty third column takes the spare width and keeps them
        // at the left.
        grid->setColumnStretch(2, 1);
        stack->addWidget(holder);
        // The stack and the list grow in step, so a row number is also the page's index in the
        // stack. The connection below depends on it.
        list->addItem(QString::fromStdString(page.title));
    }
    // As wide as the longest caption with its padding, and no wider.
    list->setFixedWidth(list->sizeHintForColumn(0) + list->frameWidth() * 2 + 8);
    QObject::connect(list, &QListWidget::currentRowChanged, stack, &QStackedWidget::setCurrentIndex);
    list->setCurrentRow(0);
    main.show();

    int result = 0;
    if (!snapshotDir.isEmpty()) {
        if (!QDir().mkpath(snapshotDir)) {
            std::fprintf(stderr, "controls-gallery: cannot create %s\n", qPrintable(snapshotDir));
            // The result is recorded instead of returned, so the loop below is skipped and the
            // clean-up at the end still runs.
            result = 1;
        }
        Settle(300);
        const auto& pages = gallery.Pages();
        for (int i = 0; result == 0 && i < static_cast<int>(pages.size()); ++i) {
            list->setCurrentRow(i);
            // Gives the newly chosen page time to be laid out and to receive its data before it is
            // grabbed.
            Settle(150);
            const QString file = QDir(snapshotDir).filePath(fileName(i));
            if (!main.grab().save(file)) {
                std::fprintf(stderr, "controls-gallery: cannot write %s\n", qPrintable(file));
                result = 1;
            }
        }
    } else {
        result = QApplication::exec();
    }
    // Both ways through the program end here, while the window and the skin still exist.
    owners.clear();
    return result;
}
