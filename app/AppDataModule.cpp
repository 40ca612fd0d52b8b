#include "app/AppDataModule.h"

#include "app/AppSettings.h"
#include "platform/vcl/Application.h"
#include "platform/process/ChildProcess.h"
#include "platform/vcl/MessageBox.h"
#include "utils/QELUtilsFiles.h"
#include "utils/QELUtilsStrings.h"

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
}  // namespace

TAppDataModule::TAppDataModule(TComponent* owner) : TDataModule(owner), OpenMailLink(OpenWithMailProgram)
{
    SetName("AppDataModule");
    AppDataModule = this;
}

TAppDataModule::~TAppDataModule()
{
    if (AppDataModule == this) AppDataModule = nullptr;
}

void TAppDataModule::ReportStartError()
{
    const int answer = Application ? Application->MessageBox(StartErrorText, Application->Title(), MB_YESNO | MB_ICONERROR)
                                   : vcl::ShowMessageBox(StartErrorText, "", MB_YESNO | MB_ICONERROR);
    if (answer != IDYES) return;

    const std::string program = Application ? Application->ExeName() : std::string();
    const std::string subject = "QEL Vellumport (" + QELUTILS::GetVersionInfo(program, "FileVersion") + ") run error";
    const std::string link = QELUTILS::FormatString(StartErrorMailTemplate, AppSettings::SupportEmail, subject, "");
    if (OpenMailLink) OpenMailLink(QELUTILS::ConvertToInternetSafe(link));
}
