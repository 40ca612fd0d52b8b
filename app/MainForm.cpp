#include "app/MainForm.h"

#include "app/WinMain.h"
#include "app/com/CreateComponent.h"
#include "app/com/DocConverterEvents.h"
#include "app/data/AppDataModule.h"
#include "app/dialogs/SplashForm.h"
#include "app/frames/FrameExtractImages.h"
#include "app/frames/FrameFormatSettings.h"
#include "app/frames/FramePreview.h"
#include "app/frames/FrameRename.h"
#include "app/frames/PreviewStates.h"
#include "app/ui/AppFonts.h"
#include "app/ui/DialogLook.h"
#include "app/window/ControlExpander.h"
#include "app/window/DocumentPrepare.h"
#include "app/window/RollPanel.h"
#include "Externals/Subprojects/YOXComponents/YOXTabControl.h"
#include "platform/com/BString.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/process/ScratchFolder.h"
#include "platform/vcl/ActionList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Frame.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/win/Messages.h"
#include "platform/win/TempFolder.h"
#include "utils/QELUtilsFiles.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QWindow>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unistd.h>

TfrmMain* frmMain = nullptr;

namespace {
// The run's private temporary folder: the prefix, this process's id, a random part.
constexpr const char* kTempFolderPrefix = "QELTemp-";

// Files dropped from the desktop's file manager (a list of file addresses) open like files of
// the command line: on the next turn of the message loop.
class DropFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            std::vector<std::string> paths;
            for (const QUrl& url : drop->mimeData()->urls())
                if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
            if (!paths.empty() && AppDataModule) AppDataModule->AcceptDroppedFiles(paths);
            drop->acceptProposedAction();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

struct TargetButton {
    const char* name;
    const char* action;
    const char* caption;
};
constexpr TargetButton kTargetButtons[] = {
    {"btnToPDF", "actToPDF", "PDF"},     {"btnToDOC", "actToDOC", "DOC"},   {"btnToDOCX", "actToDOCX", "DOCX"},
    {"btnToImage", "actToImage", "Image"}, {"btnToHTML", "actToHTML", "HTML"}, {"btnToODT", "actToODT", "ODT"},
    {"btnToRTF", "actToRTF", "RTF"},     {"btnToTXT", "actToTXT", "TXT"},   {"btnToEBook", "actToEBook", "eBook"},
};
static_assert(std::size(kTargetButtons) == std::size(MainWindowRules::kTargetButtonGroups));

std::string DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const std::string base = documents.isEmpty() ? std::string("/") : documents.toStdString() + "/";
    return base + "QELHOME/QELVellumport";
}
}  // namespace

TfrmMain::TfrmMain(TComponent* owner) : TForm(owner)
{
    SetName("frmMain");
    SetCaption("QEL Vellumport");
    frmMain = this;
    TfrmSplash::ShowSplash();

    // All three are tried, so that each missing component is the same start failure.
    const HRESULT checker = CreateComponent(CLSID_CQELOfficeFormatChecker, m_FormatChecker);
    const HRESULT cache = CreateComponent(CLSID_CQELOfficeFilesCache, m_FilesCache);
    const HRESULT converter = CreateComponent(CLSID_CQELOfficeUniversalConverter, m_Converter);
    ConversionObjectsReady = checker == S_OK && cache == S_OK && converter == S_OK;

    if (m_Converter) {
        if (m_FilesCache) m_Converter->set_OfficeFilesCache(m_FilesCache.Get());
        m_ConverterEvents = ComPtr<AppCOMEvents::CDocConverterEvents>(new AppCOMEvents::CDocConverterEvents(this));
        if (!m_ConverterEvents->Advise(m_Converter.Get())) ConversionObjectsReady = false;
    }
    messages_ = std::make_unique<win::MessageTarget>([this](TMessage& message) { Dispatch(message); });

    siLang = DialogLook::MakeLanguage(this, "siLang");
    siLang->OnChangeLanguage = [this](TComponent*) { siLang_ChangeLanguage(); };
    BuildWindow();
    // After the conversion components: the viewers read the documents from the files cache.
    CreatePreview();
    OnShow = [this](TComponent*) { Form_Show(); };
    OnCloseQuery = [this](TComponent*, bool& canClose) { Form_CloseQuery(canClose); };
    OnClose = [this](TComponent*, TCloseAction& action) {
        Form_Close();
        action = caHide;
    };
    OnShortCut = [this](TComponent*, WORD key, TShiftState shift, bool& handled) { handled = HandleKey(key, shift); };
    if (AppDataModule) AppDataModule->SetMainWindow(this);
}

