// How soon the preview shows a document's first page: selecting a document that is already
// parsed (its page comes from the page cache), and adding a new 500-page PDF (the first page is
// drawn while the rest is still parsed), beside `mutool draw` of page 1 of the same file as a
// whole process.
//
//   preview_first_page_bench [runs]
#include "Externals/ActiveXCtrls/IQELOfficeFile.h"
#include "Externals/ActiveXCtrls/IQELOfficeFilesCache.h"
#include "app/com/CreateComponent.h"
#include "app/frames/FramePreview.h"
#include "app/model/DocumentInfo.h"
#include "platform/com/BString.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kPages = 500;
// The two documents differ only in their flat page colour, which is how a wait tells which of them
// is on the screen.
const QColor kFirst(0x20, 0x40, 0xc0);
const QColor kSecond(0x20, 0xa0, 0x40);

// The frame needs an owner to call back; this one answers with fixed values and ignores every
// request, so no application logic runs inside the timings.
class BenchOwner : public IPreviewOwner {
public:
    bool IsClosing() const override { return false; }
    void AddFiles() override {}
    void OpenUrl(const std::string&) override {}
    std::string BuildUserWatermarkXml() override { return {}; }
    int32_t LastProgress() const override { return 0; }
    void WriteShowWelcomePage(bool) override {}
    void UpdateActions(const TPreviewActionStates&) override {}
};

// A page of the given colour is on the screen near the top of the viewer.
bool Shows(QWidget* viewer, const QColor& colour)
{
    // A strip 4 pixels wide down the middle of the top 200 rows is enough to find the page, and
    // keeps each poll cheap. The match is exact, so it relies on pages of one flat colour.
    const QImage shot = viewer->grab(QRect(viewer->width() / 2 - 2, 0, 4, 200)).toImage();
    for (int y = 0; y < shot.height(); y += 4)
        if (shot.pixelColor(1, y) == colour) return true;
    return false;
}

// Returns milliseconds since the caller started the clock, not since this call, or -1 once that
// clock has passed 60 s. Events are processed between looks because the viewer's painting runs on
// this thread.
double WaitShown(QWidget* viewer, const QColor& colour, const QElapsedTimer& clock)
{
    while (!Shows(viewer, colour)) {
        if (clock.elapsed() > 60000) return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return clock.nsecsElapsed() / 1e6;
}

// The file reference releases itself with the struct; the document is a plain pointer whose
// reference the holder must release.
struct Opened {
    ComPtr<IQELOfficeFile> file;
    TDocumentInfo* document = nullptr;
};

// Opens and starts parsing a file, as adding it to the list does.
Opened Add(IQELOfficeFilesCache* cache, const std::string& pdf, int32_t id, const std::string& temp)
{
    Opened o;
    CreateComponent(CLSID_CQELOfficeFile, o.file);
    o.file->set_TempDirectory(vpcom::BString(temp).Get());
    o.file->OpenFile(vpcom::BString(pdf).Get(), 0);
    // The file enters the cache under the same id the document gets below, and before parsing
    // starts.
    cache->AddFile(id, o.file.Get());
    o.file->StartParse();
    o.document = new TDocumentInfo;
    // This reference is the one main gives back with Release at the end of each run.
    o.document->AddRef();
    o.document->Id = id;
    o.document->SetFormat(513);
    o.document->SetState({dsReady});
    return o;
}

void Show(TFrameDocumentPreview& frame, TDocumentInfo* document)
{
    frame.CloseDocument();
    frame.SelectDocument(document);
    frame.OpenDocumentInViewers();
}

// Sorts its own copy, so the caller's order stays. With an even count it takes the upper middle
// value: of 4 values, index 2, the third smallest.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Text that is not a number gives 0 from atoi, which is raised to 1, so the loop runs at least
    // once.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir work;
    const std::string bin = QCoreApplication::applicationDirPath().toStdString();
    // Registration has to succeed before the first CreateComponent below.
    if (!work.isValid() || fixtures::Run({bin + "/regsvr", bin + "/../lib/QELOfficeComponents.so"}) != 0) {
        std::fprintf(stderr, "preview_first_page_bench: cannot register the components\n");
        return 1;
    }
    CoInitialize(nullptr);
    qputenv("TMPDIR", work.path().toLocal8Bit());
    const std::string temp = work.path().toStdString() + "/";

    BenchOwner owner;
    QWidget window;
    window.resize(900, 700);
    // Declared after the owner and the window, so it is destroyed before both.
    TFrameDocumentPreview frame(nullptr, &window, &owner);
    frame.Widget()->setGeometry(0, 0, 900, 700);
    window.show();
    ComPtr<IQELOfficeFilesCache> cache;
    CreateComponent(CLSID_CQELOfficeFilesCache, cache);
    frame.InitViewers(cache.Get());
    QWidget* viewer = frame.DocumentViewerWidget();

    std::vector<double> added, selected, mutool;
    int32_t id = 1;
    for (int run = 0; run < runs; ++run) {
        // New files each run, so that nothing of them is cached yet.
        const std::string first = fixtures::WritePdf("first" + std::to_string(run) + ".pdf",
                                                     std::vector<fixtures::PdfPage>(kPages, {595, 842, kFirst}));
        const std::string second = fixtures::WritePdf("second" + std::to_string(run) + ".pdf",
                                                      std::vector<fixtures::PdfPage>(kPages, {595, 842, kSecond}));
        // Started only after both PDFs are written, so making them is not counted.
        QElapsedTimer clock;
        clock.start();
        Opened a = Add(cache.Get(), first, id++, temp);
        Show(frame, a.document);
        added.push_back(WaitShown(viewer, kFirst, clock));

        Opened b = Add(cache.Get(), second, id++, temp);
        Show(frame, b.document);
        // The second colour must have replaced the first; otherwise the timed selection below
        // could end at once on the old picture. The time itself is not kept.
        WaitShown(viewer, kSecond, clock);
        while (frame.PageCount() < kPages) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

        clock.restart();
        Show(frame, a.document);  // parsed, its first page drawn before
        selected.push_back(WaitShown(viewer, kFirst, clock));

        clock.restart();
        fixtures::Run({"mutool", "draw", "-q", "-o", work.filePath("page1.png").toStdString(), first, "1"});
        mutool.push_back(clock.nsecsElapsed() / 1e6);

        // The frame lets go of its document before the files leave the cache.
        frame.CloseDocument();
        for (Opened* o : {&a, &b}) {
            // The id is read from the document, so this comes before Release, which may free it.
            cache->RemoveFile(o->document->Id);
            o->document->Release();
        }
    }
    frame.ClosePreview();
    std::printf("preview first page, median of %d runs (500-page PDF, A4):\n", runs);
    std::printf("  select a parsed document -> first page drawn: %8.1f ms  (target < 50 ms)\n", Median(selected));
    std::printf("  add a new PDF -> first page shown:            %8.1f ms\n", Median(added));
    std::printf("  mutool draw page 1 (whole process):           %8.1f ms  (target: add within 1.5 x)\n", Median(mutool));
    // For example, 90 ms against 60 ms prints 1.50, the edge of the target.
    std::printf("  add / mutool:                                  %8.2f\n", Median(added) / Median(mutool));
    return 0;
}
