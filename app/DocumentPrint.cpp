#include "app/DocumentPrint.h"

#include "app/AppDataModule.h"
#include "app/AppMessages.h"
#include "app/DocumentInfo.h"
#include "app/com/CreateComponent.h"
#include "platform/com/BString.h"
#include "platform/vcl/SysUtils.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

namespace {
// Hand-over states of message 1147: printing started and ended.
constexpr LPARAM PrintStarted = 0x80001;
constexpr LPARAM PrintEnded = 0x80000;
}  // namespace

TDocumentPrint::TDocumentPrint(QPrinter& printer) : printer_(printer) {}

TDocumentPrint::~TDocumentPrint()
{
    if (document_) document_->Release();
}

void TDocumentPrint::Attach(IQELOfficeFilesCache* cache, TDocumentInfo* document)
{
    if (!cache || !document || document_) return;
    if (CreateComponent(CLSID_CQELXMLSingleOfficeSource, source_) != S_OK) return;
    if (source_->set_OfficeFilesCache(cache) != S_OK) {
        source_.Reset();
        return;
    }
    document->AddRef();
    document_ = document;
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
    // The printer's page at its resolution, without starting a printer document.
    const QRect page = printer_.pageLayout().paintRectPixels(printer_.resolution());
    QImage surface(page.size().expandedTo(QSize(1, 1)), QImage::Format_Mono);
    const int dotsPerMeter = qRound(printer_.resolution() / 0.0254);
    surface.setDotsPerMeterX(dotsPerMeter);
    surface.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&surface);
    HANDLE dc = &painter;
    const vpcom::BString settings(PrintSettings(mode, ""));
    return source_->PrintPage(-1, &dc, settings.Get());
}

void TDocumentPrint::Start(const std::string& settings, int mode)
{
    fragment_ = settings;
    mode_ = mode;
    if (!terminated_ && document_) Execute();
    if (source_) source_->Close();
}

void TDocumentPrint::Execute()
{
    if (!Printable()) return;
    const vpcom::BString xml(SourceXml(document_->Id));
    if (source_->Open(xml.Get()) != S_OK) return;
    LONG count = 0;
    source_->GetPageCount(&count);
    const int first = firstPage_ == 0 ? 1 : firstPage_;
    const int last = lastPage_ == 0 || lastPage_ > count ? count : lastPage_;
    if (first > last) return;

    printer_.setDocName(QString::fromStdString(ExtractFileName(document_->FileName)));
    QPainter painter;
    if (!painter.begin(&printer_)) return;
    document_->IncludeState(dsPrinting);
    HandOver(document_->Id, PrintStarted);
    const vpcom::BString settings(PrintSettings(mode_, fragment_));
    HANDLE dc = &painter;
    for (int page = first - 1; page < last; ++page) {
        if (source_->PrintPage(page, &dc, settings.Get()) != S_OK) break;
        if (page + 1 >= last || document_->HasState(dsCancel)) break;
        printer_.newPage();
    }
    painter.end();
    document_->ExcludeState(dsPrinting);
    HandOver(document_->Id, PrintEnded);
}

void TDocumentPrint::HandOver(WPARAM id, LPARAM state)
{
    if (!AppDataModule) return;
    TMessage message{WM_DOC_DOCSTATE, id, state, 0};
    AppDataModule->SendToMainWindows(message);
    AppDataModule->PostRecordToCaller(message);
}