TfrmMain::~TfrmMain()
{
    // A window never shown (a failed start) leaves its splash up to here.
    TfrmSplash::CloseSplash(false);
    Form_Close();
    if (AppDataModule && AppDataModule->MainWindow() == this) AppDataModule->SetMainWindow(nullptr);
    if (m_ConverterEvents) {
        m_ConverterEvents->Unadvise();
        m_ConverterEvents->ClearCallbacks();
        m_ConverterEvents.Reset();
    }
    m_Converter.Reset();
    m_FilesCache.Reset();
    m_FormatChecker.Reset();
    if (frmMain == this) frmMain = nullptr;
}

bool TfrmMain::IsWindowVisible() const
{
    const QWindow* window = Widget() ? Widget()->windowHandle() : nullptr;
    return Visible() && window && window->isExposed();
}

std::string TfrmMain::Tx(const std::string& key, const std::string& english) const
{
    return siLang ? siLang->GetTextOrDefault(key, english) : english;
}

std::string TfrmMain::MainText(const std::string& key) const
{
    static const std::pair<const char*, const char*> kTexts[] = {
        {"btnHelp", "Help"},
        {"btnStartConvert", "Convert Now!"},
        {"btnStopConvert", "Stop Convert!"},
    };
    for (const auto& [name, english] : kTexts)
        if (key == name) return Tx(key, english);
    return Tx(key, key);
}

void TfrmMain::SetTranslatedText(QWidget* widget, const std::string& key, const std::string& english)
{
    captions_.push_back({widget, key, english});
    const QString text = QString::fromStdString(Tx(key, english));
    if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(text);
}

void TfrmMain::siLang_ChangeLanguage()
{
    std::vector<TranslatedText> captions;
    captions.swap(captions_);
    for (const TranslatedText& c : captions) SetTranslatedText(c.widget, c.key, c.english);
    for (const auto& [item, english] : menuCaptions_) item->SetCaption(Tx(item->Name() + ".Caption", english));
    if (ppiWelcomePage) ppiWelcomePage->SetCaption(Tx("ppiWelcomePage.Caption", "Welcome Page"));
    if (cmbPresetFormat) TranslateFileTypes();
    for (TRollPanel* panel : {PanelRename, PanelExtractImages})
        if (panel)
            panel->SetRollHints(QString::fromStdString(Tx("sRollDown", "Roll down")),
                                QString::fromStdString(Tx("sRollUp", "Roll up")));
    UpdateExtractButton();
    if (btnConvert)
        btnConvert->setText(QString::fromStdString(
            MainText(AppDataModule && AppDataModule->HasState(asConverting) ? "btnStopConvert" : "btnStartConvert")));
    UpdateStatus();
}

HWND TfrmMain::Handle() const { return messages_ ? messages_->Handle() : 0; }

// --- Building -----------------------------------------------------------------------------------

void TfrmMain::BuildWindow()
{
    QWidget* w = Widget();
    QFont font(QString::fromStdString(InstalledFontFamily("Tahoma")));
    font.setPointSize(9);
    w->setFont(font);
    DialogLook::PaintFace(w);
    w->setMinimumSize(950, 720);
    w->setAcceptDrops(true);
    dropFilter_ = new DropFilter(w);
    w->installEventFilter(dropFilter_);

    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    row->addWidget(BuildOptionsColumn(w));
    row->addWidget(BuildRightColumn(w), 1);
    BuildMenus();
}

