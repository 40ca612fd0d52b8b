// Opens a PDF of 500 pages (made here) in the document viewer at fit-to-width and prints the
// time to the first page on screen, the time to scroll through every page with each screen
// drawn, the most memory the page cache held against its budget, and the process's peak
// memory. Run by hand: viewer_scroll_bench [pages] [cache budget in MB]
#include "Externals/ActiveXCtrls/IViewerWindow.h"
#include "bench/proc_status.h"
#include "engine/OfficeDocument.h"
#include "engine/com/CQELOfficeFile.h"
#include "engine/com/CQELOfficeFilesCache.h"
#include "engine/com/CQELXMLSingleOfficeSource.h"
#include "engine/viewers/DocumentView.h"
#include "engine/viewers/PageCache.h"
#include "engine/viewers/ViewerFactory.h"
#include "platform/com/BString.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>

using engine::viewers::PageCache;
using engine::viewers::PageKey;

namespace {

// The resolution of 72 makes one painter unit one point, so the coordinates below are in points.
// The 45 text lines step by 15 from 130, which puts the last baseline at 790.
void WriteBook(const QString& path, int pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont font("Serif", 11);
    painter.setFont(font);
    for (int page = 0; page < pages; ++page) {
        // The writer starts with its first page open, so a new page is begun only from the second
        // on; otherwise the book would open with a blank page and have one too many.
        if (page) writer.newPage();
        // The hue moves on by 7 a page and wraps at 360: page index 51 gets 357, index 52 gets 4.
        painter.fillRect(QRect(40, 40, 515, 60), QColor::fromHsv(page * 7 % 360, 80, 230));
        painter.drawText(QRect(40, 40, 515, 60), Qt::AlignCenter, QString("Page %1").arg(page + 1));
        for (int line = 0; line < 45; ++line)
            painter.drawText(40, 130 + line * 15,
                             QString("Line %1 of page %2: the quick brown fox jumps over the lazy dog.").arg(line + 1).arg(page + 1));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int pageCount = argc > 1 ? std::atoi(argv[1]) : 500;
    // Megabytes to bytes: the default 64 becomes 67,108,864. An argument that is not a number
    // parses as 0.
    const size_t budget = (argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 64) * 1024 * 1024;
    PageCache& cache = PageCache::Instance();
    cache.SetBudget(budget);

    // Declared before the viewer objects, so it is destroyed after them and the PDF outlives
    // whatever reads it.
    QTemporaryDir work;
    const QString path = work.path() + "/book.pdf";
    QElapsedTimer clock;
    clock.start();
    WriteBook(path, pageCount);
    std::printf("made %d pages in %.2f s\n", pageCount, clock.elapsed() / 1000.0);

    auto file = vpcom::MakeObject<engine::CQELOfficeFile>(nullptr);
    auto files = vpcom::MakeObject<engine::CQELOfficeFilesCache>(nullptr);
    auto source = vpcom::MakeObject<engine::CQELXMLSingleOfficeSource>(nullptr);
    ComPtr<IQELDocumentViewer> viewer;
    if (!file || !files || !source || FAILED(engine::viewers::CreateDocumentViewer(viewer.ReleaseAndGetAddressOf())))
        return 1;
    auto* view = static_cast<engine::viewers::DocumentView*>(ViewerWidget(viewer.Get()));
    view->resize(900, 700);
    view->show();

    uint64_t document = 0;
    size_t peakCache = 0;
    // The document's key is known only from these calls, and waitFor cannot finish until one has
    // set it. The peak is sampled here alone, so it is the largest size seen at a notification.
    cache.AddListener(view, [&](const PageKey& key) {
        document = key.document;
        peakCache = std::max(peakCache, cache.BytesUsed());
    });
    // Until each page has its picture at the width it shows at.
    auto waitFor = [&](const std::vector<int>& pages) {
        for (;;) {
            bool all = document != 0;
            // The width is part of the key, so a picture drawn for another width does not count.
            // An empty list is satisfied as soon as the document is known.
            for (int p : pages)
                all = all && !cache.Find({document, p, view->Layout().PageRect(p).width()}).isNull();
            if (all) return;
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    };
    // Turns the viewer's position, a fraction from 0 to 1, into the cells on screen. With a
    // document 10,500 high and a view of 700, the range is 9,800; position 0.25 puts the top at
    // 2,450 and the screen reaches to 3,150.
    auto visiblePages = [&] {
        const auto& layout = view->Layout();
        const int range = std::max(0, layout.DocumentSize().height() - view->height());
        const QRect shown(0, qRound(std::min(1.0, view->PositionVer()) * range), layout.ContentSize().width(), view->height());
        std::vector<int> pages;
        for (int i = 0; i < layout.Count(); ++i)
            if (layout.CellRect(i).intersects(shown)) pages.push_back(i);
        return pages;
    };

    // Restarted so that making the PDF is left out: the first-page time covers opening, parsing,
    // layout and drawing.
    clock.restart();
    file->set_TempDirectory(vpcom::BString(work.path().toStdString() + "/").Get());
    if (file->OpenFile(vpcom::BString(path.toStdString()).Get(), 0) != S_OK || file->StartParse() != S_OK) return 1;
    // The number 1 is the id that the Source element names below, so the two must change together.
    files->AddFile(1, file->GetUnknown());
    source->set_OfficeFilesCache(files.Get());
    source->Open(vpcom::BString("<SingleSource><Source id=\"1\" /></SingleSource>").Get());
    viewer->SetSource(source->GetUnknown(), QELVIEW_FITWIDTH, 1.0, 0.0, 0.0);
    while (view->PageCount() == 0) QApplication::processEvents(QEventLoop::AllEvents, 5);
    view->repaint();
    waitFor({0});
    std::printf("first visible page: %.3f s\n", clock.elapsed() / 1000.0);

    while (!file->Document()->ParseComplete()) QApplication::processEvents(QEventLoop::AllEvents, 5);
    // Done after parsing is complete and before the step is worked out, since the step depends on
    // the height of the whole document.
    view->RefreshPages();
    clock.restart();
    int screens = 0;
    // One view height as a share of the scroll range: 700 / 9,800 is 1/14, which gives 15 screens,
    // from position 0 to 14/14.
    const double step = view->height() / static_cast<double>(view->Layout().DocumentSize().height() - view->height());
    // The half step of slack keeps the last screen when the added-up steps land a hair above 1.0;
    // the min below brings such a position back to 1.0.
    for (double position = 0; position <= 1.0 + step / 2; position += step, ++screens) {
        viewer->set_PositionVer(std::min(1.0, position));
        view->repaint();
        waitFor(visiblePages());
    }
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("scrolled %d pages at fit-to-width in %d screens: %.2f s (%.1f ms a screen)\n", view->PageCount(),
                screens, seconds, seconds * 1000 / screens);
    std::printf("page cache: peak %.1f MB of a %.1f MB budget\n", peakCache / 1048576.0, budget / 1048576.0);
    std::printf("peak resident memory: %.1f MB\n", bench::PeakResidentKb() / 1024.0);
    viewer->CloseFile();
    source->Close();
    return peakCache <= budget ? 0 : 1;
}
