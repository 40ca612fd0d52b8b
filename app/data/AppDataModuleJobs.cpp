// TAppDataModule: deferred jobs of the event timer, the end-of-job report, the application
// state, the relays to the main window and to an outside caller, and the shared texts.
#include "app/data/AppDataModule.h"

#include "app/data/CallerChannel.h"
#include "app/model/AppMessages.h"
#include "app/ui/AppSettings.h"
#include "app/ui/MessageDlg.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/ActionList.h"
#include "platform/vcl/Timer.h"
#include "utils/QELUtilsStrings.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <map>

namespace {
// The module's texts with their English wording.
const std::map<std::string, std::string>& EnglishTexts()
{
    static const std::map<std::string, std::string> texts = {
        {"errPrint2", "Can not print document %1. Document is parsing."},
        {"errPrint3", "The document does not allow printing."},
        {"errPrint4", "No printer is installed."},
        {"errHelpMissing", "The help cannot be shown: %1 is missing. Please reinstall the program."},
        {"errPrint5", "Document %1 could not be printed (pages printed: %2 of %3)."},
        {"sConvertFinish", "Convertion complete succesfully!"},
        {"sConvertSkip", "The conversion was stopped."},
        {"sExtractFinish", "The images were extracted."},
        {"sExtractNotDone", "Images not extracted:"},
        {"sStopConverted", "Converted before the stop:"},
        {"sStopNoneConverted", "No document was converted before the stop."},
        {"sNotConverted", "Not converted:"},
        {"sConvertFailed1", "No document could be converted."},
        {"sConvertFailed2", "Some documents could not be converted."},
        {"warnSettingsReset", "The saved settings could not be read and were reset to their defaults:"},
        {"sConvertCount", "Documents converted: %1 of %2. Not converted:"},
        {"warnOpenNotExist1", "Some file names are invalid."},
        {"warnOpenNotExist2", "Invalid file(s) path or file name(s)"},
        {"warnOpenFormat1", "Some file formats are not supported."},
        {"warnOpenFormat2", "File format(s) are not supported."},
        {"warnOpenMix", "The names of these files are invalid or the file formats are not supported."},
        {"warnOpenUnreadable", "You have no permission to read these files:"},
        {"warnOpenNameNotText", "These file names are not valid text (UTF-8); rename the files to open them:"},
        {"warnOpenAll", "File(s) cannot be opened."},
        {"warnOpenSome", "A part of files cannot be opened."},
        {"warnNoFiles", "No files"},
        {"warnFileListUnreadable", "The file list \"%1\" cannot be read: %2 (line %3)."},
        {"warnPrintOutOfArea", "Print out of Area. Fit to area?"},
        {"sGB", "GB"},
        {"sMB", "MB"},
        {"sKB", "KB"},
        {"sBytes", "Bytes"},
        {"warnOpenLimitRecom",
         "To quickly access your files, we recommend you to open only %1 files simultaneously. Minimize the "
         "number of files?"},
    };
    return texts;
}

// The class library's number format with `mandatory` and `optional` decimals.
std::string FormatDecimals(double value, int mandatory, int optional)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', mandatory + optional);
    const QString point = locale.decimalPoint();
    int strip = 0;
    while (strip < optional && text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
        ++strip;
    }
    if (text.endsWith(point)) text.chop(point.size());
    return text.toStdString();
}
}  // namespace

std::string TAppDataModule::Text(const std::string& key) const
{
    const auto it = EnglishTexts().find(key);
    return siLang->GetTextOrDefault(key, it == EnglishTexts().end() ? std::string() : it->second);
}

void TAppDataModule::siLang_ChangeLanguage(TComponent*)
{
    // The texts are read from the translation component when used, so they follow every
    // change; the action captions are set here.
    ApplyActionCaptions();
}

// --- Jobs ---------------------------------------------------------------------------------------

void TAppDataModule::StartJob(int job)
{
    eventTimer_->SetTag(job);
    eventTimer_->SetEnabled(true);
}