QWidget* TfrmMain::BuildOptionsColumn(QWidget* parent)
{
    auto* column = PanelConvertOptions = new QWidget(parent);
    column->setObjectName("PanelConvertOptions");
    column->setFixedWidth(300);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto* caption = new QLabel(column);
    caption->setObjectName("LabelOutputFormats");
    SetTranslatedText(caption, "LabelOutputFormats", "Output Format");
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    PanelFormatsCaption = caption;

    auto* buttons = PanelButtons = new QWidget(column);
    buttons->setObjectName("PanelButtons");
    auto* grid = new QGridLayout(buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    for (int i = 0; i < 9; ++i) {
        const TargetButton& t = kTargetButtons[i];
        auto* button = new QPushButton(buttons);
        button->setObjectName(t.name);
        SetTranslatedText(button, std::string(t.name) + ".Caption", t.caption);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setMinimumHeight(34);
        const std::string action = t.action;
        const int group = MainWindowRules::kTargetButtonGroups[i];
        QObject::connect(button, &QPushButton::clicked, [this, action, group] {
            TAction* a = AppDataModule ? AppDataModule->Action(action) : nullptr;
            if (!a || !a->Execute()) SelectOutputFormat(group, 0);
        });
        grid->addWidget(button, i / 3, i % 3);
        formatButtons_.push_back(button);
    }
    layout->addWidget(buttons);

    PanelFileType = new QWidget(column);
    PanelFileType->setObjectName("PanelFileType");
    auto* typeRow = new QHBoxLayout(PanelFileType);
    typeRow->setContentsMargins(0, 0, 0, 0);
    auto* typeLabel = new QLabel(PanelFileType);
    SetTranslatedText(typeLabel, "lblFileType", "File Type");
    typeLabel->setObjectName("lblFileType");
    cmbPresetFormat = new QComboBox(PanelFileType);
    cmbPresetFormat->setObjectName("cmbPresetFormat");
    QObject::connect(cmbPresetFormat, qOverload<int>(&QComboBox::currentIndexChanged),
                     [this](int) { cmbPresetFormat_Change(); });
    typeRow->addWidget(typeLabel);
    typeRow->addWidget(cmbPresetFormat, 1);
    PanelFileType->hide();
    layout->addWidget(PanelFileType);

    BuildOptionPanels(column, layout);
    layout->addStretch(1);
    return column;
}

QWidget* TfrmMain::BuildRightColumn(QWidget* parent)
{
    auto* column = new QWidget(parent);
    column->setObjectName("PanelRight");
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto* controls = new QHBoxLayout;
    btnAddFiles = new QPushButton(column);
    SetTranslatedText(btnAddFiles, "btnAddFiles", "Add File(s)...");
    btnAddFiles->setObjectName("btnAddFiles");
    btnAddFiles->setMinimumHeight(30);
    QObject::connect(btnAddFiles, &QPushButton::clicked, [this] { AddFiles(); });
    controls->addWidget(btnAddFiles);
    btnCreateArchive = new QPushButton(column);
    SetTranslatedText(btnCreateArchive, "btnCreateArchive", "Create Archive");
    btnCreateArchive->setObjectName("btnCreateArchive");
    btnCreateArchive->setMinimumHeight(30);
    QObject::connect(btnCreateArchive, &QPushButton::clicked, [this] { btnCreateArchive_OnClick(); });
    controls->addWidget(btnCreateArchive);
    btnSendEmail = new QPushButton(column);
    SetTranslatedText(btnSendEmail, "btnSendEmail", "Create E-mail");
    btnSendEmail->setObjectName("btnSendEmail");
    btnSendEmail->setMinimumHeight(30);
    QObject::connect(btnSendEmail, &QPushButton::clicked, [this] { btnSendEmail_OnClick(); });
    controls->addWidget(btnSendEmail);
    controls->addStretch(1);
    layout->addLayout(controls);

    BuildTabImages();
    tabDocuments = new TYOXTabControl(this, column);
    tabDocuments->SetName("tabDocuments");
    tabDocuments->SetImages(TabImages);
    tabDocuments->SetTabHeight(27);
    tabDocuments->SetMinTabWidth(60);
    tabDocuments->SetMaxTabWidth(250);
    tabDocuments->SetScrollButtonWidth(27);
    tabDocuments->SetScrollButtonHeight(26);
    tabDocuments->SetImageSpacing(6);
    tabDocuments->SetTabsBackgroundTransparent(true);
    if (TspSkinData* skin = DialogLook::Skin()) {
        tabDocuments->SetSkinDataName("YOXTabControl");
        tabDocuments->SetSkinData(skin);
    }
    tabDocuments->Widget()->setFixedHeight(30);
    tabDocuments->OnChange = [this](TComponent*) { tabDocuments_Change(); };
    tabDocuments->OnTabCloseQuery = [this](TYOXTabControl*, int index, bool& accept) {
        tabDocuments_TabCloseQuery(index, accept);
    };
    tabDocuments->OnTabClose = [this](TYOXTabControl*, int index) { tabDocuments_TabClose(index); };
    layout->addWidget(tabDocuments->Widget());

    pnlPreview = new QWidget(column);
    pnlPreview->setObjectName("PanelPreview");
    pnlPreview->setAutoFillBackground(true);
    QPalette palette = pnlPreview->palette();
    palette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    pnlPreview->setPalette(palette);
    auto* previewLayout = new QVBoxLayout(pnlPreview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlPreview, 1);

    auto* convert = new QGridLayout;
    convert->setHorizontalSpacing(8);
    auto* outputLabel = new QLabel(column);
    SetTranslatedText(outputLabel, "Label2", "Output Directory:");
    cmbOutputPath = new QComboBox(column);
    cmbOutputPath->setObjectName("cmbOutputPath");
    cmbOutputPath->setEditable(true);
    cmbOutputPath->setMaxVisibleItems(8);
    btnOutputPath = new QPushButton(column);
    SetTranslatedText(btnOutputPath, "btnOutputPath", "Browse...");
    btnOutputPath->setObjectName("btnOutputPath");
    QObject::connect(btnOutputPath, &QPushButton::clicked, [this] { btnOutputPath_Click(); });
    LabelAppStatus = new QLabel(column);
    LabelAppStatus->setObjectName("LabelAppStatus");
    btnConvert = new QPushButton(QString::fromStdString(MainText("btnStartConvert")), column);
    btnConvert->setObjectName("btnConvert");
    btnConvert->setMinimumSize(150, 44);
    QFont big = btnConvert->font();
    big.setBold(true);
    big.setPointSize(11);
    btnConvert->setFont(big);
    QObject::connect(btnConvert, &QPushButton::clicked, [this] { btnStartConvert_Click(); });
    convert->addWidget(outputLabel, 0, 0);
    convert->addWidget(cmbOutputPath, 0, 1);
    convert->addWidget(btnOutputPath, 0, 2);
    convert->addWidget(LabelAppStatus, 1, 0, 1, 3);
    convert->addWidget(btnConvert, 0, 3, 2, 1);
    convert->setColumnStretch(1, 1);
    layout->addLayout(convert);
    return column;
}

void TfrmMain::SetPreviewFrame(TFrame* frame)
{
    if (!frame || !frame->Widget()) return;
    frame->Widget()->setParent(pnlPreview);
    pnlPreview->layout()->addWidget(frame->Widget());
}

// --- Lifecycle ----------------------------------------------------------------------------------

void TfrmMain::Form_Show()
{
    if (shown_) return;
    shown_ = true;
    // The designed caption with the major and minor version ("2.1"), unless "-nover" asked not.
    const std::string version =
        Application ? QELUTILS::GetVersionInfo(Application->ExeName(), "FileVersion") : std::string();
    if (!NoVersionInTitle && !version.empty()) SetCaption("QEL Vellumport " + version.substr(0, 3));
    FrameAdditional->Init();
    FramePreview->InitViewers(m_FilesCache.Get());
    if (documents_.Count() == 0) FramePreview->ShowState(preview::stNoFiles);
    if (AppDataModule && AppDataModule->ReadShowWelcomePage()) FramePreview->ShowStartPage();
    CreateTempFolder();
    if (m_Converter && !tempFolder_.empty()) {
        vpcom::BString folder(tempFolder_);
        m_Converter->set_TempDirectory(folder.Get());
    }
    const std::string output =
        AppDataModule ? AppDataModule->ReadOutputPath(DocumentsFolder()) : DocumentsFolder();
    SetOutputFolder(output);
    Widget()->resize(1000, 800);
    AddTabButtons();
    if (target_ == 0) {
        TAction* a = AppDataModule ? AppDataModule->Action("actToPDF") : nullptr;
        if (!a || !a->Execute()) SelectOutputFormat(513, 0);
    }
    UpdateStatus();
    TfrmSplash::CloseSplash(true);
}

void TfrmMain::Form_CloseQuery(bool& canClose)
{
    if (!StopJobBeforeClosing()) {
        canClose = false;
        return;
    }
    // Every document is cancelled and the cache let go.
    StopOptionPanels();
    for (int i = 0; i < documents_.Count(); ++i) documents_.Get(i)->SetState({dsCancel});
    if (m_FilesCache) m_FilesCache->RemoveAll();
    canClose = true;
}

void TfrmMain::Form_Close()
{
    if (closed_) return;
    closed_ = true;
    closing_ = true;
    if (TAction* exit = AppDataModule ? AppDataModule->Action("actAppClose") : nullptr) exit->Enabled = false;
    StopOptionPanels();
    if (AppDataModule && AppDataModule->HasState(asConverting) && m_Converter) m_Converter->Stop();
    // The preview lets go of its document and viewers before the documents and components go.
    if (FramePreview) {
        FramePreview->CloseDocument();
        FramePreview->ClosePreview();
    }
    for (auto& preparation : preparations_) preparation->Cancel();
    preparations_.clear();
    if (m_FilesCache) m_FilesCache->RemoveAll();
    documents_.Clear();
    if (AppDataModule && shown_) AppDataModule->WriteOutputPath(OutputFolder());
    RemoveTempFolder();
}

void TfrmMain::CreateTempFolder()
{
    // Private to the user: in the user's temporary folder, with a name nobody can guess, and
    // owner-only rights. Named after this process: the folders of runs that crashed or were
    // killed (laid-out copies of protected documents among them) go at the next start.
    const std::optional<std::string> base = win::TempPath();
    if (!base) return;
    const std::string folder = proc::MakeScratchFolder(*base, kTempFolderPrefix);
    if (!folder.empty()) tempFolder_ = folder + "/";
}

void TfrmMain::RemoveTempFolder()
{
    if (tempFolder_.empty()) return;
    // Only the folder this run made; links inside are removed, never followed.
    proc::RemoveScratchFolder(tempFolder_);
    tempFolder_.clear();
}

bool TfrmMain::TypingText()
{
    QWidget* focus = QApplication::focusWidget();
    return qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus) ||
           qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus);
}

