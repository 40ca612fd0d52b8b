#include "tools/dialogs-demo/PreviewDemo.h"

#include "Externals/ActiveXCtrls/IQELOfficeFile.h"
#include "Externals/ActiveXCtrls/IQELOfficeFilesCache.h"
#include "app/com/CreateComponent.h"
#include "app/model/AppMessages.h"
#include "app/model/DocumentInfo.h"
#include "tools/dialogs-demo/DemoPages.h"
#include "app/frames/FramePreview.h"
#include "platform/com/BString.h"
#include "platform/process/ChildProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 640;
constexpr int32_t kDocumentId = 1;

// The window the preview belongs to, as far as the demo needs one.
class DemoOwner : public IPreviewOwner {
public:
    bool IsClosing() const override { return false; }
    void AddFiles() override {}
    void OpenUrl(const std::string&) override {}
    std::string BuildUserWatermarkXml() override { return {}; }
    int32_t LastProgress() const override { return 560000; }
    void WriteShowWelcomePage(bool) override {}
    void UpdateActions(const TPreviewActionStates&) override {}
};

// What the page keeps alive while its form is shown.
class DemoDocument : public QObject {
public:
    explicit DemoDocument(QObject* parent) : QObject(parent) {}
    ~DemoDocument() override
    {
        if (document) document->Release();
    }
    QTemporaryDir folder;
    ComPtr<IQELOfficeFilesCache> cache;
    ComPtr<IQELOfficeFile> file;
    TDocumentInfo* document = nullptr;
    DemoOwner owner;
};

// A report of a few pages with a title, text lines and a chart, written as PDF.
bool WriteDemoPdf(const QString& path, int pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    QPainter p;
    if (!p.begin(&writer)) return false;
    for (int page = 0; page < pages; ++page) {
        if (page) writer.newPage();
        p.fillRect(QRect(40, 40, 515, 60), QColor(0x2d, 0x5d, 0x9f));
        p.setPen(Qt::white);
        p.setFont(QFont("Sans", 22, QFont::Bold));
        p.drawText(QRect(56, 40, 500, 60), Qt::AlignVCenter, QString("Quarterly report - page %1").arg(page + 1));
        p.setPen(Qt::black);
        p.setFont(QFont("Sans", 11));
        for (int line = 0; line < 14; ++line)
            p.drawText(56, 140 + line * 18, QString("Line %1 of the sales summary for the northern region.").arg(line + 1));
        for (int bar = 0; bar < 8; ++bar) {
            const int h = 40 + ((bar * 37 + page * 11) % 140);
            p.fillRect(QRect(70 + bar * 58, 620 - h, 40, h), QColor(0x4c, 0xae, 0x6a));
        }
        p.drawLine(60, 620, 540, 620);
    }
    return p.end();
}

// The conversion components are found by class identifier: registered from beside the program.
bool RegisterComponents()
{
    static const bool registered = [] {
        const std::string bin = QCoreApplication::applicationDirPath().toStdString();
        return proc::Run({bin + "/regsvr", bin + "/../lib/QELOfficeComponents.so"}, {}, std::chrono::minutes(1)).ok();
    }();
    return registered;
}

void WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

std::unique_ptr<TForm> PreviewDemoPage(PreviewDemoKind kind)
{
    std::unique_ptr<TForm> form = DemoHostForm("Preview", kWidth, kHeight);
    auto* held = new DemoDocument(form->Widget());
    const bool components = RegisterComponents();
    auto* frame = new TFrameDocumentPreview(form.get(), form->Widget(), &held->owner);
    frame->Widget()->setGeometry(0, 0, kWidth, kHeight);
    if (components) {
        CreateComponent(CLSID_CQELOfficeFilesCache, held->cache);
        CreateComponent(CLSID_CQELOfficeFile, held->file);
    }
    frame->InitViewers(held->cache.Get());
    form->Show();
    if (kind == PreviewDemoKind::StartPage || !held->cache || !held->file) {
        frame->ShowState(1);
        if (kind == PreviewDemoKind::StartPage) frame->ShowStartPage();
        return form;
    }
    const QString pdf = held->folder.filePath("report.pdf");
    WriteDemoPdf(pdf, 12);
    held->file->set_TempDirectory(vpcom::BString((held->folder.path() + '/').toStdString()).Get());
    if (FAILED(held->file->OpenFile(vpcom::BString(pdf.toStdString()).Get(), 0))) return form;
    held->cache->AddFile(kDocumentId, held->file.Get());
    held->file->StartParse();
    held->document = new TDocumentInfo;
    held->document->AddRef();
    held->document->Id = kDocumentId;
    held->document->SetFormat(513);
    held->document->SetState({dsReady});
    frame->Dispatch(WM_DOC_DOCSTATE, kDocumentId, MakeDocStateParam(dskAdded, static_cast<SHORT>(0xFF00)));
    frame->SelectDocument(held->document);
    frame->OpenDocumentInViewers();
    // Shown once the first page is drawn: the blue heading of the page appears.
    WaitFor([&] {
        if (frame->LabelPageNum->text() != "/ 12" || frame->GetCurrentPage() != 0) return false;
        const QImage shot = frame->DocumentViewerWidget()->grab().toImage();
        for (int y = 0; y < shot.height() / 3; y += 4)
            if (shot.pixelColor(shot.width() / 2, y) == QColor(0x2d, 0x5d, 0x9f)) return true;
        return false;
    });
    if (kind == PreviewDemoKind::Overlay) {
        held->document->IncludeState(dsOutputStarted);
        held->document->Progress = 990000;
        frame->ShowState(3);  // shown, then the progress of the running conversion on it
        frame->Dispatch(WM_DOC_DOCSTATE, kDocumentId, MakeDocStateParam(dskOutputStarted, 1));
    }
    return form;
}
