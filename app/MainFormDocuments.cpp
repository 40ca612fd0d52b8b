// The main window's documents: opening them, their tabs, closing them and their preparation.
#include "app/MainForm.h"

#include "app/com/CreateComponent.h"
#include "app/data/AppDataModule.h"
#include "app/dialogs/SecurityForm.h"
#include "app/frames/FramePreview.h"
#include "app/ui/MessageDlg.h"
#include "app/window/DocumentPrepare.h"
#include "app/window/MenuImages.h"
#include "app/window/OpenFilter.h"
#include "Externals/Subprojects/YOXComponents/YOXTabControl.h"
#include "platform/com/BString.h"
#include "platform/com/VariantValue.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Messages.h"
#include "utils/QELUtilsStrings.h"

#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {
// A small page with a coloured band: the documents' pictures by family.
QImage PagePicture(QColor band, const QString& mark = QString())
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(110, 110, 110));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 0.5, 11, 15));
    p.fillRect(QRectF(3, 9, 10, 6), band);
    if (!mark.isEmpty()) {
        p.setPen(QPen(band, 2));
        p.drawLine(QPointF(5, 3), QPointF(11, 3));
        p.drawLine(QPointF(5, 6), QPointF(11, 6));
    }
    return image;
}

QImage CrossPicture(QColor colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(5, 5), QPointF(11, 11));
    p.drawLine(QPointF(11, 5), QPointF(5, 11));
    return image;
}
}  // namespace

void TfrmMain::BuildTabImages()
{
    using namespace MainWindowRules;
    // The image lists go before the tab strip is built, so that they outlive it.
    ilControls16 = new TImageList(this);
    ilControls16->SetName("ilControls16");
    MenuImages::FillControls16(ilControls16);
    ilTabControls = new TImageList(this);
    ilTabControls->SetName("ilTabControls");
    MenuImages::FillTabControls(ilTabControls);
    TabImages = new TImageList(this);
    TabImages->SetSize(16, 16);
    // Index by picture (see MainWindowRules::TabImageIndex).
    const QColor colours[24] = {
        QColor(200, 40, 40),  QColor(40, 80, 180),  QColor(40, 110, 210), QColor(30, 140, 190),  // PDF DOC DOCX ODT
        QColor(90, 90, 170),  QColor(220, 120, 30), QColor(120, 120, 120), QColor(0, 130, 130),  // RTF HTML TXT XPS
        QColor(0, 110, 110),  QColor(150, 60, 150), QColor(80, 80, 80),    QColor(170, 90, 40),  // OXPS TIFF DjVu ...
        QColor(60, 150, 60),  QColor(150, 150, 150), QColor(160, 160, 160), QColor(150, 150, 150),
        QColor(200, 40, 40),  QColor(150, 150, 150), QColor(150, 150, 150), QColor(150, 150, 150),
        QColor(110, 80, 40),  QColor(140, 60, 30),   QColor(200, 100, 40), QColor(60, 120, 60)};
    for (int i = 0; i < 24; ++i) {
        if (i == kTabImageError) TabImages->Add(CrossPicture(QColor(200, 40, 40)));
        else if (i == kTabImageNotConvertible) TabImages->Add(CrossPicture(QColor(150, 150, 150)));
        else TabImages->Add(PagePicture(colours[i], "x"));
    }
}

void TfrmMain::OpenFilesDialog()
{
    const std::vector<OpenFilter::Entry> entries =
        OpenFilter::Entries([this](const std::string& key, const std::string& english) { return Tx(key, english); });
    const QStringList filters =
        QString::fromStdString(OpenFilter::DialogFilter(entries)).split(QStringLiteral(";;"));
    QFileDialog dialog(Widget(), QString::fromStdString(Tx("OpenDialog", "Open")));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(filters);
    // Wide enough for the long "All supported" entry and whole names, sizes and dates.
    dialog.resize(std::max(dialog.sizeHint().width(), 820), std::max(dialog.sizeHint().height(), 500));
    // The dialog starts with the filter the user last chose.
    if (openFilterIndex_ >= 0 && openFilterIndex_ < filters.size()) dialog.selectNameFilter(filters[openFilterIndex_]);
    if (dialog.exec() != QDialog::Accepted) return;
    openFilterIndex_ = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    std::vector<std::string> files;
    for (const QString& path : dialog.selectedFiles()) files.push_back(path.toStdString());
    if (!files.empty()) AddFilesToList(files, true);
}

