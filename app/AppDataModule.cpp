/*
 * Links the running program to its stored settings, its help and the desktop. The constructor
 * opens three registry stores and reads the help path from them once, while the other settings are
 * read again at each request. A help request passes through ChooseHelpTopic, which weighs the help
 * type and the network state, and then goes to a replaceable callback. Mail and web links leave
 * through callbacks too, so the desktop calls can be swapped.
 */
#include "app/AppDataModule.h"

#include "app/AppSettings.h"
#include "Externals/Subprojects/YOXComponents/YOXRichEdit.h"
#include "platform/process/ChildProcess.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/MessageBox.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Registry.h"
#include "utils/QELRegistry.h"
#include "utils/QELUtilsFiles.h"
#include "utils/QELUtilsStrings.h"

#include <QNetworkInformation>
#include <QString>
#include <QStringList>

TAppDataModule* AppDataModule = nullptr;

namespace {
constexpr const char* StartErrorText =
    "Some of the program modules could not be found. The application will be now closed.\n"
    "Please reinstall the program and contact our support team. Create e-mail now?";
constexpr const char* StartErrorMailTemplate = "mailto:QELHOME Support<%1>?Subject=%2 &body=";

bool OpenWithMailProgram(const std::string& link)
{
    return proc::StartDetached({"xdg-email", link}, nullptr);
}

// The system's view of the network: online help needs a connection to the internet. Without
// a network backend the answer is "reachable", so help is not withheld on a guess.
bool NetworkReachable(const std::string&)
{
    // The backend has to be loaded first, since instance() is null until then.
    if (!QNetworkInformation::loadDefaultBackend() || !QNetworkInformation::instance()) return true;
    const auto reach = QNetworkInformation::instance()->reachability();
    // Local and Site count as unreachable, like Disconnected.
    return reach == QNetworkInformation::Reachability::Online || reach == QNetworkInformation::Reachability::Unknown;
}

// Help topics are paths inside the help folder ("::/folder/page.htm"); the help opens at its
// start page without one.
void OpenHelpWithDesktop(const std::string& helpPath, const std::string& topic)
{
    // rfind with position 0 tests just the start: "::/folder/page.htm" becomes "folder/page.htm",
    // and a topic without the mark is used as it stands.
    std::string page = topic.rfind("::/", 0) == 0 ? topic.substr(3) : topic;
    if (QELUTILS::DirectoryExists(helpPath)) {
        const std::string folder = IncludeTrailingPathDelimiter(helpPath);
        page = folder + (page.empty() ? "index.htm" : page);
        // A topic never leads out of the help folder.
        if (page.find("/../") != std::string::npos) return;
    } else {
        // A help path that is not a folder is opened itself, and the topic is dropped.
        page = helpPath;
    }
    TYOXRichEdit::OpenWithDesktop(page);
}
}  // namespace

TAppDataModule::TAppDataModule(TComponent* owner)
    : TDataModule(owner),
      OpenMailLink(OpenWithMailProgram),
      CheckConnection(NetworkReachable),
      OpenHelp(OpenHelpWithDesktop),
      OpenWebLink(TYOXRichEdit::OpenWithDesktop),
      user_(std::make_unique<QELRegistry>(HKEY_CURRENT_USER, AppSettings::ProductKey)),
      machine_(std::make_unique<QELRegistry>(HKEY_LOCAL_MACHINE, AppSettings::ProductKey)),
      brand_(std::make_unique<QELRegistry>(HKEY_LOCAL_MACHINE, AppSettings::BrandKey))
{
    SetName("AppDataModule");
    AppDataModule = this;
    // Needs machine_ and brand_, which the initialiser list has filled by now.
    helpPath_ = ReadMachineValue("HelpPath", "");
}

TAppDataModule::~TAppDataModule()
{
    // A module created later may have taken over the global, so it is cleared just while it still
    // points here.
    if (AppDataModule == this) AppDataModule = nullptr;
}

void TAppDataModule::ReportStartError()
{
    // Works without Application too; the box then has an empty title.
    const int answer = Application ? Application->MessageBox(StartErrorText, Application->Title(), MB_YESNO | MB_ICONERROR)
                                   : vcl::ShowMessageBox(StartErrorText, "", MB_YESNO | MB_ICONERROR);
    if (answer != IDYES) return;

    const std::string program = Application ? Application->ExeName() : std::string();
    const std::string subject = "QEL Vellumport (" + QELUTILS::GetVersionInfo(program, "FileVersion") + ") run error";
    const std::string link = QELUTILS::FormatString(StartErrorMailTemplate, AppSettings::SupportEmail, subject, "");
    // Calling an empty std::function throws, so an unset callback means that no mail is opened.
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
    // The choice rests on whether the product key has the name, not on whether its value can be
    // read. A product value of the wrong type therefore gives the default, even when the brand key
    // holds a readable one.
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
    // With HelpType in neither key the result is 0, for which ChooseHelpTopic returns the empty
    // topic.
    QELRegistry& store = machine_->ValueExists("HelpType") ? *machine_ : *brand_;
    return ReadOr([&] { return store.ReadInteger("HelpType", 0); }, 0);
}

std::string TAppDataModule::ReadAppPath() const
{
    // Without Application the program name is empty, and the fallback is then an empty string, not
    // a folder.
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
    // Type 2 needs a connection, and an unset CheckConnection counts as none. Other types, such as
    // 1, skip this test and go on to the requested topic.
    if (helpType == 2 && !(CheckConnection && CheckConnection(AppSettings::OnlineHelpUrl)))
        return AppSettings::NoConnectionTopic;
    return topic.empty() ? AppSettings::ProgramInterfaceTopic : topic;
}

void TAppDataModule::ShowHelpTopic(const std::string& topic)
{
    if (helpPath_.empty() || QELUTILS::FileExists(helpPath_) == 0) return;
    if (OpenHelp) OpenHelp(helpPath_, ChooseHelpTopic(topic));
}

void TAppDataModule::ShowHelp() { ShowHelpTopic(AppSettings::ProgramInterfaceTopic); }

bool TAppDataModule::OpenWebPage(const std::string& url)
{
    // An unset opener refuses just as a wrong address does. True means that the address was handed
    // over; the opener returns nothing, so its outcome is not known here.
    if (!TYOXRichEdit::IsOpenableLink(url) || !OpenWebLink) return false;
    OpenWebLink(url);
    return true;
}
