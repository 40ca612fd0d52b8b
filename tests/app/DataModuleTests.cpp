// The application data module: its actions, the command line and file lists, the checks of a
// list before it opens, the deferred jobs and the end-of-job report, printing and the helpers.
#include "app/data/AppDataModule.h"
#include "app/ui/AppSettings.h"

#include "DataModuleTestSupport.h"
#include "FakeOfficeFile.h"
#include "ScriptedDialogs.h"
#include "app/model/AppMessages.h"
#include "platform/lang/LanguageDispatcher.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/skin/PngImageList.h"
#include "platform/skin/SkinButton.h"
#include "platform/vcl/ActionList.h"
#include "platform/vcl/PrintDialog.h"
#include "platform/vcl/Timer.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using datamoduletest::RecordingMainWindow;
using datamoduletest::RecordMessages;
using datamoduletest::Shown;
using datamoduletest::ScratchFolder;
using datamoduletest::UnreadableFile;

namespace {
std::unique_ptr<TAppDataModule> MakeModule(RecordingMainWindow& window, const std::vector<std::string>& arguments = {})
{
    auto module = std::make_unique<TAppDataModule>(nullptr, arguments);
    module->SetMainWindow(&window);
    return module;
}
}  // namespace

// --- Actions ----------------------------------------------------------------------------------

TEST(DataModuleActions, TableGivesCaptionsShortcutsAndCommands)
{
    struct Row {
        const char* name;
        const char* caption;
        const char* shortCut;
        const char* category;
        bool visible;
        const char* runs;  // the main window's call, "" for none
    };
    const Row rows[] = {
        {"actToPDF", "To PDF", "", "Formats", true, "SelectOutputFormat 513 0"},
        {"actToDOC", "To DOC", "", "Formats", true, "SelectOutputFormat 66 0"},
        {"actToHTML", "To HTML", "", "Formats", true, "SelectOutputFormat 70 0"},
        {"actToODT", "To ODT", "", "Formats", true, "SelectOutputFormat 67 0"},
        {"actToXLS", "To XLS", "", "Formats", true, ""},
        {"actToRTF", "To RTF", "", "Formats", true, "SelectOutputFormat 68 0"},
        {"actToDOCX", "To DOCX", "", "Formats", true, "SelectOutputFormat 65 0"},
        {"actToXLSX", "To XLSX", "", "Formats", true, ""},
        {"actToJPEG", "To JPEG", "", "Formats", true, "SelectOutputFormat 1024 1025"},
        {"actToTXT", "To TXT", "", "Formats", true, "SelectOutputFormat 69 0"},
        {"actToImage", "To Image", "", "Formats", true, "SelectOutputFormat 1024 0"},
        {"actToEBook", "To ePub", "", "Formats", true, "SelectOutputFormat 2304 0"},
        {"actAddFiles", "Add File(s)...", "Ctrl+O", "Files", true, "OpenFilesDialog"},
        {"actAddFolder", "Add Folder...", "", "Files", false, ""},
        {"actDeleteFiles", "Close", "Ctrl+F4", "Files", true, "DeleteDocuments -229"},
        {"actDeleteAll", "Close All", "", "Files", true, "DeleteDocuments -228"},
        {"actPrevFile", "Previous File", "Ctrl+Shift+Tab", "Files", true, "SelectDocument -260"},
        {"actNextFile", "Next File", "Ctrl+Tab", "Files", true, "SelectDocument -259"},
        {"actPrevPage", "Previous Page", "Ctrl+Left", "DocActions", true, "NavigatePage -260"},
        {"actNextPage", "Next Page", "Ctrl+Right", "DocActions", true, "NavigatePage -259"},
        {"actPrintPage", "Print Page", "", "DocActions", true, ""},
        {"actZoomIn", "Zoom In", "Ctrl+Num++", "DocActions", true, "Zoom -246"},
        {"actZoomOut", "Zoom Out", "Ctrl+Num+-", "DocActions", true, "Zoom -245"},
        {"actZoomToPage", "Fit To Page", "Ctrl+0", "DocActions", true, "Zoom -249"},
        {"actZoomToWidth", "Fit To Width", "Ctrl+1", "DocActions", true, "Zoom -248"},
        {"actCurrConvert", "Convert Current", "", "DocActions", false, "ConvertCurrentDocument"},
        {"actAutoScroll", "Auto Scroll", "", "DocActions", true, ""},
        {"actAutoScrollSwitch", "Switch On", "", "DocActions", true, "AutoScroll -237 start"},
        {"actAutoScrollUp", "Increase speed", "Ctrl+R", "DocActions", true, "AutoScroll -236 start"},
        {"actAutoScrollDown", "Decrease speed", "Ctrl+F", "DocActions", true, "AutoScroll -235 start"},
        {"actHelp", "Help", "F1", "", true, ""},
        {"actChangeLanguage", "actChangeLanguage", "Ctrl+Shift+F12", "", true, ""},
        {"actPrint", "Print", "Ctrl+P", "DocActions", true, ""},
        {"actAbout", "About", "", "", true, ""},
        {"actHomePage", "QEL Home Page", "", "", true, ""},
        {"actSupport", "QEL Support Page", "", "", true, ""},
        {"actEmail", "E-mail us...", "", "", true, ""},
        {"actAppClose", "Exit", "", "", true, ""},
        {"actSetAvailableFormat", "Set Available Format", "", "DocActions", false, ""},
        {"actFindTarget", "Find Target", "", "Files", false, ""},
    };
    RecordingMainWindow window;
    auto module = MakeModule(window);
    ASSERT_EQ(module->ActionList->ActionCount(), static_cast<int>(std::size(rows)));
    ASSERT_EQ(module->ilShadow->Count(), 1);
    EXPECT_EQ(module->ilShadow->PngImage(0).size(), QSize(20, 20));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TAction* action = module->Action(row.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->Caption, row.caption);
        EXPECT_EQ(action->ShortCut, row.shortCut);
        EXPECT_EQ(action->Category, row.category);
        EXPECT_EQ(action->Visible, row.visible);
        EXPECT_EQ(action->GroupIndex, std::string(row.category) == "Formats" ? 1 : 0);
        if (*row.runs == '\0') continue;
        window.calls.clear();
        action->Execute();
        EXPECT_EQ(window.calls, std::vector<std::string>{row.runs});
    }
}

