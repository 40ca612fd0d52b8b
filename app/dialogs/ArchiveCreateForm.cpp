#include "app/dialogs/ArchiveCreateForm.h"

#include "app/data/AppDataModule.h"
#include "app/data/DesktopLauncher.h"
#include "app/model/AppMessages.h"
#include "app/model/DocumentList.h"
#include "app/ui/DialogLook.h"
#include "app/ui/LanguageDataModule.h"
#include "app/ui/MessageDlg.h"
#include "app/window/AdditionalEvents.h"
#include "platform/lang/LanguageDispatcher.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/skin/SkinButton.h"
#include "platform/vcl/SysUtils.h"
#include "platform/files/ReplacingFile.h"
#include "platform/zip/ZipWriter.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTreeWidget>

#include <algorithm>

TfrmCreateArchive* frmCreateArchive = nullptr;

namespace {
std::string SaveDialog(const std::string& proposed)
{
    const QFileInfo info(QString::fromStdString(proposed));
    const std::string filter = LanguageData && LanguageData->LangDispatcher
                                   ? LanguageData->LangDispatcher->GetTextOrDefault("frmCreateArchive", "sZipFilter",
                                                                                    "Zip Archive (*.zip)")
                                   : std::string("Zip Archive (*.zip)");
    QFileDialog dialog(QApplication::activeWindow(), QString(), info.absolutePath(), QString::fromStdString(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    dialog.selectFile(info.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first().toStdString();
}

// Short date and time with seconds in the user's locale (the zone adds nothing in a list of
// local files).
QString ModifiedText(const QDateTime& time)
{
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    return locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(time.time(), timeFormat.trimmed());
}

QLabel* Label(QWidget* parent, const char* text, int x, int y, int width)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(x, y, width, 20);
    return label;
}
}  // namespace

TfrmCreateArchive::TfrmCreateArchive(TComponent* owner)
    : TForm(owner),
      SendMail(DesktopLauncher::SendMail),
      ShowInFileManager([](const std::string& path) { DesktopLauncher::ShowInFolder(path); }),
      ChooseArchivePath(SaveDialog)
{
    SetName("frmCreateArchive");
    siLang = DialogLook::MakeLanguage(this, "siLang");

    QWidget* w = Widget();
    DialogLook::PrepareDialogWindow(w);
    w->setFixedSize(431, 385);

    LabelSelectCaption = Label(w, "Select files for archive:", 10, 8, 411);

    PanelListView = new QWidget(w);
    PanelListView->setGeometry(10, 30, 411, 206);
    lvFiles = new QTreeWidget(PanelListView);
    lvFiles->setGeometry(0, 0, 411, 206);
    lvFiles->setRootIsDecorated(false);
    lvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFiles->setColumnCount(3);
    lvFiles->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Modifyed")});
    lvFiles->header()->setSectionsClickable(false);
    lvFiles->setColumnWidth(0, 200);
    lvFiles->setColumnWidth(1, 70);
    lvFiles->setColumnWidth(2, 120);

    PanelArchiveParams = new QWidget(w);
    PanelArchiveParams->setGeometry(10, 244, 411, 96);
    LabelParametersCaption = Label(PanelArchiveParams, "Archive parameters:", 0, 0, 411);
    LabelArchiveName = Label(PanelArchiveParams, "Name", 0, 32, 64);
    txtArchiveName = new QLineEdit(PanelArchiveParams);
    txtArchiveName->setGeometry(70, 30, 247, 22);
    btnOutputPath = new TspSkinButton(this, PanelArchiveParams);
    btnOutputPath->SetBounds(331, 29, 80, 23);
    LabelPassword = Label(PanelArchiveParams, "Password", 0, 66, 64);
    txtPassword = new QLineEdit(PanelArchiveParams);
    txtPassword->setGeometry(70, 64, 247, 22);
    txtPassword->setEchoMode(QLineEdit::Password);

    btnCreate = new TspSkinButton(this, w);
    btnCancel = new TspSkinButton(this, w);
    btnCreate->SetBounds(254, 350, 80, 25);
    btnCancel->SetBounds(341, 350, 80, 25);
    btnCancel->SetModalResult(mrCancel);
    for (TspSkinButton* button : {btnOutputPath, btnCreate, btnCancel}) button->SetSkinData(DialogLook::Skin());
    btnOutputPath->SetName("btnOutputPath");
    btnCreate->SetName("btnCreate");
    btnCancel->SetName("btnCancel");
    btnCreate->OnClick = [this](TComponent* sender) { btnCreate_OnClick(sender); };
    btnOutputPath->OnClick = [this](TComponent* sender) { btnOutputPath_OnClick(sender); };

    nameBoxHook_ = std::make_unique<AppCtrlEvents::CAdditionalEvents>(&txtArchiveName);
    nameBoxHook_->OnFocusChange = [this](QWidget*, bool focused) {
        if (focused) ShowFullPath();
        else ShowShortenedPath();
    };

    OnShow = [this](TComponent* sender) { Form_OnShow(sender); };
    DialogLook::CloseOnEscape(this);
    siLang->OnChangeLanguage = [this](TComponent* sender) { siLang_OnChangeLanguage(sender); };
    siLang_OnChangeLanguage(siLang);
}

TfrmCreateArchive::~TfrmCreateArchive()
{
    // The typed password goes with the dialog.
    txtPassword->clear();
}

void TfrmCreateArchive::Setup(int mode, CDocumentList* documents, const std::string& folder)
{
    if (documents) documents_ = documents;
    mode_ = mode;
    if (mode == pcArchiveEmail) {
        SetCaption(siLang->GetTextOrDefault("formCreateEmail", "Create Email"));
        // The list takes the place of the archive parameters.
        const QRect params = PanelArchiveParams->geometry();
        PanelArchiveParams->hide();
        PanelListView->resize(PanelListView->width(), params.bottom() - PanelListView->y() + 1);
        lvFiles->resize(PanelListView->size());
        LabelSelectCaption->setText(QString::fromStdString(
            siLang->GetTextOrDefault("labelSelectFilesEml", "Select files for e-mail:")));
    } else if (mode == pcArchive) {
        SetCaption(siLang->GetTextOrDefault("formCreateArchive", "Create Archive"));
        LabelSelectCaption->setText(QString::fromStdString(
            siLang->GetTextOrDefault("labelSelectFilesArch", "Select files for archive:")));
        const TDocumentInfo* first = documents_ ? documents_->Get(0) : nullptr;
        const std::string name = first ? ChangeFileExt(ExtractFileName(first->FileName), ".zip") : "Archive.zip";
        archivePath_ = IncludeTrailingPathDelimiter(folder) + name;
        ShowShortenedPath();
    }
    siLang_OnChangeLanguage(siLang);
}

void TfrmCreateArchive::ShowShortenedPath()
{
    const QFontMetrics metrics(txtArchiveName->font());
    txtArchiveName->setText(
        metrics.elidedText(QString::fromStdString(archivePath_), Qt::ElideMiddle, txtArchiveName->width() - 10));
}

void TfrmCreateArchive::ShowFullPath() { txtArchiveName->setText(QString::fromStdString(archivePath_)); }

void TfrmCreateArchive::Form_OnShow(TComponent*)
{
    DialogLook::CentreOverActiveWindow(Widget());
    lvFiles->clear();
    const int count = documents_ ? documents_->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const TDocumentInfo* document = documents_->Get(i);
        const QFileInfo info(QString::fromStdString(document->FileName));
        auto* item = new QTreeWidgetItem(lvFiles);
        item->setText(0, info.fileName());
        item->setText(1, QString::fromStdString(FormatSizeText(info.size())));
        item->setText(2, ModifiedText(info.lastModified()));
        item->setCheckState(0, Qt::Checked);
        item->setToolTip(0, QString::fromStdString(document->FileName));
    }
    if (!lvFiles->currentItem() && lvFiles->topLevelItemCount() > 0) lvFiles->setCurrentItem(lvFiles->topLevelItem(0));
    // Size and date show whole; the name takes the room left and is cut when it must be.
    lvFiles->resizeColumnToContents(1);
    lvFiles->resizeColumnToContents(2);
    const int rest = lvFiles->viewport()->width() - lvFiles->columnWidth(1) - lvFiles->columnWidth(2);
    lvFiles->setColumnWidth(0, std::max(rest, 80));
}

void TfrmCreateArchive::btnCreate_OnClick(TComponent*)
{
    // The archive is being written (window messages are processed meanwhile): a second click
    // must not start another writer on the same file.
    if (writing_) return;
    std::vector<std::string> files;
    for (int i = 0; i < lvFiles->topLevelItemCount(); ++i) {
        const TDocumentInfo* document = documents_ ? documents_->Get(i) : nullptr;
        if (document && lvFiles->topLevelItem(i)->checkState(0) == Qt::Checked) files.push_back(document->FileName);
    }
    if (files.empty()) {
        ShowMessageDlg(msgNoFiles_, mtWarning, mbOK);
        return;
    }
    if (mode_ == pcArchiveEmail) {
        MailFiles(files);
        return;
    }

    writing_ = true;
    std::vector<zipfile::ZipEntry> entries;
    for (const std::string& file : files) entries.push_back({file, ExtractFileName(file)});
    zipfile::ZipOptions options;
    options.password = txtPassword->text().toStdString();
    options.unreadableFails = true;
    options.mode = files::ModeUnderUmask();  // the user's file, as the conversion's outputs are
    options.afterEachFile = [] { QApplication::processEvents(); };
    const bool written = zipfile::WriteZipArchive(archivePath_, entries, options).complete;
    writing_ = false;
    if (!written) {
        ShowMessageDlg(msgCreateArchFail_, mtWarning, mbOK);
        return;
    }
    tagTQELMsgDlgParams params;
    params.ExtraButtons = {btnCreateEmail_, btnCancel->Caption()};
    switch (ShowMessageDlgEx(msgCreateArchSuccess_, mtInformation, mbOpenFolder, &params)) {
    case mrDlgOpenFolder:
        if (ShowInFileManager) ShowInFileManager(archivePath_);
        break;
    case mrDlgExtra: MailFiles({archivePath_}); break;
    default: break;
    }
}

void TfrmCreateArchive::MailFiles(const std::vector<std::string>& files)
{
    std::vector<std::string> existing;
    for (const std::string& file : files)
        if (QFileInfo(QString::fromStdString(file)).isFile()) existing.push_back(file);
    // A mail client that does not start shows nothing.
    if (!existing.empty() && SendMail) SendMail(existing);
}

void TfrmCreateArchive::btnOutputPath_OnClick(TComponent*)
{
    if (!ChooseArchivePath) return;
    const std::string chosen = ChooseArchivePath(archivePath_);
    if (chosen.empty()) return;
    archivePath_ = chosen;
    if (txtArchiveName->hasFocus())
        ShowFullPath();
    else
        ShowShortenedPath();
}

void TfrmCreateArchive::siLang_OnChangeLanguage(TComponent*)
{
    btnCreateEmail_ = siLang->GetTextOrDefault("btnCreateEmail", "Create E-mail");
    msgCreateArchSuccess_ = siLang->GetTextOrDefault("msgCreateArchSuccess", "Archive created successfully");
    msgCreateArchFail_ = siLang->GetTextOrDefault("msgCreateArchFail", "Archive not created");
    msgNoFiles_ = siLang->GetTextOrDefault("msgNoFiles", "No files selected");
    LabelParametersCaption->setText(
        QString::fromStdString(siLang->GetTextOrDefault("LabelParametersCaption.Caption", "Archive parameters:")));
    LabelArchiveName->setText(QString::fromStdString(siLang->GetTextOrDefault("LabelArchiveName.Caption", "Name")));
    LabelPassword->setText(QString::fromStdString(siLang->GetTextOrDefault("LabelPassword.Caption", "Password")));
    txtArchiveName->setPlaceholderText(
        QString::fromStdString(siLang->GetTextOrDefault("txtArchiveName.TextHint", "Enter archive name")));
    txtPassword->setPlaceholderText(
        QString::fromStdString(siLang->GetTextOrDefault("txtPassword.TextHint", "<Enter Password if need>")));
    // The format's password protection is weak; the user should know what it is worth.
    txtPassword->setToolTip(QString::fromStdString(siLang->GetTextOrDefault(
        "txtPassword.Hint",
        "The ZIP format's classic password protection: it keeps casual readers out, not a determined attacker.")));
    btnOutputPath->SetCaption(siLang->GetTextOrDefault("btnOutputPath.Caption", "Browse..."));
    btnCreate->SetCaption(siLang->GetTextOrDefault("btnCreate.Caption", "Create"));
    btnCancel->SetCaption(siLang->GetTextOrDefault("btnCancel.Caption", "Close"));
    lvFiles->setHeaderLabels({QString::fromStdString(siLang->GetTextOrDefault("lvFiles.Column0", "Name")),
                              QString::fromStdString(siLang->GetTextOrDefault("lvFiles.Column1", "Size")),
                              QString::fromStdString(siLang->GetTextOrDefault("lvFiles.Column2", "Modifyed"))});
    // The size and date columns are at least as wide as their headings; the name takes the rest.
    const int size = std::max(70, lvFiles->header()->sectionSizeHint(1));
    const int date = std::max(120, lvFiles->header()->sectionSizeHint(2));
    lvFiles->setColumnWidth(1, size);
    lvFiles->setColumnWidth(2, date);
    lvFiles->setColumnWidth(0, std::max(100, 390 - size - date));
    LayoutParameters();
}

void TfrmCreateArchive::LayoutParameters()
{
    // The labels' column and the browse button grow to their captions in every language; the
    // name and password boxes take the width that remains.
    const int labels = std::max({64, LabelArchiveName->sizeHint().width(), LabelPassword->sizeHint().width()});
    const int browse = std::max(80, btnOutputPath->FaceContentWidth() + 16);
    const int right = PanelArchiveParams->width();
    LabelArchiveName->setGeometry(0, 32, labels, LabelArchiveName->height());
    LabelPassword->setGeometry(0, 66, labels, LabelPassword->height());
    btnOutputPath->SetBounds(right - browse, 29, browse, 23);
    txtArchiveName->setGeometry(labels + 6, 30, right - browse - 14 - labels - 6, 22);
    txtPassword->setGeometry(labels + 6, 64, right - browse - 14 - labels - 6, 22);
}
