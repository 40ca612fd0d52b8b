// Shows each dialog and frame of the program with the default skin: a window with one button per
// page opens that page. With "--snapshot FOLDER" every page is saved as FOLDER/<page>.png and
// the program ends; it fails when a picture could not be written or shows the skin pictures'
// transparent colour (magenta), the mark of a skin drawn wrong.
#include "app/ui/SkinDataModule.h"
#include "tools/dialogs-demo/DemoPages.h"
#include "platform/vcl/Application.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <string>

namespace {
// Pixels of the skin's transparent colour that reached the screen.
int MagentaPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF00FF) ++count;
    return count;
}

int SaveSnapshots(const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        return 1;
    }
    int failed = 0;
    for (const DemoPage& page : DemoPages()) {
        std::unique_ptr<TForm> form = page.make();
        form->Show();
        QApplication::processEvents();
        const QString file = QDir(folder).filePath(QString::fromStdString(page.name) + QStringLiteral(".png"));
        const QImage shot = form->Widget()->grab().toImage();
        if (!shot.save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            ++failed;
        }
        if (const int magenta = MagentaPixels(shot)) {
            std::fprintf(stderr, "%s: %d pixels of the transparent colour\n", page.name.c_str(), magenta);
            ++failed;
        }
        form->Hide();
    }
    return failed == 0 ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    application.Initialize();
    application.SetTitle("QEL Vellumport");
    auto* skin = new TSkinData(&application);
    (void)skin;

    if (argc > 2 && std::string(argv[1]) == "--snapshot") return SaveSnapshots(QString::fromLocal8Bit(argv[2]));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Dialogs"));
    auto* layout = new QVBoxLayout(&window);
    std::unique_ptr<TForm> shown;
    for (const DemoPage& page : DemoPages()) {
        auto* button = new QPushButton(QString::fromStdString(page.name), &window);
        QObject::connect(button, &QPushButton::clicked, &window, [&shown, &page] {
            shown = page.make();
            shown->Show();
        });
        layout->addWidget(button);
    }
    window.show();
    return QApplication::exec();
}
