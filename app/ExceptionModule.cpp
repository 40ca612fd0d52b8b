#include "app/ExceptionModule.h"

#include "platform/vcl/SysUtils.h"
#include "platform/crash/Base64.h"
#include "platform/win/TempFolder.h"
#include "platform/win/VersionInfo.h"
#include "platform/xml/XmlEscape.h"
#include "utils/QELUtilsFiles.h"

#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include <unistd.h>

TQELExceptionModule* QELExceptionModule = nullptr;

namespace {

QtMessageHandler previousMessageHandler = nullptr;

// Qt's fatal messages end in abort; the text goes into the report first.
void RecordFatalMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) crash::SetFaultMessage(message.toLocal8Bit().constData());
    if (previousMessageHandler) previousMessageHandler(type, context, message);
}

std::string Element(const char* name, const std::string& value)
{
    return std::string("<") + name + " value=\"" + vpxml::EscapeText(value) + "\"/>";
}

// The program's own command line, for a restart.
std::vector<std::string> OwnCommandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> argv;
    size_t start = 0;
    while (start < all.size()) {
        const size_t end = all.find('\0', start);
        argv.push_back(all.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return argv;
}

std::string RandomSuffix()
{
    std::random_device device;
    std::ostringstream out;
    out << std::hex << device() << device();
    return out.str();
}

}  // namespace

TReportFileNames ReportFileNames(const std::string& folder, const std::string& product, const std::string& version)
{
    const std::string base = folder + "BugReport (" + product + " " + version + ")";
    return {base + " Dump.dmp", base + " Log.elf", base + " Log.xml", base + " ScreenShot.png",
            folder + "ReportParams.xml"};
}

TQELExceptionModule::TQELExceptionModule(TComponent* owner) : TDataModule(owner)
{
    SetName("QELExceptionModule");
    QELExceptionModule = this;
    const std::string program = win::ProgramPath();
    product_ = QELUTILS::GetVersionInfo(program, "ProductName");
    version_ = QELUTILS::GetVersionInfo(program, "FileVersion");
    previousMessageHandler = qInstallMessageHandler(RecordFatalMessage);
    Arm();
}

TQELExceptionModule::~TQELExceptionModule()
{
    crash::Disarm();
    qInstallMessageHandler(previousMessageHandler);
    previousMessageHandler = nullptr;
    if (QELExceptionModule == this) QELExceptionModule = nullptr;
}

std::vector<std::string> TQELExceptionModule::AttachmentList(const TReportFileNames& names) const
{
    std::vector<std::string> list;
    if (Attachments & AttachmentBit(ratMiniDump)) list.push_back(names.MiniDump);
    if (Attachments & AttachmentBit(ratLog)) {
        list.push_back(names.LogText);
        list.push_back(names.LogXml);
    }
    if (Attachments & AttachmentBit(ratScreenShot)) list.push_back(names.ScreenShot);
    return list;
}

std::string TQELExceptionModule::ReportParamsText(const std::vector<std::string>& attachments) const
{
    using crash::EncodeBase64Text;
    const std::string pv = product_ + " " + version_;
    std::string text = "<params>";
    text += Element("mailto", EncodeBase64Text(MailTo));
    text += Element("mailsubject", EncodeBase64Text(MailSubject + " (" + pv + ")"));
    text += Element("mailbody", EncodeBase64Text(MailBody));
    text += Element("exceptionmessage", EncodeBase64Text(ExceptionMessage));
    text += Element("productname", EncodeBase64Text(pv));
    text += Element("gotosupportpage", GoToSupportPage ? "1" : "0");
    // No window handle exists before the fault is reported; the process id names the program.
    text += Element("handle", std::to_string(::getpid()));
    text += "<mailattachmets>";
    for (const std::string& file : attachments) text += Element("file", file);
    text += "</mailattachmets></params>";
    return text;
}

std::string TQELExceptionModule::EncodedParamsPath(const std::string& path)
{
    if (path.empty()) return {};
    return crash::EncodeBase64Text(path, crash::kBase64NoCrLf);
}

void TQELExceptionModule::Arm()
{
    const std::string program = win::ProgramPath();
    const std::string programFolder = ExtractFilePath(program);
    crash::HandOff h;
    // A fresh folder of its own per run: created only at the fault, owner-only, under a name
    // nobody can guess. It lies beside the runs' folders, not in this run's: the report program
    // reads it, and the user may send the report, after this run has ended.
    const std::string temp = win::SystemTempFolder().value_or("");
    if (!temp.empty())
        h.reportFolder = temp + "BugReport-" + std::to_string(::getpid()) + "-" + RandomSuffix() + "/";
    const TReportFileNames names = ReportFileNames(h.reportFolder, product_, version_);
    const std::vector<std::string> attachments = AttachmentList(names);
    h.product = product_ + " " + version_;
    if (Attachments & AttachmentBit(ratMiniDump)) h.dumpFile = names.MiniDump;
    if (Attachments & AttachmentBit(ratLog)) {
        h.logTextFile = names.LogText;
        h.logXmlFile = names.LogXml;
    }
    // Taken by the writer from the display while the program's windows are still shown; without
    // a display the name is listed and the file stays missing.
    if (Attachments & AttachmentBit(ratScreenShot)) h.screenshotFile = names.ScreenShot;
    // The logs and the picture are made by the writer from the dump; without a dump asked for,
    // it is written all the same, but not listed.
    if (h.dumpFile.empty() && (!h.logTextFile.empty() || !h.screenshotFile.empty()))
        h.dumpFile = h.reportFolder + "fault.dump";
    h.paramsFile = names.Params;
    h.paramsText = ReportParamsText(attachments);
    h.writerProgram = programFolder + "vp-crashwriter";
    h.cleanupFolders = CleanupFolders;
    const std::string report = ReportModule.empty() ? programFolder + "Faultcourier" : ReportModule;
    if (!h.reportFolder.empty()) h.reportCommand = {report, EncodedParamsPath(names.Params)};
    h.reportFailure = "Couldn't generate bug report. We are sorry for the inconvenience.";
    h.reportStartFailure = "Couldn't find bug report module. We are sorry for the inconvenience.";
    switch (AfterReport) {
    case arRestart:
        h.after = crash::AfterFault::Restart;
        h.restartCommand = OwnCommandLine();
        if (!h.restartCommand.empty()) h.restartCommand[0] = program;
        break;
    case arRelaunch: {
        h.after = crash::AfterFault::Restart;
        h.restartCommand = {program};
        std::istringstream words(RestartParams);
        for (std::string word; words >> word;) h.restartCommand.push_back(word);
        break;
    }
    default:
        // A fault cannot be returned to, so "nothing" ends the program like "terminate".
        h.after = crash::AfterFault::Terminate;
        break;
    }
    handOff_ = h;
    // Test runs switch the report off: a crashing test must end, not wait for a report dialog.
    const char* reportSwitch = std::getenv("VELLUMPORT_FAULT_REPORT");
    if (reportSwitch && std::string(reportSwitch) == "off") {
        crash::Disarm();
        return;
    }
    crash::Install(handOff_);
}