void TAppDataModule::EventTimer_OnTimer(TComponent*)
{
    eventTimer_->SetEnabled(false);
    const int job = static_cast<int>(eventTimer_->Tag());
    switch (job) {
    case jobDrop:
        if (PendingFiles) {
            std::vector<std::string> files = std::move(*PendingFiles);
            PendingFiles.reset();
            FilterSupportedFiles(files);
            if (mainWindow_) mainWindow_->AddFilesToList(files, true);
        }
        break;
    case jobDeferredEvent:
        if (!deferredEvent_) return;
        if (mainWindow_ && mainWindow_->AskingToClose()) {
            // Not over the question whether to close: it waits for the answer (Yes closes
            // without it, No lets it come), asking again after the same interval.
            eventTimer_->SetEnabled(true);
            return;
        }
        if (deferredEvent_->Kind == evConversionFinished) ShowConversionReport(*deferredEvent_);
        break;
    case jobStartup:
        startupPending_ = true;
        RunStartupWhenShown();
        break;
    case jobAddFiles:
        if (TAction* action = Action("actAddFiles")) action->Execute();
        break;
    default:
        break;
    }
    eventTimer_->SetInterval(10);
}

void TAppDataModule::RunStartupWhenShown()
{
    if (!startupPending_) return;
    if (!mainWindow_ || !mainWindow_->IsWindowVisible()) {
        startupTimer_->SetEnabled(true);  // polled until the main window shows
        return;
    }
    startupTimer_->SetEnabled(false);
    startupPending_ = false;
    ReportDamagedSettings();
    // The files named on the command line that cannot be read go along, to be named in the
    // open list's message.
    std::vector<std::string> files = PendingFiles ? std::move(*PendingFiles) : std::vector<std::string>{};
    PendingFiles.reset();
    files.insert(files.end(), UnreadableArguments.begin(), UnreadableArguments.end());
    UnreadableArguments.clear();
    if (!files.empty()) mainWindow_->AddFilesToList(files, true);
    ApplyCommandLineFormat();
}

void TAppDataModule::ReportDamagedSettings()
{
    const std::vector<std::string> reports = win::TakeDamagedHiveReports();
    if (reports.empty()) return;
    std::string text = Text("warnSettingsReset");
    for (const std::string& report : reports) text += "\n" + report;
    ShowMessageDlg(text, mtWarning, mbOK);
}

void TAppDataModule::PostDeferredEvent(const TDeferredEvent& event, int interval)
{
    deferredEvent_ = std::make_unique<TDeferredEvent>(event);
    eventTimer_->SetEnabled(false);
    eventTimer_->SetInterval(interval);
    StartJob(jobDeferredEvent);
}

void TAppDataModule::ShowConversionReport(const TDeferredEvent& event)
{
    if (!mainWindow_ || mainWindow_->IsClosing()) return;
    std::string message;
    std::string folder;
    if (HasState(asExtracting)) {
        ExcludeState(asExtracting);
        folder = mainWindow_->JobFolder(pcExtractionFolder);
        message = Text("sExtractFinish");
        // The documents whose images were not extracted, with why.
        if (event.B != 0) {
            const std::string names = mainWindow_->NotConvertedText();
            if (!names.empty()) message += "\n\n" + Text("sExtractNotDone") + "\n" + names;
        }
    } else {
        // C: the documents the job left out at its start (they could not be read, say).
        const int32_t total = event.A;
        const int32_t failed = event.B;
        const int32_t leftOut = event.C;
        if (HasState(asStopped)) {
            message = Text("sConvertSkip");
            folder = mainWindow_->JobFolder(pcOutputFolder);
            // What the job converted before the stop, and what it did not.
            const std::string converted = mainWindow_->ConvertedText();
            message += "\n\n" + (converted.empty() ? Text("sStopNoneConverted") : Text("sStopConverted") + "\n" + converted);
            const std::string names = mainWindow_->NotConvertedText();
            if (!names.empty()) message += "\n\n" + Text("sNotConverted") + "\n" + names;
        } else if (failed == total) {
            message = Text("sConvertFailed1");
        } else {
            folder = mainWindow_->JobFolder(pcOutputFolder);
            message = Text(failed != 0 || leftOut != 0 ? "sConvertFailed2" : "sConvertFinish");
        }
        // Short of success, the report says how many were converted and names the others.
        if (!HasState(asStopped) && (failed != 0 || leftOut != 0)) {
            message += "\n\n" + QELUTILS::FormatString(Text("sConvertCount"), std::to_string(total - failed),
                                                       std::to_string(total + leftOut));
            const std::string names = mainWindow_->NotConvertedText();
            if (!names.empty()) message += "\n" + names;
        }
    }
    ExcludeState(asCompleted);
    ExcludeState(asStopped);
    mainWindow_->ResetAfterJob();

    tagTQELMsgDlgParams params;
    if (!folder.empty()) {
        if (ShowMessageDlgEx(message, mtInformation, mbCancel | mbOpenFolder, &params) == mrDlgOpenFolder)
            OpenFolderOf(folder);
    } else {
        params.ExtraButtons = {mainWindow_->MainText("btnHelp")};
        if (ShowMessageDlgEx(message, mtWarning, mbOK, &params) == mrDlgExtra)
            ShowHelpTopic(AppSettings::ConversionTableTopic);
    }
}

