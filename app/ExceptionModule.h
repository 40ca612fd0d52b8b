// TQELExceptionModule: the fault handler's data module. Start-up creates it first, so that
// faults in the later steps of start-up reach it too.
//
// A fault cannot run ordinary code safely, so the module prepares the whole report road when it
// is created (and again on Arm after a setting changed): the names of the report files in a
// fresh private folder, the parameters file's text, and the command lines of the log writer
// and of the report program `Faultcourier`. The crash pack carries the road out on a fault.
#pragma once

#include "platform/crash/FaultHandler.h"
#include "platform/vcl/DataModule.h"

#include <cstdint>
#include <string>
#include <vector>

enum TReportAttachment : uint8_t { ratLog = 0, ratMiniDump = 1, ratScreenShot = 2 };
enum TAfterReport : uint8_t { arNone = 0, arTerminate = 1, arRestart = 2, arRelaunch = 3 };

// The set of TReportAttachment, element n being bit n.
using TReportAttachments = uint8_t;
constexpr TReportAttachments AttachmentBit(TReportAttachment a) { return static_cast<TReportAttachments>(1u << a); }

// The report files of one fault, all in the report folder (which ends in '/').
struct TReportFileNames {
    std::string MiniDump, LogText, LogXml, ScreenShot, Params;
};
TReportFileNames ReportFileNames(const std::string& folder, const std::string& product, const std::string& version);

class TQELExceptionModule : public TDataModule {
public:
    explicit TQELExceptionModule(TComponent* owner);
    ~TQELExceptionModule() override;

    // Settings, with their defaults.
    std::string MailTo = "support@qelhome.invalid";
    std::string MailSubject = "Bug Report";
    std::string MailBody =
        "Please describe the actions you performed when the error occurred. This information would help us to fix it.";
    std::string ExceptionMessage;
    std::string RestartParams;
    // Empty: Faultcourier next to the main program.
    std::string ReportModule;
    bool GoToSupportPage = false;
    TReportAttachments Attachments = AttachmentBit(ratLog) | AttachmentBit(ratMiniDump) | AttachmentBit(ratScreenShot);
    TAfterReport AfterReport = arTerminate;
    // Folders of this run that must not outlive a fault (deleted by the log writer).
    std::vector<std::string> CleanupFolders;

    // Prepares the report road from the settings and arms the crash pack.
    void Arm();
    // The road prepared by the last Arm.
    const crash::HandOff& HandOff() const { return handOff_; }

    // The attachment list in its fixed order (dump, log text, log XML, screenshot), by the set.
    std::vector<std::string> AttachmentList(const TReportFileNames& names) const;
    // ReportParams.xml as written: no declaration, no whitespace between elements.
    std::string ReportParamsText(const std::vector<std::string>& attachments) const;
    // The argument of the report program: Base64 of the path and its zero byte, on one line.
    static std::string EncodedParamsPath(const std::string& path);

    // Product name and file version from the program's version block.
    std::string ProductName() const { return product_; }
    std::string FileVersion() const { return version_; }

private:
    std::string product_;
    std::string version_;
    crash::HandOff handOff_;
};

extern TQELExceptionModule* QELExceptionModule;
