// vp-engine-probe: what the engine makes of a document, for looking at it by hand.
//
//   vp-engine-probe FILE [PAGE.png] [WATERMARK-TEXT]
//
// Prints the format code, pages, images and permissions, and draws the first page (with a
// diagonal watermark when a text is given) into PAGE.png. A password is read from standard
// input when the document asks for one, never from the command line.
#include "engine/OfficeDocument.h"
#include "engine/PagePrinter.h"

#include <QGuiApplication>
#include <QPainter>

#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [PAGE.png] [WATERMARK-TEXT]\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    engine::OfficeDocument doc;
    int32_t opened = doc.Open(argv[1]);
    if (opened == engine::kPasswordRequired) {
        std::fprintf(stderr, "password: ");
        std::string password;
        std::getline(std::cin, password);
        doc.SetPassword(password);
        opened = doc.Open(argv[1]);
    }
    if (opened != 0) {
        std::fprintf(stderr, "%s: not opened (0x%08X): %s\n", argv[1], static_cast<unsigned>(opened), doc.LastError().c_str());
        return 1;
    }
    std::mutex lock;
    std::condition_variable ended;
    bool finished = false;
    auto end = [&] {
        std::lock_guard guard(lock);
        finished = true;
        ended.notify_all();
    };
    engine::OfficeDocument::Listener listener;
    listener.completed = end;
    listener.failed = [&](int32_t, const std::string&) { end(); };
    doc.StartParse(listener);
    {
        std::unique_lock guard(lock);
        ended.wait(guard, [&] { return finished; });
    }
    std::printf("format %d, pages %d, images %d, permissions 0x%08X%s\n", doc.Format(), doc.PagesReady(), doc.ImagesCount(),
                doc.Permissions(), doc.ParseComplete() ? "" : (", failed: " + doc.LastError()).c_str());
    if (argc > 2 && doc.PagesReady() > 0) {
        const engine::PageSize size = doc.Backend()->PageSizeAt(0);
        QImage sheet(static_cast<int>(size.width * 96 / 72), static_cast<int>(size.height * 96 / 72), QImage::Format_RGB32);
        sheet.fill(Qt::white);
        sheet.setDotsPerMeterX(3780);
        sheet.setDotsPerMeterY(3780);
        engine::PrintSettings settings;
        settings.mode = 0;
        if (argc > 3) {
            engine::Watermark mark;
            mark.text = QString::fromLocal8Bit(argv[3]);
            mark.fontSize = 48;
            settings.watermarks.push_back(mark);
        }
        QPainter painter(&sheet);
        engine::PrintDocumentPage(painter, *doc.Backend(), 0, settings);
        painter.end();
        if (!sheet.save(QString::fromLocal8Bit(argv[2]))) std::fprintf(stderr, "cannot write %s\n", argv[2]);
    }
    return doc.ParseComplete() ? 0 : 1;
}
