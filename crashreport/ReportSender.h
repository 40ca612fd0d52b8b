// The report dialog and the sending: asks the user, packs the report files into a ZIP archive in
// the temporary folder, deletes them once the archive is complete, hands the archive to the mail
// composer and opens the support page when asked to.
#pragma once

#include "crashreport/ReportParams.h"

#include <ctime>
#include <functional>
#include <string>
#include <vector>

// The maker's support page.
extern const char* const SupportPageUrl;

// The outside effects of the report, replaceable in tests.
struct ReportServices {
    // The local time now.
    std::function<std::tm()> now;
    std::function<bool(const std::string& recipients, const std::string& subject, const std::string& body,
                       const std::vector<std::string>& files)>
        sendMail;
    std::function<void(const std::string& url)> openUrl;

    // The desktop's composer and opener and the system clock.
    static ReportServices Desktop();
};

// "<folder>BugReport (<product>)  yymmdd-hhnnss.zip".
std::string ReportArchiveName(const std::string& folder, const std::string& product, const std::tm& time);

// Packs the attachments (a PNG only with `hasscreenshot`, missing files skipped) under their
// bare names. True when at least one file was added; `closed` tells whether the archive was
// written completely.
bool PackReportFiles(const ReportParams& params, const std::string& archive, const std::string& password,
                     bool* closed = nullptr);
const std::string& GetAttachment(const ReportParams& params, size_t index);

// Packs, deletes the report files and mails; true when the composer took the mail. When it did
// not, the mail is saved as a file beside the archive, whose path `savedMail` receives.
bool SendBugReport(ReportParams& params, const ReportServices& services, std::string* savedMail = nullptr);

// The dialog and its outcome (the road after the parameters were read).
void ShowReportDialog(ReportParams& params, const ReportServices& services);

// The whole program: reads the parameters named by argv[1], asks, sends. Always 0.
int FaultcourierMain(int argc, char** argv, const ReportServices& services);
