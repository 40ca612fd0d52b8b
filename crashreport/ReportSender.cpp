#include "crashreport/ReportSender.h"

#include "app/ui/LanguageDataModule.h"
#include "app/ui/MessageDlg.h"
#include "platform/lang/LanguageDispatcher.h"
#include "platform/vcl/SysUtils.h"
#include "platform/crash/MailFile.h"
#include "platform/crash/SendMail.h"
#include "platform/zip/ZipWriter.h"
#include "platform/vcl/Exception.h"
#include "utils/QELUtilsFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

const char* const SupportPageUrl = "https://support.qelhome.invalid/";

namespace {

// The program's own texts in the language of its language file.
std::string Text(const std::string& key, const std::string& english)
{
    return LanguageData && LanguageData->LangDispatcher
               ? LanguageData->LangDispatcher->GetTextOrDefault("Faultcourier", key, english)
               : english;
}

// The text with its "%1" replaced by a path (which may hold "%" signs of its own).
std::string WithPath(std::string text, const std::string& path)
{
    const size_t at = text.find("%1");
    return at == std::string::npos ? text + " " + path : text.replace(at, 2, path);
}

// Deletes a report file only when it is a plain file right inside the report folder.
void DeleteReportFile(const std::string& file, const std::string& reportFolder)
{
    struct stat st {};
    if (reportFolder.empty() || ExtractFilePath(file) != reportFolder || BareFileName(file).empty() ||
        ::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    ::unlink(file.c_str());
}

}  // namespace

ReportServices ReportServices::Desktop()
{
    ReportServices s;
    s.now = [] {
        const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        std::tm local {};
        localtime_r(&t, &local);
        return local;
    };
    s.sendMail = crash::SendEmail;
    s.openUrl = [](const std::string& url) { crash::OpenUrl(url); };
    return s;
}

std::string ReportArchiveName(const std::string& folder, const std::string& product, const std::tm& time)
{
    char stamp[32];
    std::strftime(stamp, sizeof stamp, " %y%m%d-%H%M%S", &time);
    return folder + "BugReport (" + product + ") " + stamp + ".zip";
}

const std::string& GetAttachment(const ReportParams& params, size_t index) { return params.attachments.at(index); }

bool PackReportFiles(const ReportParams& params, const std::string& archive, const std::string& password, bool* closed)
{
    if (closed) *closed = false;
    if (params.attachments.empty()) return false;
    // The report is never enciphered: the password is accepted and not used.
    (void)password;
    std::vector<zipfile::ZipEntry> entries;
    for (const std::string& file : params.attachments) {
        if (file.find(".png") != std::string::npos && !params.hasscreenshot) continue;
        if (QELUTILS::FileExists(file) == 0) continue;
        entries.push_back({file, BareFileName(file)});
    }
    // A report file is private: the archive is readable by its owner only.
    zipfile::ZipOptions options;
    options.mode = 0600;
    const zipfile::ZipResult result = zipfile::WriteZipArchive(archive, entries, options);
    if (closed) *closed = result.complete;
    return result.added > 0;
}

bool SendBugReport(ReportParams& params, const ReportServices& services, std::string* savedMail)
{
    const std::tm now = services.now();
    std::vector<std::string> files;
    bool archiveComplete = true;
    if (!params.attachments.empty() && !params.reportFolder.empty()) {
        // In the report's own folder, which the shared temporary folder holds under a name nobody
        // can guess: the archive outlives this program, for the mail composer or the user.
        const std::string archive = ReportArchiveName(params.reportFolder, params.productname, now);
        if (PackReportFiles(params, archive, "", &archiveComplete) && archiveComplete) files.push_back(archive);
    }
    if (archiveComplete) {
        for (const std::string& file : params.attachments) DeleteReportFile(file, params.reportFolder);
        // The folder the fault handler made for this report, once it is empty (it keeps the
        // archive).
        if (!params.reportFolder.empty()) ::rmdir(params.reportFolder.c_str());
    } else {
        ShowMessageDlg(WithPath(Text("errPackReport", "Couldn't pack the bug report. Its files were kept in %1"),
                                params.reportFolder),
                       mtError, mbOK);
    }
    if (services.sendMail(params.mailto, params.mailsubject, params.mailbody, files)) return true;
    // Without a mail client the archive still reaches the maker: as a mail file to send by hand.
    if (!files.empty()) {
        const std::string mail = files[0].substr(0, files[0].size() - 4) + ".eml";
        if (crash::WriteMailFile(mail, params.mailto, params.mailsubject, params.mailbody, files) && savedMail)
            *savedMail = mail;
    }
    return false;
}

void ShowReportDialog(ReportParams& params, const ReportServices& services)
{
    tagTQELMsgDlgParams dialog;
    dialog.ExtraButtons = {Text("btnSendReport", "Send Report"), Text("btnClose", "Close")};
    if (params.hasscreenshot) {
        dialog.ShowCheckBox = true;
        dialog.CheckBoxText = Text("chbAttachScreenshot", "Attach screenshot to bug report");
        dialog.CheckBoxChecked = true;
    }
    // The program's own words, when the failed program gave none of its own, in the user's language.
    const std::string builtIn = ReportParams().exceptionmessage;
    const std::string message =
        params.exceptionmessage == builtIn ? Text("sExceptionMessage", builtIn) : params.exceptionmessage;
    const int result = ShowMessageDlgEx(message, mtError, 0, &dialog);
    params.hasscreenshot = dialog.CheckBoxChecked;
    std::string savedMail;
    if (result == mrDlgExtra && !SendBugReport(params, services, &savedMail)) {
        std::string text = Text("errSendReport", "Couldn't send bug report");
        if (!savedMail.empty())
            text += "\n\n" + WithPath(Text("sReportSaved", "The report was saved as %1 to be sent by hand."), savedMail);
        ShowMessageDlg(text, mtError, mbOK);
    }
    if (params.gotosupportpage) services.openUrl(SupportPageUrl);
}