TEST(DataModuleActions, DisabledActionRunsNothingAndOnlyPdfAndDocCheckThemselves)
{
    RecordingMainWindow window;
    auto module = MakeModule(window);
    TAction* toPdf = module->Action("actToPDF");
    toPdf->Enabled = false;
    EXPECT_FALSE(toPdf->Execute());
    EXPECT_TRUE(window.calls.empty());
    EXPECT_FALSE(toPdf->Checked);

    toPdf->Enabled = true;
    for (const char* name : {"actToPDF", "actToDOC", "actToHTML", "actToImage"}) module->Action(name)->Execute();
    EXPECT_TRUE(module->Action("actToPDF")->Checked);
    EXPECT_TRUE(module->Action("actToDOC")->Checked);
    EXPECT_FALSE(module->Action("actToHTML")->Checked);
    EXPECT_FALSE(module->Action("actToImage")->Checked);
}

TEST(DataModuleActions, SetAvailableFormatPicksATargetOnlyWhenTheCurrentOneRefusesTheDocument)
{
    struct Case {
        int16_t format;
        bool convertible;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {513, false, {"SelectOutputFormat 1024 0"}},  // PDF: to image
        {65, false, {"SelectOutputFormat 513 0"}},    // DOCX: to PDF
        {1026, false, {"SelectOutputFormat 513 0"}},  // TIFF: to PDF
        {131, false, {"SelectOutputFormat 513 0"}},   // ODP: to PDF
        {67, false, {}},                              // ODT: nothing
        {513, true, {}},                              // the target accepts it already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        RecordingMainWindow window;
        TDocumentInfo document;
        document.SetFormat(c.format);
        window.current = &document;
        window.convertible = c.convertible;
        auto module = MakeModule(window);
        module->Action("actSetAvailableFormat")->Execute();
        EXPECT_EQ(window.calls, c.calls);
    }
}

TEST(DataModuleActions, LanguageCycleAndLocalizedAddresses)
{
    RecordingMainWindow window;
    auto module = MakeModule(window);
    TLanguageDispatcher dispatcher(nullptr);
    module->siLang->SetLangDispatcher(&dispatcher);

    dispatcher.SetActiveLanguage(11);
    module->Action("actChangeLanguage")->Execute();
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
    module->Action("actChangeLanguage")->Execute();
    EXPECT_EQ(dispatcher.ActiveLanguage(), 2);

    const std::string home = "https://www.qelhome.example/vellumport/";
    struct Case {
        int language;
        std::string folder, url;
    };
    const Case cases[] = {
        {1, "", home},
        {2, "ru", "https://www.qelhome.example/ru/vellumport/"},
        {7, "jp", "https://www.qelhome.example/jp/vellumport/"},
        {8, "", home},
        {11, "", home},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        dispatcher.SetActiveLanguage(c.language);
        EXPECT_EQ(module->LanguageFolder(), c.folder);
        EXPECT_EQ(module->LocalizeUrl(home), c.url);
    }
    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(module->LocalizeUrl("https://elsewhere.example/page"), "https://elsewhere.example/page");
    EXPECT_EQ(module->LocalizeUrl(""), "");

    std::vector<std::string> opened;
    module->OpenWebLink = [&](const std::string& url) { opened.push_back(url); };
    module->Action("actSupport")->Execute();
    EXPECT_EQ(opened, std::vector<std::string>{"https://www.qelhome.example/de/support/"});
    module->siLang->SetLangDispatcher(nullptr);
}

