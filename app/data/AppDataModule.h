// TAppDataModule: the application data module, the program's switchboard. Start-up creates it
// after the language data module and before the main window; it lives until exit.
//
// - Its actions are what menus, buttons and keys of the main window run (app/AppDataModuleActions,
//   a layer up with the main window: its About command opens a dialog).
// - It reads the command line and file lists and holds the files waiting to be opened
//   (AppDataModuleFiles).
// - It runs the deferred jobs on its event timer, shows the end-of-job report, keeps the
//   application state and relays messages to the main window, the preview and an outside
//   caller (AppDataModuleJobs).
// - It keeps the two settings stores, opens help and the maker's web pages and reports a start
//   that cannot go on (this file's .cpp).
#pragma once

#include "app/data/AppMainWindow.h"
#include "app/data/DocumentPrintJob.h"
#include "platform/vcl/DataModule.h"
#include "platform/win/Messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CHelpViewer;
class QELRegistry;
class TAction;
class TActionList;
class TCallerChannel;
class TDocumentInfo;
class TPrintDialog;
class TsiLang;
class TTimer;
class TspPngImageList;

// Jobs of the event timer (its tag).
constexpr int jobDrop = 1148;
constexpr int jobStartup = 1149;
constexpr int jobAddFiles = 1153;
constexpr int jobDeferredEvent = 1154;
// The deferred event of a finished conversion.
constexpr int32_t evConversionFinished = 1151;

struct TDeferredEvent {
    int32_t Kind = 0;
    int32_t A = 0;
    int32_t B = 0;
    int32_t C = 0;
};

// The target extension of a format code (".pdf"); empty for codes without one.
std::string FormatExtension(int code);
// A byte count as a size text ("1.46 KB", "0 MB", "1000Bytes").
std::string FormatSizeText(int64_t bytes);

class TAppDataModule : public TDataModule {
public:
    // Reads the program's command line.
    explicit TAppDataModule(TComponent* owner);
    // Reads the given arguments (those after the program path) as the command line.
    TAppDataModule(TComponent* owner, const std::vector<std::string>& arguments);
    ~TAppDataModule() override;

    // The main window the module serves; null until it exists.
    void SetMainWindow(IAppMainWindow* window) { mainWindow_ = window; }
    IAppMainWindow* MainWindow() const { return mainWindow_; }

    // The fatal start report: the conversion components could not be created. Asks whether to
    // write to the support team and, on Yes, opens a prepared e-mail.
    void ReportStartError();

    // --- Settings ------------------------------------------------------------------------
    // The user's store; missing values read as their defaults.
    std::string ReadOutputPath(const std::string& defaultFolder) const;
    void WriteOutputPath(const std::string& folder);
    bool ReadShowWelcomePage() const;
    void WriteShowWelcomePage(bool show);
    // The installation's store. HelpPath and HelpType come from the product key when it has
    // them, else from the brand key; PathToLicence only from the brand key.
    int ReadHelpType() const;
    // The program's folder (with '/') unless the installation names another.
    std::string ReadAppPath() const;
    std::string ReadPathToLicence() const;
    // Read once, when the module is created.
    const std::string& HelpPath() const { return helpPath_; }
    // Where the help is when the installation names no other place: the "help" folder beside
    // the program.
    static std::string DefaultHelpPath();

    // --- Help and web pages ----------------------------------------------------------------
    // Help at the program-interface topic.
    void ShowHelp();
    // Help at a topic (empty: the default topic), as the help settings choose; a message says
    // so when the help is missing.
    void ShowHelpTopic(const std::string& topic);
    // The topic help opens for a requested one; "" opens the help at its own start page.
    std::string ChooseHelpTopic(const std::string& topic) const;
    // Opens a web or mail address in the desktop's program; other addresses are refused.
    bool OpenWebPage(const std::string& url);
    // The web-page folder of the active language ("ru", "de", ...; empty for English and the
    // languages without pages of their own).
    std::string LanguageFolder() const;
    // The address with the language folder inserted after the site's domain.
    std::string LocalizeUrl(const std::string& url) const;

    // Whether the online help can be reached (the system's network state by default).
    std::function<bool(const std::string& url)> CheckConnection;
    // Shows the help file at a topic (the desktop's viewer by default).
    std::function<void(const std::string& helpPath, const std::string& topic)> OpenHelp;
    // Opens an address already checked by OpenWebPage (the desktop's opener by default).
    std::function<void(const std::string& url)> OpenWebLink;
    // Opens a "mailto:" link with the desktop's mail program.
    std::function<bool(const std::string& link)> OpenMailLink;
    // Shows a file in the desktop's file manager (its folder opened).
    std::function<void(const std::string& path)> ShowInFileManager;