void TfrmMain::AddFilesToList(std::vector<std::string>& files, bool announce)
{
    using namespace MainWindowRules;
    if (announce && AppDataModule) AppDataModule->ValidateOpenList(files, 16);
    int selectLast = -1;
    int32_t lastAdded = -1;
    for (const std::string& path : files) {
        LONG format = 0;
        if (m_FormatChecker) {
            vpcom::BString name(path);
            if (m_FormatChecker->GetFileFormat(name.Get(), &format) != S_OK) format = 0;
        }
        if (!OpenableFormats.Contains(format)) {
            ShowMessageDlg(path + "\n\n" + Tx("errFormatNotSupported", "File format not supported"), mtError, mbOK);
            continue;
        }
        const int existing = documents_.IndexOfPath(path);
        if (existing >= 0) {
            selectLast = existing;
            continue;
        }
        ComPtr<IQELOfficeFile> file;
        if (CreateComponent(CLSID_CQELOfficeFile, file) != S_OK) continue;
        if (!tempFolder_.empty()) {
            vpcom::BString folder(tempFolder_);
            file->set_TempDirectory(folder.Get());
        }
        // The document opens off this thread; the status line says which one meanwhile.
        if (LabelAppStatus)
            LabelAppStatus->setText(QString::fromStdString(
                QELUTILS::FormatString(Tx("sStatusOpening", "Opening %1 ..."), ExtractFileName(path))));
        bool cancelled = false;
        if (!OpenProtectedDocument(file.Get(), path, &cancelled)) {
            // Told with the others that could not be opened, once the list is through.
            if (!cancelled) unreadable_.push_back(UnreadableLine(ExtractFileName(path), LastErrorOf(file.Get())));
            continue;
        }
        TDocumentInfo* document = AddDocument(path, static_cast<int16_t>(format));
        if (!document) continue;
        if (m_FilesCache) m_FilesCache->AddFile(document->Id, file.Get());
        preparations_.push_back(std::make_unique<TDocumentPrepare>(*document, file.Get(), Handle()));
        selectLast = documents_.Count() - 1;
        lastAdded = document->Id;
    }
    // The preview shows "opening" at once for the document about to be selected.
    if (lastAdded >= 0) NotifyDocState(lastAdded, dskAdded, static_cast<SHORT>(0xFF00));
    if (selectLast >= 0) {
        tabDocuments->ChangeSelectedTab(selectLast);
        tabDocuments->MakeVisible(selectLast);
    }
    DocumentsChanged();
    ReportUnreadable();
}

TDocumentInfo* TfrmMain::AddDocument(const std::string& path, int16_t format)
{
    TDocumentInfo* document = documents_.AddFile(path);
    if (!document) return nullptr;
    document->SetFormat(format);
    // Tab, menu item and document come together.
    tabDocuments->Tabs()->Add(ExtractFileName(path));
    AddFileMenuItem(ExtractFileName(path), format);
    UpdateTabsLayout();
    CheckCurrentMenuItem();
    return document;
}

void TfrmMain::DocumentsChanged()
{
    UpdateTabsLayout();
    CheckCurrentMenuItem();
    SyncPreview();
    UpdateStatus();
}

TDocumentInfo* TfrmMain::CurrentDocument() const
{
    return tabDocuments ? documents_.Get(tabDocuments->TabIndex()) : nullptr;
}

IQELOfficeFile* TfrmMain::OfficeFile(const TDocumentInfo& document) const
{
    if (!m_FilesCache) return nullptr;
    ComPtr<IUnknown> unknown;
    if (m_FilesCache->GetFile(document.Id, reinterpret_cast<IUnknown**>(unknown.AsVoidOut())) != S_OK || !unknown)
        return nullptr;
    ComPtr<IQELOfficeFile> file;
    if (unknown.As(file) != S_OK || !file) return nullptr;
    IQELOfficeFile* raw = file.Get();
    raw->AddRef();
    return raw;
}