TEST(DataModuleActions, LanguageFileTranslatesCaptionsAndTexts)
{
    ScratchFolder folder;
    const std::string file = folder.Write("Vellumport.sib",
                                          "languages\tEnglish\tRussian\tGerman\n"
                                          "[AppDataModule]\n"
                                          "actPrint.Caption\t\t\tDrucken\n"
                                          "errPrint4\t\t\tKein Drucker installiert.\n");
    RecordingMainWindow window;
    auto module = MakeModule(window);
    TLanguageDispatcher dispatcher(nullptr);
    dispatcher.SetFileName(file);
    ASSERT_TRUE(dispatcher.LoadAllFromFile()) << dispatcher.LastError();
    module->siLang->SetLangDispatcher(&dispatcher);

    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(module->Action("actPrint")->Caption, "Drucken");
    EXPECT_EQ(module->Text("errPrint4"), "Kein Drucker installiert.");
    EXPECT_EQ(module->Action("actToEBook")->Caption, "To ePub");  // not translated: English
    dispatcher.SetActiveLanguage(1);
    EXPECT_EQ(module->Action("actPrint")->Caption, "Print");
    module->siLang->SetLangDispatcher(nullptr);
}

TEST(DataModuleActions, SupportMailCarriesProductVersionAndTheNote)
{
    RecordingMainWindow window;
    auto module = MakeModule(window);
    std::string link;
    module->OpenMailLink = [&](const std::string& text) {
        link = text;
        return true;
    };
    module->Action("actEmail")->Execute();
    EXPECT_EQ(link.rfind("mailto:QELHOME%20Support<support@qelhome.example>?Subject=question%20QELHome%20(", 0), 0u)
        << link;
    EXPECT_NE(link.find("&body=Please%20do%20not%20change%20the%20subject"), std::string::npos) << link;
}

// --- Command line and file lists --------------------------------------------------------------

TEST(DataModuleCommandLine, OptionsAndPaths)
{
    ScratchFolder folder;
    const std::string pdf = folder.Write("a.pdf");
    const std::string upper = folder.Write("B.DOCX");
    const std::string unsupported = folder.Write("c.xyz");
    const std::string noExtension = folder.Write("plain");
    const std::string list = folder.Write("list.xml", "<list GUID=\"65\"><file name=\"" + pdf + "\"/></list>");

    struct Case {
        std::vector<std::string> arguments;
        int format;
        uint32_t caller;
        std::vector<std::string> pending;
    };
    const Case cases[] = {
        {{"-cfmt:00513"}, 513, 0, {}},
        {{"-cfmt:513"}, 513, 0, {}},
        {{"-cfmt:0051399"}, 513, 0, {}},  // five characters count
        {{"-cfmt:5x"}, 0, 0, {}},
        {{"-twnd:0000000042"}, 0, 42, {}},
        {{"-twnd:00000000421"}, 0, 42, {}},  // ten characters count
        {{"-twnd:abc"}, 0, 0, {}},
        {{"-f"}, 0, 0, {}},
        {{"-cfmt:70", "-f", list}, 65, 0, {pdf}},  // the later one wins
        {{"-f", list, "-cfmt:70"}, 70, 0, {pdf}},
        {{"-flist", list}, 65, 0, {pdf}},  // any "-f..." takes the next argument as its list
        {{pdf, upper, unsupported, noExtension, folder.Path(), folder.Path() + "/missing.pdf"}, 0, 0, {pdf, upper}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        RecordingMainWindow window;
        auto module = MakeModule(window, c.arguments);
        EXPECT_EQ(module->CommandLineFormat, c.format);
        EXPECT_EQ(module->CallerWindow(), c.caller);
        EXPECT_EQ(module->PendingFiles.value_or(std::vector<std::string>{}), c.pending);
    }

    NoVersionInTitle = AllowNetworkDestinations = false;
    RecordingMainWindow window;
    auto module = MakeModule(window, {"-noverbose", "-netdest"});
    EXPECT_TRUE(NoVersionInTitle);
    EXPECT_TRUE(AllowNetworkDestinations);
    NoVersionInTitle = AllowNetworkDestinations = false;
}

TEST(DataModuleCommandLine, FileListsNeedFilesAndARootAttribute)
{
    ScratchFolder folder;
    const std::string pdf = folder.Write("ä ö.pdf");
    const std::string files = "<file name=\"" + pdf + "\"/><file/><file name=\"" + folder.Path() + "/gone.pdf\"/>";
    struct Case {
        std::string xml;
        int format;
        std::vector<std::string> pending;
    };
    const Case cases[] = {
        {"<list GUID=\"513\">" + files + "</list>", 513, {pdf}},
        {"<list GUID=\"x\">" + files + "</list>", 0, {pdf}},
        {"<list other=\"1\">" + files + "</list>", 0, {pdf}},
        {"<list GUID=\"513\"/>", 7, {}},  // no files: nothing changes
        {"<list>" + files + "</list>", 7, {}},  // no attribute: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        RecordingMainWindow window;
        auto module = MakeModule(window, {"-cfmt:7", "-f", folder.Write("list.xml", c.xml)});
        EXPECT_EQ(module->CommandLineFormat, c.format);
        EXPECT_EQ(module->PendingFiles.value_or(std::vector<std::string>{}), c.pending);
    }
}

TEST(DataModuleCommandLine, BrokenFileListIsReported)
{
    ScratchFolder folder;
    const std::string list = folder.Write("list.xml", "<list GUID=\"513\"><file name=\"a\"></list>");
    std::vector<Shown> shown;
    auto script = RecordMessages(shown);
    RecordingMainWindow window;
    auto module = MakeModule(window, {"-f", list});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("list.xml"), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].text.find("cannot be read"), std::string::npos) << shown[0].text;
    EXPECT_EQ(module->CommandLineFormat, 0);
}