    // --- Actions ---------------------------------------------------------------------------
    TActionList* ActionList = nullptr;
    // One 20 x 20 picture: the shadow the preview's screenshot overlay casts.
    TspPngImageList* ilShadow = nullptr;
    // An action of the list by name, or null.
    TAction* Action(const std::string& name) const;
    // Executes the target action that fits a document of that input format.
    void SetAvailableFormat(int16_t code);
    // The number of printers (the system's print service by default).
    int CountPrinters() const;
    std::function<int()> PrinterCount;
    // The print thread for a document (null: nothing can print it).
    std::function<std::unique_ptr<IDocumentPrintJob>(TDocumentInfo& document)> CreatePrintJob;
    // The user watermark of the print settings (empty when none applies).
    std::function<std::string()> UserWatermarkXml;
    TPrintDialog* PrintDialog() const { return printDialog_; }
    // The commands of the actions.
    // Shows the About window with the credits and the licence.
    void ShowAbout();
    // Prints the current document.
    void Print();
    // A question to the support team in the mail client.
    void SendSupportMail();
    // The next user-interface language (after the last, the first).
    void NextLanguage();
    // Shows the current document in the file manager.
    void FindTarget();
    // Selects a target that fits the current document when the current one does not.
    void SetFormatForCurrent();

    // --- Command line and file lists ---------------------------------------------------------
    // Reads the command line (app/data/CommandLine) into PendingFiles, CommandLineFormat and the
    // switches; a file list that cannot be read is reported.
    void ParseCommandLine(const std::vector<std::string>& arguments);
    // Keeps the existing entries with a supported extension.
    static bool FilterSupportedFiles(std::vector<std::string>& files);
    // Checks and reduces a list before it is opened; options bit 16 asks the more-than-ten
    // question. False only for an empty list.
    bool ValidateOpenList(std::vector<std::string>& files, int options);
    // Keeps the first entries; whether the list changed.
    static bool TrimList(std::vector<std::string>* files, int limit, int already);
    // Files dropped on the main window: they open on the next turn of the message loop.
    void AcceptDroppedFiles(const std::vector<std::string>& paths);
    void ApplyCommandLineFormat();

    // Files named on the command line that exist but may not be read, or whose names are no UTF-8.
    std::vector<std::string> UnreadableArguments;
    std::optional<std::vector<std::string>> PendingFiles;
    int16_t CommandLineFormat = 0;

    // --- Deferred jobs, report and relays ------------------------------------------------------
    void StartJob(int job);
    void EventTimer_OnTimer(TComponent* sender);
    // The start-up job waits for the main window on a timer of its own, so that a job started
    // meanwhile (a click on an empty window) does not drop the files named on the command line.
    void RunStartupWhenShown();
    TTimer* EventTimer() const { return eventTimer_; }
    void PostDeferredEvent(const TDeferredEvent& event, int interval);
    const TDeferredEvent* HeldDeferredEvent() const { return deferredEvent_.get(); }
    void ShowConversionReport(const TDeferredEvent& event);
    // Tells the user, in the window, that a damaged settings file was put aside and reset.
    void ReportDamagedSettings();

    void IncludeState(int bit);
    void ExcludeState(int bit);
    bool HasState(int bit) const;

    LRESULT SendToMainWindows(TMessage& message);
    void PostToMainWindows(UINT msg, WPARAM wParam, LPARAM lParam);
    void PostRecordToCaller(const TMessage& message);
    void PostToCaller(UINT msg, WPARAM wParam, LPARAM lParam);
    // The caller that asked for progress messages (0: none).
    void SetCallerWindow(uint32_t caller);
    uint32_t CallerWindow() const { return callerWindow_; }

    int32_t LastProgress() const { return lastProgress_; }
    void SetLastProgress(int32_t progress) { lastProgress_ = progress; }

    // A text of at most n characters (cut ones end with "...").
    static std::string ShortenText(const std::string& text, int n);
    // A text of the module in the active language.
    std::string Text(const std::string& key) const;

    TsiLang* siLang = nullptr;
    void siLang_ChangeLanguage(TComponent* sender);

private:
    std::string ReadMachineValue(const std::string& name, const std::string& defaultValue) const;
    void CreateActions();
    void ApplyActionCaptions();
    void OpenFolderOf(const std::string& path);

    std::unique_ptr<QELRegistry> user_;
    std::unique_ptr<QELRegistry> machine_;
    std::unique_ptr<QELRegistry> brand_;
    std::string helpPath_;
    std::unique_ptr<CHelpViewer> helpViewer_;

    IAppMainWindow* mainWindow_ = nullptr;
    TPrintDialog* printDialog_ = nullptr;
    TTimer* eventTimer_ = nullptr;
    TTimer* startupTimer_ = nullptr;
    bool startupPending_ = false;
    std::unique_ptr<TDeferredEvent> deferredEvent_;
    uint8_t appState_ = 0;
    uint32_t callerWindow_ = 0;
    std::unique_ptr<TCallerChannel> caller_;
    int32_t lastProgress_ = 0;
};

extern TAppDataModule* AppDataModule;

// Process-wide flags of the command line.
extern bool NoVersionInTitle;
extern bool AllowNetworkDestinations;