void TAppDataModule::OpenFolderOf(const std::string& path)
{
    if (ShowInFileManager) ShowInFileManager(path);
}

// --- State --------------------------------------------------------------------------------------

void TAppDataModule::IncludeState(int bit)
{
    if (bit >= 0 && bit < 8) appState_ |= static_cast<uint8_t>(1u << bit);
}

void TAppDataModule::ExcludeState(int bit)
{
    if (bit >= 0 && bit < 8) appState_ &= static_cast<uint8_t>(~(1u << bit));
}

bool TAppDataModule::HasState(int bit) const { return bit >= 0 && bit < 8 && (appState_ & (1u << bit)) != 0; }

// --- Relays -------------------------------------------------------------------------------------

LRESULT TAppDataModule::SendToMainWindows(TMessage& message)
{
    if (!mainWindow_) return 0;
    SendMessage(mainWindow_->Handle(), message.Msg, message.WParam, message.LParam);
    message.Result = SendMessage(mainWindow_->PreviewHandle(), message.Msg, message.WParam, message.LParam);
    return message.Result;
}

void TAppDataModule::PostToMainWindows(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!mainWindow_) return;
    PostMessage(mainWindow_->Handle(), msg, wParam, lParam);
    PostMessage(mainWindow_->PreviewHandle(), msg, wParam, lParam);
}

void TAppDataModule::PostRecordToCaller(const TMessage& message)
{
    PostToCaller(message.Msg, message.WParam, message.LParam);
}

void TAppDataModule::PostToCaller(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (callerWindow_ == 0) return;
    if (!caller_) caller_ = std::make_unique<TCallerChannel>(callerWindow_);
    caller_->Post(msg, wParam, lParam);
}

void TAppDataModule::SetCallerWindow(uint32_t caller)
{
    if (caller == callerWindow_) return;
    callerWindow_ = caller;
    caller_.reset();
}

// --- Formatting ---------------------------------------------------------------------------------

std::string TAppDataModule::ShortenText(const std::string& text, int n)
{
    const std::u32string characters = QString::fromStdString(text).toStdU32String();
    if (static_cast<int>(characters.size()) <= n) return text;
    const std::u32string kept = characters.substr(0, n > 3 ? n - 3 : 0);
    return QString::fromStdU32String(kept).toStdString() + "...";
}

std::string FormatExtension(int code)
{
    static const std::map<int, const char*> extensions = {
        {65, ".docx"}, {66, ".doc"},  {67, ".odt"},   {68, ".rtf"},   {69, ".txt"},  {70, ".html"}, {71, ".mht"},
        {72, ".epub"}, {73, ".fb2"},  {74, ".mobi"},  {129, ".pptx"}, {130, ".ppt"}, {257, ".xlsx"}, {258, ".xls"},
        {513, ".pdf"}, {1024, ".jpg"}, {1025, ".jpg"}, {1026, ".tiff"}, {1028, ".gif"}, {1029, ".png"},
    };
    const auto it = extensions.find(code);
    return it == extensions.end() ? std::string() : it->second;
}

std::string FormatSizeText(int64_t bytes)
{
    // The units in the active language.
    auto unit = [](const char* key) {
        return AppDataModule ? AppDataModule->Text(key) : EnglishTexts().at(key);
    };
    // Decimal thresholds, binary divisors.
    if (bytes > 1000000000) return FormatDecimals(static_cast<double>(bytes) / (1 << 30), 1, 1) + " " + unit("sGB");
    if (bytes > 1000000) return FormatDecimals(static_cast<double>(bytes) / (1 << 20), 0, 2) + " " + unit("sMB");
    if (bytes > 1000) return FormatDecimals(static_cast<double>(bytes) / (1 << 10), 0, 2) + " " + unit("sKB");
    if (bytes == 0) return "0 " + unit("sMB");
    return std::to_string(bytes) + unit("sBytes");
}