TEST(DataModuleCommandLine, ApplyCommandLineFormatExecutesTheTargetAction)
{
    const std::pair<int, std::vector<std::string>> cases[] = {
        {513, {"RememberSubFormat 513", "SelectOutputFormat 513 0"}},
        {1025, {"RememberSubFormat 1025", "SelectOutputFormat 1024 1025"}},
        {1028, {"RememberSubFormat 1028", "SelectOutputFormat 1024 0"}},
        {70, {"RememberSubFormat 70", "SelectOutputFormat 70 0"}},
        {71, {"RememberSubFormat 71"}},
        {0, {"RememberSubFormat 0"}},
    };
    for (const auto& [format, calls] : cases) {
        SCOPED_TRACE(format);
        RecordingMainWindow window;
        auto module = MakeModule(window);
        module->CommandLineFormat = static_cast<int16_t>(format);
        module->ApplyCommandLineFormat();
        EXPECT_EQ(window.calls, calls);
    }
}

// --- Checks before opening ------------------------------------------------------------------

namespace {
// Files handed to the open list, the one message it shows ("" for none) and the files it keeps.
struct OpenListCase {
    std::vector<std::string> files;
    std::string message;
    std::vector<std::string> left;
};

void ExpectOpenListOutcomes(const std::vector<OpenListCase>& cases)
{
    for (const OpenListCase& c : cases) {
        SCOPED_TRACE(c.message);
        RecordingMainWindow window;
        auto module = MakeModule(window);
        std::vector<Shown> shown;
        auto script = RecordMessages(shown);
        std::vector<std::string> files = c.files;
        EXPECT_TRUE(module->ValidateOpenList(files, 16));
        EXPECT_EQ(files, c.left);
        if (c.message.empty()) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.message);
            EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"OK"});
        }
    }
}
}  // namespace

TEST(DataModuleOpenList, MessagesByWhatWasWrong)
{
    ScratchFolder folder;
    const std::string good = folder.Write("good.pdf");
    const std::string odd = folder.Write("odd.xyz");
    const std::string missing = folder.Path() + "/missing.pdf";
    const std::string partly = "A part of files cannot be opened.\n";
    const std::string none = "File(s) cannot be opened.\n";
    ExpectOpenListOutcomes({
        {{good, missing, odd}, partly + "The names of these files are invalid or the file formats are not supported.", {good}},
        {{missing}, none + "Invalid file(s) path or file name(s)", {}},
        {{good, missing}, partly + "Some file names are invalid.", {good}},
        {{odd}, none + "File format(s) are not supported.", {}},
        {{good, odd}, partly + "Some file formats are not supported.", {good}},
        {{missing, odd}, none + "The names of these files are invalid or the file formats are not supported.", {}},
        {{good}, "", {good}},
    });
}

// A file without read permission is named, through the open dialog's list and from the command
// line, and never blamed on its format.
TEST(DataModuleOpenList, AFileThatCannotBeReadIsNamed)
{
    ScratchFolder folder;
    const std::string good = folder.Write("good.pdf");
    const std::string odd = folder.Write("odd.xyz");
    const UnreadableFile locked(folder, "locked.pdf");
    const std::string cannotRead = "You have no permission to read these files:\n" + locked.Path();
    ExpectOpenListOutcomes({
        {{locked.Path()}, "File(s) cannot be opened.\n" + cannotRead, {}},
        {{good, locked.Path()}, "A part of files cannot be opened.\n" + cannotRead, {good}},
        {{odd, locked.Path(), good},
         "A part of files cannot be opened.\nSome file formats are not supported.\n" + cannotRead, {good}},
    });

    // From the command line: kept aside, and handed to the window with the others once it shows,
    // so that the same message names it.
    RecordingMainWindow window;
    auto module = MakeModule(window, {locked.Path(), good});
    EXPECT_EQ(module->PendingFiles.value_or(std::vector<std::string>{}), std::vector<std::string>{good});
    EXPECT_EQ(module->UnreadableArguments, std::vector<std::string>{locked.Path()});
    ASSERT_EQ(module->EventTimer()->Tag(), jobStartup);
    module->EventTimer_OnTimer(module->EventTimer());
    EXPECT_EQ(window.added, (std::vector<std::string>{good, locked.Path()}));
    EXPECT_TRUE(module->UnreadableArguments.empty());
}