bool TfrmMain::IsConvertible(const TDocumentInfo& document) const
{
    return params_.AcceptedInputs.Contains(document.Format());
}

void TfrmMain::RefreshTabs()
{
    using namespace MainWindowRules;
    if (!tabDocuments) return;
    tabDocuments->OnGetImageIndex = [this](TYOXTabControl*, int index, int& image) {
        const TDocumentInfo* document = documents_.Get(index);
        if (!document) return;
        if (document->HasState(dsError)) image = kTabImageError;
        else if (target_ != 0 && !IsConvertible(*document)) image = kTabImageNotConvertible;
        else image = TabImageIndex(document->Format());
    };
    tabDocuments->Invalidate();
}

void TfrmMain::tabDocuments_Change()
{
    CheckCurrentMenuItem();
    SyncPreview();
    UpdateStatus();
}

bool TfrmMain::ConfirmClose(TDocumentInfo& document, bool askAll, bool* yesToAll, bool* stopAll)
{
    if (yesToAll && *yesToAll) return true;
    if (document.HasState(dsPrinting)) {
        const std::string text = QELUTILS::FormatString(Tx("warnDocPrinting", "Document %1 is printing. Close document?"),
                                                 ExtractFileName(document.FileName));
        return ShowMessageDlg(text, mtConfirmation, mbYes | mbNo) == mrDlgYes;
    }
    if (document.HasState(dsQueued) || document.HasState(dsOutputStarted)) {
        if (!askAll) {
            const int answer = ShowMessageDlg(
                Tx("warnStopConvert1", "Convertion process is running. Stop conveting and close document?"),
                mtConfirmation, mbYes | mbNo);
            if (answer != mrDlgYes) return false;
        } else {
            const int answer = ShowMessageDlg(
                Tx("warnStopConvert2", "Convertion process is running. Stop conveting and close processing documents?"),
                mtConfirmation, mbYes | mbNo | mbYesToAll);
            if (answer == mrDlgYesToAll && yesToAll) *yesToAll = true;
            if (answer == mrDlgNo && stopAll) *stopAll = true;
            if (answer != mrDlgYes && answer != mrDlgYesToAll) return false;
        }
        if (AppDataModule && AppDataModule->HasState(asConverting) && m_Converter) m_Converter->Stop();
    }
    return true;
}

void TfrmMain::tabDocuments_TabCloseQuery(int index, bool& accept)
{
    TDocumentInfo* document = documents_.Get(index);
    accept = document && ConfirmClose(*document, false, nullptr, nullptr);
}

void TfrmMain::tabDocuments_TabClose(int index)
{
    RemoveDocument(index);
    DocumentsChanged();
}

void TfrmMain::RemoveDocument(int index)
{
    TDocumentInfo* document = documents_.Get(index);
    if (!document) return;
    // The preview lets go of the document before it is gone.
    if (FramePreview && FramePreview->GetCurrentDocument() == document) FramePreview->CloseDocument();
    document->SetState({dsCancel});
    if (m_FilesCache && document->Format() != 0) m_FilesCache->RemoveFile(document->Id);
    const int32_t id = document->Id;
    preparations_.remove_if([id](const std::unique_ptr<TDocumentPrepare>& p) { return p->DocumentId() == id; });
    documents_.Delete(index);
    // Tab, menu item and document go together.
    if (PopupMenuFiles) PopupMenuFiles->Items()->Delete(index);
}

void TfrmMain::DeleteDocuments(int selector)
{
    if (selector == pcCurrentDocument) {
        const int index = tabDocuments->TabIndex();
        if (index >= 0) tabDocuments->CloseTab(index);
        return;
    }
    if (selector != pcAllDocumentsClosing) return;
    bool yesToAll = false;
    bool stop = false;
    for (int index = documents_.Count() - 1; index >= 0 && !stop; --index) {
        if (!ConfirmClose(*documents_.Get(index), true, &yesToAll, &stop)) continue;
        RemoveDocument(index);
        tabDocuments->Tabs()->Delete(index);
    }
    if (tabDocuments->TabIndex() >= tabDocuments->Tabs()->Count())
        tabDocuments->SetTabIndex(tabDocuments->Tabs()->Count() - 1);
    DocumentsChanged();
}