bool TfrmMain::HandleKey(WORD key, TShiftState shift)
{
    using namespace MainWindowRules;
    int code = -1;
    if (key >= '0' && key <= '1') code = key - '0';
    else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 1) code = key - VK_NUMPAD0;
    else if (key == VK_TAB) code = kKeyTab;
    else if (key >= VK_F1 && key <= VK_F1 + 11) code = KeyF(key - VK_F1 + 1);
    const std::string action =
        code < 0 ? std::string()
                 : KeyAction({code, shift.Contains(ssCtrl), shift.Contains(ssShift), shift.Contains(ssAlt)});
    // The shortcuts of the menus' actions, except while the user types: there the keys edit text.
    if (action.empty() && MainMenu && !TypingText() && MainMenu->IsShortCut(key, shift)) return true;
    // Then those of the actions no menu shows (the language change's Ctrl+Shift+F12).
    if (action.empty() && AppDataModule && AppDataModule->ActionList && !TypingText() &&
        AppDataModule->ActionList->IsShortCut(key, shift))
        return true;
    if (action.empty()) {
        // The page keys, page typing and the view switch belong to the preview, but not while
        // the user types into a text box: the keypad's digits there are text, not a page.
        bool handled = false;
        if (FramePreview && !TypingText()) FramePreview->HandleKey(key, handled);
        return handled;
    }
    if (action == "welcome") {
        ppiWelcomePage_Click();
        return true;
    }
    if (TAction* a = AppDataModule ? AppDataModule->Action(action) : nullptr) a->Execute();
    return true;
}

std::string TfrmMain::OutputFolder() const
{
    if (!cmbOutputPath) return {};
    return MainWindowRules::ExpandHome(cmbOutputPath->currentText().trimmed().toStdString(), QDir::homePath().toStdString());
}

void TfrmMain::SetOutputFolder(const std::string& folder)
{
    const QString text = QString::fromStdString(folder);
    const int index = cmbOutputPath->findText(text);
    if (index < 0) cmbOutputPath->insertItem(0, text);
    cmbOutputPath->setCurrentText(text);
}

void TfrmMain::btnOutputPath_Click()
{
    const QString chosen = QFileDialog::getExistingDirectory(Widget(), QString::fromStdString(Tx("sBrowse", "Output Directory")),
                                                             QString::fromStdString(OutputFolder()));
    if (!chosen.isEmpty()) SetOutputFolder(chosen.toStdString());
}