// A file whose name is no UTF-8 (made under another encoding) cannot be handed on as text: it is
// named, with what is no UTF-8 shown as the replacement character, from the command line too.
TEST(DataModuleOpenList, AFileWhoseNameIsNoUtf8IsNamed)
{
    ScratchFolder folder;
    const std::string good = folder.Write("good.pdf");
    const std::string latin = folder.Write("r\xE9sum\xE9.pdf");
    const std::string named = "These file names are not valid text (UTF-8); rename the files to open them:\n" +
                              folder.Path() + "/r\uFFFDsum\uFFFD.pdf";
    ExpectOpenListOutcomes({
        {{latin}, "File(s) cannot be opened.\n" + named, {}},
        {{latin, good}, "A part of files cannot be opened.\n" + named, {good}},
    });

    RecordingMainWindow window;
    auto module = MakeModule(window, {latin, good});
    EXPECT_EQ(module->PendingFiles.value_or(std::vector<std::string>{}), std::vector<std::string>{good});
    EXPECT_EQ(module->UnreadableArguments, std::vector<std::string>{latin});
    module->EventTimer_OnTimer(module->EventTimer());
    EXPECT_EQ(window.added, (std::vector<std::string>{good, latin}));

    // A file list of such a name is no document: it is read.
    const std::string list = folder.Write("list\xE9.xml", "<files GUID=\"513\"><file name=\"" + good + "\"/></files>");
    module = MakeModule(window, {"-f", list});
    EXPECT_EQ(module->PendingFiles.value_or(std::vector<std::string>{}), std::vector<std::string>{good});
    EXPECT_TRUE(module->UnreadableArguments.empty());
}

TEST(DataModuleOpenList, EmptyListAndTheTenFileLimit)
{
    ScratchFolder folder;
    std::vector<std::string> eleven;
    for (int i = 0; i < 11; ++i) eleven.push_back(folder.Write("doc" + std::to_string(i) + ".docx"));
    RecordingMainWindow window;
    auto module = MakeModule(window);

    std::vector<Shown> shown;
    {
        auto script = RecordMessages(shown);
        std::vector<std::string> empty;
        EXPECT_FALSE(module->ValidateOpenList(empty, 16));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "No files");

        std::vector<std::string> ten(eleven.begin(), eleven.begin() + 10);
        EXPECT_TRUE(module->ValidateOpenList(ten, 16));
        EXPECT_EQ(ten.size(), 10u);
        EXPECT_EQ(shown.size(), 1u);

        std::vector<std::string> all = eleven;
        EXPECT_TRUE(module->ValidateOpenList(all, 0));  // no limit asked
        EXPECT_EQ(all.size(), 11u);
    }
    for (const auto& [answer, kept] : {std::pair{mrDlgYes, size_t(10)}, std::pair{mrDlgNo, size_t(11)}}) {
        shown.clear();
        auto script = RecordMessages(shown, answer);
        std::vector<std::string> files = eleven;
        files.push_back(folder.Path() + "/missing.pdf");
        EXPECT_TRUE(module->ValidateOpenList(files, 16));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text,
                  "A part of files cannot be opened.\nSome file names are invalid.\n\nTo quickly access your files, we "
                  "recommend you to open only 10 files simultaneously. Minimize the number of files?");
        EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Yes", "No"}));
        ASSERT_EQ(files.size(), kept);
        EXPECT_EQ(files.front(), eleven.front());
    }
}

TEST(DataModuleOpenList, TrimList)
{
    struct Case {
        int limit, already, size;
        bool changed;
        int left;
    };
    const Case cases[] = {{10, 0, 11, true, 10}, {10, 0, 10, false, 10}, {10, 4, 11, true, 6},
                          {10, 10, 3, true, 0},  {10, 12, 3, true, 0},   {-1, 0, 3, false, 3}};
    for (const Case& c : cases) {
        std::vector<std::string> files(c.size, "x");
        EXPECT_EQ(TAppDataModule::TrimList(&files, c.limit, c.already), c.changed);
        EXPECT_EQ(static_cast<int>(files.size()), c.left);
    }
    EXPECT_FALSE(TAppDataModule::TrimList(nullptr, 10, 0));
}

// --- Jobs, report and relays ------------------------------------------------------------------

TEST(DataModuleJobs, StartupJobWaitsForTheMainWindowThenOpensFilesAndAppliesTheFormat)
{
    ScratchFolder folder;
    const std::string pdf = folder.Write("a.pdf");
    RecordingMainWindow window;
    window.visible = false;
    auto module = MakeModule(window, {pdf, "-cfmt:69"});
    TTimer* timer = module->EventTimer();
    ASSERT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Tag(), jobStartup);

    module->EventTimer_OnTimer(timer);
    EXPECT_TRUE(window.calls.empty());

    // Another job started before the window shows runs, and does not drop the start-up job.
    module->StartJob(jobDeferredEvent);
    module->EventTimer_OnTimer(timer);
    module->RunStartupWhenShown();
    EXPECT_TRUE(window.calls.empty());

    window.visible = true;
    module->RunStartupWhenShown();
    EXPECT_FALSE(timer->Enabled());
    EXPECT_EQ(window.calls, (std::vector<std::string>{"AddFilesToList announce", "RememberSubFormat 69",
                                                      "SelectOutputFormat 69 0"}));
    EXPECT_EQ(window.added, std::vector<std::string>{pdf});
    EXPECT_FALSE(module->PendingFiles);
}