void TfrmMain::SelectDocument(int selector)
{
    using namespace MainWindowRules;
    const int index = SelectionTarget(selector, tabDocuments->TabIndex(), tabDocuments->Tabs()->Count());
    if (index < 0) return;
    tabDocuments->ChangeSelectedTab(index);
    tabDocuments->MakeVisible(index);
}

void TfrmMain::Dispatch(TMessage& message)
{
    const auto id = static_cast<int32_t>(message.WParam);
    switch (message.Msg) {
    case WM_DOC_PARSED: OnDocumentParsed(id, static_cast<int32_t>(message.LParam)); break;
    case WM_DOC_PREPAREERROR: OnPrepareError(id, static_cast<int32_t>(message.LParam)); break;
    default: break;
    }
    // The preview follows the document's preparation too.
    if (message.Msg == WM_DOC_PARSED || message.Msg == WM_DOC_PREPAREERROR)
        NotifyPreview(message.Msg, message.WParam, message.LParam);
}

void TfrmMain::OnDocumentParsed(int32_t id, int32_t lastPage)
{
    ReapPreparations();
    TDocumentInfo* document = documents_.FindById(id);
    if (!document) return;
    if (document->Format() == 513) ++openPdfCount_;
    if (AppDataModule) AppDataModule->PostToCaller(UM_DOCUMENT_PREPARED, static_cast<WPARAM>(id), lastPage + 1);
    if (target_ == 65 && FrameAdditional) cmbPresetFormat_Change();
    RefreshTabs();
    UpdateStatus();
    ReportUnreadable();
}

void TfrmMain::OnPrepareError(int32_t id, int32_t code)
{
    ReapPreparations();
    TDocumentInfo* document = documents_.FindById(id);
    if (!document) return;
    if (AppDataModule) AppDataModule->PostToCaller(UM_PREPARE_FAILED, static_cast<WPARAM>(id), code);
    unreadable_.push_back(WhyLeftOut(*document));
    RefreshTabs();
    UpdateStatus();
    ReportUnreadable();
}

std::string TfrmMain::UnreadableLine(const std::string& name, const std::string& why) const
{
    return name + ": " + Tx("sNotOpened", "could not be opened") + (why.empty() ? "" : " (" + ReasonText(why) + ")");
}

std::string TfrmMain::LastErrorOf(IQELOfficeFile* file)
{
    const vpcom::BString key("LastError");
    vpcom::VariantValue why;
    if (!file || file->GetAdditionalParam(key.Get(), why.Out()) != S_OK || why.Type() != VT_BSTR) return {};
    return vpcom::BStrToUtf8(why.Get().bstrVal);
}

void TfrmMain::ReportUnreadable()
{
    using namespace MainWindowRules;
    // One message for a whole batch, once nothing is being opened any more: a failed document
    // is otherwise only a red cross among many tabs. Failures that come in while the message
    // shows are told in the next one.
    if (reportingUnreadable_ || closing_) return;
    reportingUnreadable_ = true;
    while (!unreadable_.empty() && PreparingCount() == 0) {
        const std::vector<std::string> lines = std::exchange(unreadable_, {});
        ShowMessageDlg(Tx("errOpenSome", "These documents could not be opened:") + "\n\n" +
                           ListedLines(lines, kListedNames, Tx("sMoreFiles", "... and %1 more")),
                       mtError, mbOK);
    }
    reportingUnreadable_ = false;
}

void TfrmMain::ReapPreparations()
{
    preparations_.remove_if([](const std::unique_ptr<TDocumentPrepare>& p) { return p->Finished(); });
}

int TfrmMain::PreparingCount() const { return documents_.CountByState(dsPreparing); }
