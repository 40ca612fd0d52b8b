#include "app/data/DocumentPrint.h"

#include "app/com/CreateComponent.h"
#include "app/data/AppDataModule.h"
#include "app/model/AppMessages.h"
#include "app/model/DocumentInfo.h"
#include "app/ui/MessageDlg.h"
#include "platform/com/BString.h"
#include "platform/com/Runtime.h"
#include "platform/vcl/PrintDialog.h"
#include "platform/vcl/SysUtils.h"
#include "utils/QELUtilsStrings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <atomic>
#include <thread>

namespace {
// Hand-over states of message 1147: printing started and ended.
constexpr LPARAM PrintStarted = 0x80001;
constexpr LPARAM PrintEnded = 0x80000;

std::atomic<int> liveJobs{0};
}  // namespace

TDocumentPrint::TDocumentPrint(QPrinter& printer) : dialogPrinter_(printer)
{
    ++liveJobs;
}

TDocumentPrint::~TDocumentPrint()
{
    if (document_) document_->Release();
    source_.Reset();
    --liveJobs;
}

int TDocumentPrint::Jobs() { return liveJobs; }

bool TDocumentPrint::WaitForJobs(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // The jobs hand their messages over to this thread and are freed here: keep serving it.
    while (liveJobs > 0 && clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::yield();
    }
    return liveJobs == 0;
}

void TDocumentPrint::Attach(IQELOfficeFilesCache* cache, TDocumentInfo* document)
{
    if (!Suspended() || !cache || !document || document_) return;
    ComPtr<IQELXMLOfficeSource> source;
    if (CreateComponent(CLSID_CQELXMLSingleOfficeSource, source) != S_OK) return;
    if (source->set_OfficeFilesCache(cache) != S_OK) return;
    Attach(source.Get(), document);
}

void TDocumentPrint::Attach(IQELXMLOfficeSource* source, TDocumentInfo* document)
{
    if (!Suspended() || !source || !document || document_) return;
    source_ = ComPtr<IQELXMLOfficeSource>(source);
    // The job keeps the document alive even when the window lets it go before the start.
    document->AddRef();
    document_ = document;
    SetName("TDocumentPrint");
}

void TDocumentPrint::SetPageRange(int first, int last)
{
    firstPage_ = first;
    lastPage_ = last;
}

std::string TDocumentPrint::SourceXml(int32_t id)
{
    return "<SingleSource><Source id=\"" + std::to_string(id) + "\" /></SingleSource>";
}

std::string TDocumentPrint::PrintSettings(int mode, const std::string& fragment)
{
    return "<PrintSettings><Mode>" + std::to_string(mode) + "</Mode>" + fragment + "</PrintSettings>";
}

bool TDocumentPrint::Printable() const
{
    return document_ && document_->HasState(dsReady) && !document_->HasState(dsPrinting) &&
           !document_->HasState(dsPreparing);
}

HRESULT TDocumentPrint::TestPrint(int mode)
{
    if (!Printable() || !source_) return S_FALSE;
    // Opened now, so that the test knows the document's pages and not the printer alone.
    const vpcom::BString xml(SourceXml(document_->Id));
    source_->Open(xml.Get());
    // The printer's page at its resolution, without starting a printer document.
    const QRect page = dialogPrinter_.pageLayout().paintRectPixels(dialogPrinter_.resolution());
    QImage surface(page.size().expandedTo(QSize(1, 1)), QImage::Format_Mono);
    const int dotsPerMeter = qRound(dialogPrinter_.resolution() / 0.0254);
    surface.setDotsPerMeterX(dotsPerMeter);
    surface.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&surface);
    HANDLE dc = &painter;
    const vpcom::BString settings(PrintSettings(mode, ""));
    return source_->PrintPage(-1, &dc, settings.Get());
}

void TDocumentPrint::Start(const std::string& settings, int mode)
{
    FreeOnTerminate = true;
    if (!Suspended() || !document_) {
        // Nothing to run: the job ends here, as a finished thread would.
        if (source_) source_->Close();
        delete this;
        return;
    }
    fragment_ = settings;
    mode_ = mode;
    // Set up now, on this thread, like the dialog's printer: the dialog may change that one
    // for the next job while this one prints.
    printer_ = ClonePrinter(dialogPrinter_);
    Resume();
}

void TDocumentPrint::Execute()
{
    CoInitialize(nullptr);
    if (!Terminated() && Printable()) PrintPages();
    source_->Close();
    CoUninitialize();
}

void TDocumentPrint::PrintPages()
{
    const vpcom::BString xml(SourceXml(document_->Id));
    if (source_->Open(xml.Get()) != S_OK) return;
    LONG count = 0;
    source_->GetPageCount(&count);
    const int first = firstPage_ == 0 ? 1 : firstPage_;
    const int last = lastPage_ == 0 || lastPage_ > count ? count : lastPage_;
    // No page of the range exists: no sheet goes to the printer.
    if (first > last) return;

    printer_->setDocName(QString::fromStdString(ExtractFileName(document_->FileName)));
    QPainter painter;
    if (!painter.begin(printer_.get())) return;
    document_->IncludeState(dsPrinting);
    HandOver(document_->Id, PrintStarted);
    const vpcom::BString settings(PrintSettings(mode_, fragment_));
    HANDLE dc = &painter;
    bool failed = false;
    int printed = 0;
    for (int page = first - 1;;) {
        if (source_->PrintPage(page, &dc, settings.Get()) != S_OK) {
            failed = true;
            break;
        }
        ++printed;
        if (++page >= last) break;
        std::this_thread::yield();
        ProcessThreadMessages();
        // Looked at before the next sheet is begun, so a cancelled job adds no empty page.
        if (document_->HasState(dsCancel)) break;
        printer_->newPage();
    }
    painter.end();
    document_->ExcludeState(dsPrinting);
    HandOver(document_->Id, PrintEnded);
    if (failed) ReportFailure(printed, last - first + 1);
}

void TDocumentPrint::ReportFailure(int printed, int pages)
{
    // The sheets so far came out; the user learns that the rest did not.
    const std::string name = ExtractFileName(document_->FileName);
    Synchronize([name, printed, pages] {
        if (!AppDataModule) return;
        ShowMessageDlg(QELUTILS::FormatString(AppDataModule->Text("errPrint5"), name, std::to_string(printed),
                                              std::to_string(pages)),
                       mtError, mbOK);
    });
}

void TDocumentPrint::HandOver(WPARAM id, LPARAM state)
{
    Synchronize([id, state] {
        if (!AppDataModule) return;
        TMessage message{WM_DOC_DOCSTATE, id, state, 0};
        AppDataModule->SendToMainWindows(message);
        AppDataModule->PostRecordToCaller(message);
    });
}