TEST(DataModuleJobs, DroppedFilesAndTheAddFilesJob)
{
    ScratchFolder folder;
    const std::string docx = folder.Write("A.DOCX");
    RecordingMainWindow window;
    auto module = MakeModule(window);
    module->AcceptDroppedFiles({docx, folder.Path(), folder.Path() + "/x.txt", folder.Write("b.bin")});
    EXPECT_EQ(module->EventTimer()->Tag(), jobDrop);
    module->EventTimer_OnTimer(module->EventTimer());
    EXPECT_EQ(window.added, std::vector<std::string>{docx});

    window.calls.clear();
    module->StartJob(jobAddFiles);
    module->EventTimer_OnTimer(module->EventTimer());
    EXPECT_EQ(window.calls, std::vector<std::string>{"OpenFilesDialog"});
}

TEST(DataModuleJobs, ConversionReportChoosesTextAndButtons)
{
    struct Case {
        const char* title;
        std::vector<int> states;
        int total, failed, leftOut;
        std::string converted;  // before a stop
        std::string text;
        std::vector<std::string> buttons;
        std::string folder;  // opened by "Open folder"
    };
    const std::vector<std::string> withFolder = {"Open folder", "Cancel"};
    const std::vector<std::string> withHelp = {"OK", "Help"};
    const Case cases[] = {
        {"all failed", {}, 5, 5, 0, "",
         "No document could be converted.\n\nDocuments converted: 0 of 5. Not converted:\nnames", withHelp, ""},
        {"some failed", {}, 5, 2, 0, "",
         "Some documents could not be converted.\n\nDocuments converted: 3 of 5. Not converted:\nnames",
         withFolder, "/converted"},
        {"none failed, some left out", {}, 5, 0, 3, "",
         "Some documents could not be converted.\n\nDocuments converted: 5 of 8. Not converted:\nnames",
         withFolder, "/converted"},
        {"none failed", {}, 5, 0, 0, "", "Convertion complete succesfully!", withFolder, "/converted"},
        {"stopped", {asStopped}, 5, 3, 0, "a.txt\nb.txt",
         "The conversion was stopped.\n\nConverted before the stop:\na.txt\nb.txt\n\nNot converted:\nnames", withFolder,
         "/converted"},
        {"stopped before any", {asStopped}, 5, 5, 0, "",
         "The conversion was stopped.\n\nNo document was converted before the stop.\n\nNot converted:\nnames",
         withFolder, "/converted"},
        {"extraction", {asExtracting, asStopped}, 1, 0, 0, "", "The images were extracted.", withFolder, "/extracted"},
        {"extraction with failures", {asExtracting}, 3, 1, 0, "",
         "The images were extracted.\n\nImages not extracted:\nnames", withFolder, "/extracted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RecordingMainWindow window;
        window.notConverted = "names";
        window.converted = c.converted;
        auto module = MakeModule(window);
        std::vector<std::string> opened;
        module->ShowInFileManager = [&](const std::string& path) { opened.push_back(path); };
        for (int state : c.states) module->IncludeState(state);
        module->IncludeState(asCompleted);
        std::vector<Shown> shown;
        auto script = RecordMessages(shown, c.folder.empty() ? mrDlgOk : mrDlgOpenFolder);
        module->PostDeferredEvent({evConversionFinished, c.total, c.failed, c.leftOut}, 500);
        EXPECT_EQ(module->EventTimer()->Interval(), 500);
        module->EventTimer_OnTimer(module->EventTimer());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.text);
        EXPECT_EQ(shown[0].buttons, c.buttons);
        EXPECT_EQ(opened, c.folder.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.folder});
        for (int bit : {asExtracting, asStopped, asCompleted}) EXPECT_FALSE(module->HasState(bit)) << bit;
        EXPECT_EQ(window.calls, std::vector<std::string>{"ResetAfterJob"});
    }
}

TEST(DataModuleJobs, ADamagedSettingsFileIsToldInTheWindowOnceItShows)
{
    const std::string folder = win::HivePath(HKEY_CURRENT_USER);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/" + win::HiveFileName(HKEY_CURRENT_USER), std::ios::trunc) << "garbage\x01 not settings\n";
    HKEY key = nullptr;
    RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key);  // the read finds it damaged
    if (key) RegCloseKey(key);

    RecordingMainWindow window;
    window.visible = false;
    auto module = MakeModule(window);
    std::vector<Shown> shown;
    auto script = RecordMessages(shown);
    module->StartJob(jobStartup);
    module->EventTimer_OnTimer(module->EventTimer());
    EXPECT_TRUE(shown.empty());  // not before the window shows
    window.visible = true;
    module->EventTimer_OnTimer(module->EventTimer());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("reset to their defaults"), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].text.find(".damaged-"), std::string::npos) << shown[0].text;
}

