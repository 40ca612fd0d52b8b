#include "app/data/AppDataModule.h"

#include "app/data/AppLog.h"
#include "app/data/CallerChannel.h"
#include "app/data/DesktopLauncher.h"
#include "app/data/DocumentPrint.h"
#include "app/data/HelpViewer.h"
#include "app/ui/AppSettings.h"
#include "app/ui/LanguageDataModule.h"
#include "app/ui/MessageDlg.h"
#include "Externals/Subprojects/YOXComponents/YOXRichEdit.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/skin/PngImageList.h"
#include "platform/vcl/ActionList.h"
#include "platform/vcl/PrintDialog.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/MessageBox.h"
#include "platform/vcl/SysUtils.h"
#include "platform/registry/Registry.h"
#include "utils/QELRegistry.h"
#include "utils/QELUtilsFiles.h"
#include "utils/QELUtilsStrings.h"

#include <QPainter>
#include <QPrinterInfo>
#include <QRadialGradient>
#include <QString>

TAppDataModule* AppDataModule = nullptr;
bool NoVersionInTitle = false;
bool AllowNetworkDestinations = false;

namespace {
constexpr const char* StartErrorText =
    "Some of the program modules could not be found. The application will be now closed.\n"
    "Please reinstall the program and contact our support team. Create e-mail now?";
constexpr const char* StartErrorMailTemplate = "mailto:QELHOME Support<%1>?Subject=%2 &body=";

// The program's arguments after its own path, as given: Qt's text of them would turn a name that
// is no UTF-8 into another name.
std::vector<std::string> ProgramArguments() { return Application ? Application->Arguments() : std::vector<std::string>{}; }

int SystemPrinterCount() { return static_cast<int>(QPrinterInfo::availablePrinters().size()); }

// A soft round shadow, darkest in the middle, fading out at the edges.
QImage ShadowPicture()
{
    QImage picture(20, 20, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient gradient(QPointF(10, 10), 10);
    gradient.setColorAt(0, QColor(0, 0, 0, 110));
    gradient.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(picture.rect(), gradient);
    return picture;
}
}  // namespace

TAppDataModule::TAppDataModule(TComponent* owner) : TAppDataModule(owner, ProgramArguments()) {}

TAppDataModule::TAppDataModule(TComponent* owner, const std::vector<std::string>& arguments)
    : TDataModule(owner),
      CheckConnection([](const std::string&) { return QELHelp::NetworkReachable(); }),
      OpenHelp([this](const std::string& helpPath, const std::string& topic) {
          helpViewer_->HelpFile = helpPath;
          helpViewer_->Show(topic);
      }),
      OpenWebLink([](const std::string& url) { DesktopLauncher::OpenWithDesktop(url); }),
      OpenMailLink(DesktopLauncher::OpenMailLink),
      ShowInFileManager([](const std::string& path) { DesktopLauncher::ShowInFolder(path); }),
      PrinterCount(SystemPrinterCount)
{
    SetName("AppDataModule");
    AppDataModule = this;

    siLang = new TsiLang(this);
    siLang->SetName("siLang");
    siLang->OnChangeLanguage = [this](TComponent* sender) { siLang_ChangeLanguage(sender); };
    if (LanguageData) siLang->SetLangDispatcher(LanguageData->LangDispatcher);
    printDialog_ = new TPrintDialog(this);
    printDialog_->SetName("siPrintDialog");
    eventTimer_ = new TTimer(this);
    eventTimer_->SetName("EventTimer");
    eventTimer_->SetEnabled(false);
    eventTimer_->SetInterval(10);
    eventTimer_->OnTimer = [this](TComponent* sender) { EventTimer_OnTimer(sender); };
    startupTimer_ = new TTimer(this);
    startupTimer_->SetEnabled(false);
    // The files named on the command line open as soon as the window is on the screen: their
    // preparation is most of the wait before Convert Now!, and the look costs nothing.
    startupTimer_->SetInterval(10);
    startupTimer_->OnTimer = [this](TComponent*) { RunStartupWhenShown(); };
    CreateActions();
    ilShadow = new TspPngImageList(this);
    ilShadow->SetName("ilShadow");
    ilShadow->SetSize(20, 20);
    ilShadow->Add(ShadowPicture());
    CreatePrintJob = [this](TDocumentInfo& document) -> std::unique_ptr<IDocumentPrintJob> {
        auto job = std::make_unique<TDocumentPrint>(printDialog_->Printer());
        job->Attach(mainWindow_ ? mainWindow_->FilesCache() : nullptr, &document);
        return job;
    };

    ParseCommandLine(arguments);
    user_ = std::make_unique<QELRegistry>(HKEY_CURRENT_USER, AppSettings::ProductKey);
    machine_ = std::make_unique<QELRegistry>(HKEY_LOCAL_MACHINE, AppSettings::ProductKey);
    brand_ = std::make_unique<QELRegistry>(HKEY_LOCAL_MACHINE, AppSettings::BrandKey);
    helpPath_ = ReadMachineValue("HelpPath", DefaultHelpPath());
    helpViewer_ = std::make_unique<CHelpViewer>();
    helpViewer_->HelpFile = helpPath_;
    siLang_ChangeLanguage(siLang);
    StartJob(jobStartup);
}

TAppDataModule::~TAppDataModule()
{
    if (AppDataModule == this) AppDataModule = nullptr;
}

void TAppDataModule::ReportStartError()
{
    // The components are found through the registry: a hive that could not be read is why.
    for (const std::string& hive : win::TakeUnreadableHiveReports())
        qCWarning(lcApp, "A registry file cannot be read: %s", hive.c_str());
    const int answer = Application ? Application->MessageBox(StartErrorText, Application->Title(), MB_YESNO | MB_ICONERROR)
                                   : vcl::ShowMessageBox(StartErrorText, "", MB_YESNO | MB_ICONERROR);
    if (answer != IDYES) return;

    const std::string program = Application ? Application->ExeName() : std::string();
    const std::string subject = "QEL Vellumport (" + QELUTILS::GetVersionInfo(program, "FileVersion") + ") run error";
    const std::string link = QELUTILS::FormatString(StartErrorMailTemplate, AppSettings::SupportEmail, subject, "");
    if (OpenMailLink) OpenMailLink(QELUTILS::ConvertToInternetSafe(link));
}

// --- Settings ------------------------------------------------------------------------------

namespace {
// A value of another type than expected reads as missing: the default holds.
template <typename Read>
auto ReadOr(Read read, decltype(read()) fallback) -> decltype(read())
{
    try {
        return read();
    } catch (const Exception&) {
        return fallback;
    }
}
}  // namespace

std::string TAppDataModule::ReadMachineValue(const std::string& name, const std::string& defaultValue) const
{
    QELRegistry& store = machine_->ValueExists(name) ? *machine_ : *brand_;
    return ReadOr([&] { return store.ReadString(name, defaultValue); }, defaultValue);
}

std::string TAppDataModule::ReadOutputPath(const std::string& defaultFolder) const
{
    return ReadOr([&] { return user_->ReadString("OutputPath", defaultFolder); }, defaultFolder);
}

void TAppDataModule::WriteOutputPath(const std::string& folder) { user_->WriteString("OutputPath", folder); }

bool TAppDataModule::ReadShowWelcomePage() const
{
    return ReadOr([&] { return user_->ReadBool("ShowWelcomePage", true); }, true);
}

void TAppDataModule::WriteShowWelcomePage(bool show) { user_->WriteBool("ShowWelcomePage", show); }

int TAppDataModule::ReadHelpType() const
{
    // The help installed with the program has topics; an installation may say otherwise.
    QELRegistry& store = machine_->ValueExists("HelpType") ? *machine_ : *brand_;
    return ReadOr([&] { return store.ReadInteger("HelpType", 1); }, 1);
}

std::string TAppDataModule::DefaultHelpPath()
{
    const std::string program = Application ? Application->ExeName() : std::string();
    return program.empty() ? std::string() : ExtractFilePath(program) + "help";
}

std::string TAppDataModule::ReadAppPath() const
{
    const std::string program = Application ? Application->ExeName() : std::string();
    const std::string fallback = program.empty() ? std::string() : ExtractFilePath(program);
    return ReadOr([&] { return machine_->ReadString("AppPath", fallback); }, fallback);
}

std::string TAppDataModule::ReadPathToLicence() const
{
    return ReadOr([&] { return brand_->ReadString("PathToLicence", ""); }, std::string());
}

// --- Help and web pages ----------------------------------------------------------------------

std::string TAppDataModule::ChooseHelpTopic(const std::string& topic) const
{
    const int helpType = ReadHelpType();
    if (helpType == 0) return "";
    if (helpType == 2 && !(CheckConnection && CheckConnection(AppSettings::OnlineHelpUrl)))
        return AppSettings::NoConnectionTopic;
    return topic.empty() ? AppSettings::ProgramInterfaceTopic : topic;
}

void TAppDataModule::ShowHelpTopic(const std::string& topic)
{
    if (helpPath_.empty() || QELUTILS::FileExists(helpPath_) == 0) {
        // A help key that does nothing looks broken: tell where the help was looked for.
        ShowMessageDlg(QELUTILS::FormatString(Text("errHelpMissing"), helpPath_.empty() ? "help" : helpPath_),
                       mtWarning, mbOK);
        return;
    }
    if (OpenHelp) OpenHelp(helpPath_, ChooseHelpTopic(topic));
}

void TAppDataModule::ShowHelp() { ShowHelpTopic(AppSettings::ProgramInterfaceTopic); }

bool TAppDataModule::OpenWebPage(const std::string& url)
{
    if (!TYOXRichEdit::IsOpenableLink(url) || !OpenWebLink) return false;
    OpenWebLink(url);
    return true;
}

std::string TAppDataModule::LanguageFolder() const
{
    static const char* const folders[] = {"", "", "ru", "de", "fr", "es", "it", "jp"};
    const int language = siLang->ActiveLanguage();
    return language >= 0 && language < 8 ? folders[language] : "";
}

std::string TAppDataModule::LocalizeUrl(const std::string& url) const
{
    const std::string folder = LanguageFolder();
    const std::string marker = AppSettings::SiteMarker;
    const size_t at = url.find(marker);
    if (url.empty() || folder.empty() || at == std::string::npos) return url;
    std::string result = url;
    result.insert(at + marker.size(), folder + "/");
    return result;
}