TEST(DataModuleJobs, ReportHelpButtonAndNoReportWhileClosing)
{
    RecordingMainWindow window;
    auto module = MakeModule(window);
    std::vector<Shown> shown;
    std::vector<std::string> helped;
    module->OpenHelp = [&](const std::string&, const std::string& topic) { helped.push_back(topic); };
    {
        auto script = RecordMessages(shown, mrDlgExtra);
        module->ShowConversionReport({evConversionFinished, 2, 2, 0});
    }
    // The help button opens the conversion table of the help beside the program.
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(helped.size(), 1u);
    EXPECT_EQ(helped[0], AppSettings::ConversionTableTopic);

    shown.clear();
    window.closing = true;
    auto script = RecordMessages(shown);
    module->ShowConversionReport({evConversionFinished, 2, 0, 0});
    EXPECT_TRUE(shown.empty());
}

TEST(DataModuleJobs, RelaysReachTheMainWindowThenThePreview)
{
    std::vector<std::string> received;
    win::MessageTarget main([&](TMessage& m) {
        received.push_back("main " + std::to_string(m.Msg));
        m.Result = 1;
    });
    win::MessageTarget preview([&](TMessage& m) {
        received.push_back("preview " + std::to_string(m.Msg));
        m.Result = 2;
    });
    RecordingMainWindow window;
    window.mainHandle = main.Handle();
    window.previewHandle = preview.Handle();
    auto module = MakeModule(window);

    TMessage message{WM_DOC_PROGRESS, 3, 500000, 0};
    EXPECT_EQ(module->SendToMainWindows(message), 2);
    EXPECT_EQ(message.Result, 2);
    EXPECT_EQ(received, (std::vector<std::string>{"main 1138", "preview 1138"}));

    received.clear();
    module->PostToMainWindows(WM_DOC_COMMAND, 1, 0);
    EXPECT_TRUE(received.empty());  // posted: handled on a later turn of the loop
    QCoreApplication::processEvents();
    EXPECT_EQ(received, (std::vector<std::string>{"main 1145", "preview 1145"}));
}

TEST(DataModuleJobs, StateBitsOutsideTheByteAreIgnored)
{
    RecordingMainWindow window;
    auto module = MakeModule(window);
    module->IncludeState(8);
    module->IncludeState(-1);
    EXPECT_FALSE(module->HasState(8));
    for (int bit = 0; bit < 8; ++bit) EXPECT_FALSE(module->HasState(bit));
    module->IncludeState(7);
    EXPECT_TRUE(module->HasState(7));
    module->ExcludeState(7);
    EXPECT_FALSE(module->HasState(7));
}

// --- Formatting ---------------------------------------------------------------------------------

TEST(DataModuleFormatting, SizeExtensionAndShortenedText)
{
    QLocale::setDefault(QLocale::c());
    const std::pair<int64_t, const char*> sizes[] = {
        {0, "0 MB"},           {1000, "1000Bytes"},         {1500, "1.46 KB"},
        {999999, "976.56 KB"}, {1048577, "1 MB"},           {1000001, "0.95 MB"},
        {2000000000, "1.86 GB"}, {1073741824, "1.0 GB"},    {2199023255552, "2048.0 GB"},
    };
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(FormatSizeText(bytes), text) << bytes;

    const std::pair<int, const char*> extensions[] = {
        {65, ".docx"}, {70, ".html"}, {513, ".pdf"}, {1024, ".jpg"}, {1025, ".jpg"},
        {1026, ".tiff"}, {1029, ".png"}, {518, ""},  {131, ""},      {0, ""},
    };
    for (const auto& [code, extension] : extensions) EXPECT_EQ(FormatExtension(code), extension) << code;

    const std::string long150(150, 'a');
    EXPECT_EQ(TAppDataModule::ShortenText(long150, 100), std::string(97, 'a') + "...");
    EXPECT_EQ(TAppDataModule::ShortenText(std::string(100, 'a'), 100), std::string(100, 'a'));
    // Characters, not bytes: a name of 101 two-byte letters loses whole letters.
    std::string cyrillic;
    for (int i = 0; i < 101; ++i) cyrillic += "ж";
    std::string expected;
    for (int i = 0; i < 97; ++i) expected += "ж";
    EXPECT_EQ(TAppDataModule::ShortenText(cyrillic, 100), expected + "...");
}

// --- Printing -----------------------------------------------------------------------------------

namespace {
struct PrintRecord {
    int jobs = 0;
    std::vector<std::pair<int, int>> ranges;
    std::vector<int> tests;
    bool terminated = false;
    std::vector<std::pair<std::string, int>> starts;
};

class RecordingPrintJob : public IDocumentPrintJob {
public:
    RecordingPrintJob(PrintRecord& record, HRESULT testResult) : record_(record), testResult_(testResult) {}
    void SetPageRange(int first, int last) override { record_.ranges.emplace_back(first, last); }
    HRESULT TestPrint(int mode) override
    {
        record_.tests.push_back(mode);
        return testResult_;
    }
    void Terminate() override { record_.terminated = true; }
    // A started job is on its own and frees itself, as the print thread does.
    void Start(const std::string& settings, int mode) override
    {
        record_.starts.emplace_back(settings, mode);
        delete this;
    }

private:
    PrintRecord& record_;
    HRESULT testResult_;
};

// A module with a current document of five pages, one printer and a recording print thread.
struct PrintSetup {
    explicit PrintSetup(HRESULT testResult = S_OK)
    {
        document.SetFileName("/docs/report.pdf", nullptr);
        file->pageCount = 5;
        window.current = &document;
        window.officeFile = file.Get();
        module = MakeModule(window);
        module->PrinterCount = [] { return 1; };
        module->CreatePrintJob = [this, testResult](TDocumentInfo&) {
            ++record.jobs;
            return std::make_unique<RecordingPrintJob>(record, testResult);
        };
    }
    // Prints with that choice in the print dialog; false cancels it.
    void Print(TPrintRange range, int from = 1, int to = 1, bool confirm = true)
    {
        auto previous = TPrintDialog::SetExecuteHandler([&](TPrintDialog& dialog) {
            dialogPages = {dialog.MinPage, dialog.MaxPage};
            dialog.PrintRange = range;
            dialog.FromPage = from;
            dialog.ToPage = to;
            return confirm;
        });
        module->Action("actPrint")->Execute();
        TPrintDialog::SetExecuteHandler(previous);
    }

    RecordingMainWindow window;
    TDocumentInfo document;
    ComPtr<CFakeOfficeFile> file = MakeFakeOfficeFile();
    std::unique_ptr<TAppDataModule> module;
    PrintRecord record;
    std::pair<int, int> dialogPages{0, 0};
};
}  // namespace

TEST(DataModulePrint, PageRangeByTheDialogsChoice)
{
    struct Case {
        const char* title;
        TPrintRange range;
        int from, to, previewPage;
        std::vector<std::pair<int, int>> ranges;
    };
    const Case cases[] = {
        {"all pages", prAllPages, 1, 5, 0, {}},
        {"page numbers", prPageNums, 2, 3, 0, {{2, 3}}},
        {"selection", prSelection, 1, 5, 4, {{5, 5}}},
        {"selection before a page is known", prSelection, 1, 5, -1, {{1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        PrintSetup setup;
        setup.window.previewPage = c.previewPage;
        setup.Print(c.range, c.from, c.to);
        EXPECT_EQ(setup.dialogPages, std::make_pair(1, 5));
        EXPECT_EQ(setup.record.ranges, c.ranges);
        EXPECT_EQ(setup.record.tests, std::vector<int>{2});
        EXPECT_FALSE(setup.record.terminated);
        EXPECT_EQ(setup.record.starts, (std::vector<std::pair<std::string, int>>{{"<Watermarks></Watermarks>", 2}}));
    }
    PrintSetup setup;
    setup.module->UserWatermarkXml = [] { return std::string("<Watermark/>"); };
    setup.Print(prAllPages);
    EXPECT_EQ(setup.record.starts[0].first, "<Watermarks><Watermark/></Watermarks>");
}

TEST(DataModulePrint, OutOfAreaQuestion)
{
    struct Case {
        int answer;
        bool terminated;
        int mode;
    };
    for (const Case& c : {Case{mrDlgYes, false, 0}, Case{mrDlgNo, false, 2}, Case{mrDlgCancel, true, 2}}) {
        SCOPED_TRACE(c.answer);
        PrintSetup setup(E_PRINT_OUT_OF_AREA);
        std::vector<Shown> shown;
        auto script = RecordMessages(shown, c.answer);
        setup.Print(prAllPages);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Print out of Area. Fit to area?");
        EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
        EXPECT_EQ(setup.record.terminated, c.terminated);
        // The thread is started in every case: a terminated one prints nothing and ends.
        ASSERT_EQ(setup.record.starts.size(), 1u);
        EXPECT_EQ(setup.record.starts[0].second, c.mode);
    }
}

TEST(DataModulePrint, RefusalsPrintNothing)
{
    struct Case {
        const char* title;
        std::function<void(PrintSetup&)> arrange;
        std::string message;  // "" for none
    };
    const Case cases[] = {
        {"no printer", [](PrintSetup& s) { s.module->PrinterCount = [] { return 0; }; }, "No printer is installed."},
        {"being prepared", [](PrintSetup& s) { s.document.IncludeState(dsPreparing); },
         "Can not print document report.pdf. Document is parsing."},
        {"printing not permitted", [](PrintSetup& s) { s.file->permissions = QELOF_PERMISSION_MODIFY; },
         "The document does not allow printing."},
        {"no pages", [](PrintSetup& s) { s.file->pageCount = 0; }, ""},
        {"no office file", [](PrintSetup& s) { s.window.officeFile = nullptr; }, ""},
        {"no document", [](PrintSetup& s) { s.window.current = nullptr; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        PrintSetup setup;
        c.arrange(setup);
        std::vector<Shown> shown;
        auto script = RecordMessages(shown);
        setup.Print(prAllPages);
        EXPECT_EQ(setup.record.jobs, 0);
        if (c.message.empty()) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.message);
        }
    }
    PrintSetup cancelled;
    cancelled.Print(prAllPages, 1, 1, false);
    EXPECT_EQ(cancelled.record.jobs, 0);
}
