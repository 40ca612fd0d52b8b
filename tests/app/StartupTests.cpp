#include "app/ExceptionModule.h"
#include "app/MainForm.h"
#include "app/WinMain.h"
#include "app/com/DocConverterEvents.h"
#include "app/data/AppDataModule.h"
#include "app/dialogs/SplashForm.h"
#include "app/ui/AppSettings.h"
#include "app/ui/LanguageDataModule.h"
#include "app/ui/SkinDataModule.h"
#include "platform/lang/LanguageDispatcher.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinResourceStrings.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/MessageBox.h"
#include "platform/com/Guid.h"
#include "platform/com/ServerRegistration.h"
#include "platform/registry/Registry.h"

#include <QApplication>
#include <QTimer>
#include <QtGlobal>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

int argc = 1;
char arg0[] = "app-startup-tests";
char* argv[] = {arg0, nullptr};

void SetCurLang(std::optional<DWORD> value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, AppSettings::ProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    if (value)
        RegSetValueExA(key, "CurLang", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*value), sizeof(DWORD));
    else
        RegDeleteValueA(key, "CurLang");
    RegCloseKey(key);
}

struct Box {
    std::string text, caption;
    UINT flags;
};

class StartupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One Qt application for the suite, so that timers can be set before start-up runs.
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override
    {
        SetCurLang(std::nullopt);
        app = std::make_unique<TApplication>(argc, argv);
        vcl::SetMessageBoxHandler([this](const std::string& text, const std::string& caption, UINT flags) {
            boxes.push_back({text, caption, flags});
            if (onBox) return onBox(boxes.size());
            return IDNO;
        });
    }
    void TearDown() override
    {
        app.reset();
        vcl::SetMessageBoxHandler({});
        SetCurLang(std::nullopt);
    }

    // A program folder of the test's own, so that language files can be placed beside it.
    std::string ProgramIn(const std::string& folder)
    {
        const char* tmp = std::getenv("TMPDIR");
        fs::path dir = fs::path(tmp ? tmp : "/tmp") / folder;
        fs::remove_all(dir);
        fs::create_directories(dir);
        return (dir / "Vellumport").string();
    }

    std::unique_ptr<TApplication> app;
    std::vector<Box> boxes;
    std::function<int(size_t)> onBox;
};

const char* const StartErrorText =
    "Some of the program modules could not be found. The application will be now closed.\n"
    "Please reinstall the program and contact our support team. Create e-mail now?";

}  // namespace

TEST_F(StartupTest, WithoutComponentsTheFatalReportReplacesTheMessageLoop)
{
    bool splashAtReport = true;
    onBox = [&](size_t) {
        splashAtReport = TfrmSplash::Instance() != nullptr;
        return IDNO;
    };
    EXPECT_EQ(WinMain(), 0);
    EXPECT_FALSE(splashAtReport) << "the report must not sit behind the splash";

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, StartErrorText);
    EXPECT_EQ(boxes[0].caption, "QEL Vellumport");
    EXPECT_EQ(boxes[0].flags, MB_YESNO | MB_ICONERROR);
    EXPECT_FALSE(ConversionObjectsReady);
    EXPECT_FALSE(app->Terminated()) << "the message loop must not have run";

    // The five modules in their order, all owned by the application; the window is the main
    // form, constructed but never shown.
    ASSERT_EQ(app->ComponentCount(), 5);
    EXPECT_EQ(app->Components(0), QELExceptionModule);
    EXPECT_EQ(app->Components(1), SkinData);
    EXPECT_EQ(app->Components(2), LanguageData);
    EXPECT_EQ(app->Components(3), AppDataModule);
    EXPECT_EQ(app->Components(4), frmMain);
    EXPECT_NE(dynamic_cast<TQELExceptionModule*>(app->Components(0)), nullptr);
    EXPECT_EQ(app->MainForm(), frmMain);
    EXPECT_EQ(app->Title(), "QEL Vellumport");
    ASSERT_NE(frmMain, nullptr);
    EXPECT_FALSE(frmMain->Visible());
    EXPECT_EQ(frmMain->FormatChecker(), nullptr);
    EXPECT_EQ(frmMain->FilesCache(), nullptr);
    EXPECT_EQ(frmMain->Converter(), nullptr);
    EXPECT_EQ(frmMain->ConverterEvents(), nullptr) << "no sink without a converter";

    app.reset();
    EXPECT_EQ(frmMain, nullptr);
    EXPECT_EQ(SkinData, nullptr);
    EXPECT_EQ(QELExceptionModule, nullptr);
}

TEST_F(StartupTest, ExceptionsDuringStartAreShownAndStillReturnZero)
{
    struct Case {
        std::function<void()> raise;
        std::string shown;
    };
    for (const Case& c : std::vector<Case>{
             {[] { throw Exception("Report failed"); }, "Report failed."},
             {[] { throw std::runtime_error("not a class-library exception"); }, ""},
             {[] { throw 42; }, ""},
         }) {
        app = std::make_unique<TApplication>(argc, argv);
        boxes.clear();
        // The fatal report's box raises; the exception display's box answers.
        onBox = [&](size_t n) {
            if (n == 1) c.raise();
            return IDOK;
        };
        EXPECT_EQ(WinMain(), 0);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].text, c.shown);
        EXPECT_EQ(boxes[1].flags, MB_OK | MB_ICONSTOP);
        EXPECT_EQ(boxes[1].caption, "QEL Vellumport");
    }

    // Even a failing exception display ends the start with 0.
    app = std::make_unique<TApplication>(argc, argv);
    boxes.clear();
    onBox = [](size_t) -> int { throw Exception("no display"); };
    EXPECT_EQ(WinMain(), 0);
    EXPECT_EQ(boxes.size(), 2u);
}

// Each open document holds descriptors for its life, and desktop sessions give programs 1024.
TEST_F(StartupTest, StartRaisesTheOpenFileLimitToWhatTheSystemAllows)
{
    rlimit given{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &given), 0);
    rlimit low = given;
    low.rlim_cur = std::min<rlim_t>(given.rlim_max, 256);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    EXPECT_EQ(WinMain(), 0);
    rlimit now{};
    getrlimit(RLIMIT_NOFILE, &now);
    setrlimit(RLIMIT_NOFILE, &given);
    EXPECT_EQ(now.rlim_cur, given.rlim_max);
}

// The components are found through the registry: when a hive cannot be read, the fatal report
// says on the program's warning channel which file and why.
TEST_F(StartupTest, TheFatalReportNamesAHiveThatCannotBeRead)
{
    const std::string hive = win::HivePath(HKEY_CLASSES_ROOT) + "/" + win::HiveFileName(HKEY_CLASSES_ROOT);
    const std::string aside = hive + ".aside";
    std::error_code ignored;
    fs::rename(hive, aside, ignored);
    fs::create_directories(hive);  // read by nobody, root included
    static std::vector<std::string> warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg && context.category && std::string(context.category) == "vellumport.app")
            warnings.push_back(text.toStdString());
    });
    EXPECT_EQ(WinMain(), 0);
    qInstallMessageHandler(previous);
    fs::remove(hive, ignored);
    fs::rename(aside, hive, ignored);

    EXPECT_FALSE(ConversionObjectsReady);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, StartErrorText);
    const std::string expected = "A registry file cannot be read: " + hive + ": " + std::strerror(EISDIR);
    EXPECT_EQ(warnings, std::vector<std::string>{expected});
}

// Names on the command line reach the program as they were given, also those that are no UTF-8.
TEST_F(StartupTest, ANameThatIsNoUtf8ReachesTheDataModuleAsGiven)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string latin = std::string(tmp ? tmp : "/tmp") + "/r\xE9sum\xE9.pdf";
    std::ofstream(latin) << "%PDF";
    int count = 2;
    char* arguments[] = {arg0, latin.data(), nullptr};
    app = std::make_unique<TApplication>(count, arguments);
    TAppDataModule module(nullptr);
    EXPECT_EQ(module.UnreadableArguments, std::vector<std::string>{latin});
}

TEST_F(StartupTest, YesToTheFatalReportOpensAPreparedMail)
{
    app->SetTitle("QEL Vellumport");
    TAppDataModule module(nullptr);
    std::vector<std::string> links;
    module.OpenMailLink = [&](const std::string& link) {
        links.push_back(link);
        return true;
    };
    onBox = [](size_t) { return IDYES; };
    module.ReportStartError();
    ASSERT_EQ(links.size(), 1u);
    // The test program carries no version block: its version reads as 0.0.0.0.
    EXPECT_EQ(links[0], std::string("mailto:QELHOME%20Support<") + AppSettings::SupportEmail +
                            ">?Subject=QEL%20Vellumport%20(0.0.0.0)%20run%20error%20&body=");

    onBox = [](size_t) { return IDNO; };
    module.ReportStartError();
    EXPECT_EQ(links.size(), 1u) << "No ends without a mail";
}

TEST_F(StartupTest, JapaneseAndKoreanGiveTheSkinTextsTheirCharacterSet)
{
    struct Case {
        std::optional<DWORD> curLang;
        bool attached;
        BYTE charSet;
    };
    for (const Case& c : std::vector<Case>{{std::nullopt, false, DEFAULT_CHARSET},
                                           {0, false, DEFAULT_CHARSET},
                                           {6, true, SHIFTJIS_CHARSET},
                                           {7, false, DEFAULT_CHARSET},
                                           {8, true, HANGEUL_CHARSET}}) {
        SetCurLang(c.curLang);
        TSkinData module(nullptr);
        const int shown = c.curLang ? static_cast<int>(*c.curLang) : -1;
        EXPECT_EQ(module.GlobalSkinData->ResourceStrings() != nullptr, c.attached) << shown;
        if (c.attached) {
            EXPECT_EQ(module.GlobalSkinData->ResourceStrings(), module.GlobalResourceData);
        }
        EXPECT_EQ(module.GlobalResourceData->CharSet(), c.charSet) << shown;
        // The designed settings hold whatever the language.
        EXPECT_TRUE(module.GlobalSkinData->SkinnableForms());
        EXPECT_TRUE(module.GlobalSkinData->SkinEffects());
        EXPECT_EQ(module.GlobalSkinData->SkinIndex(), 0);
        EXPECT_TRUE(module.GlobalSkinData->Loaded());
        EXPECT_EQ(module.GlobalSkinData->StoredSkin(), module.GlobalStoredSkin);
    }

    // A value of another type reads as English instead of stopping the start.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, AppSettings::ProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "CurLang", 0, REG_SZ, reinterpret_cast<const BYTE*>("6"), 2);
    RegCloseKey(key);
    EXPECT_EQ(AppSettings::ReadCurLang(), 0);
    TSkinData module(nullptr);
    EXPECT_EQ(module.GlobalSkinData->ResourceStrings(), nullptr);
}

TEST_F(StartupTest, LanguageFileChoiceAndActiveLanguage)
{
    // Three languages; "Hello" translated in each.
    const std::string threeLanguages = "languages\tEnglish\tRussian\tGerman\n[t]\nhello\tHello\tПривет\tHallo\n";
    enum Place { None, SibFile, SilFile, SibFolder };
    struct Case {
        std::string name;
        std::vector<Place> present;
        std::optional<DWORD> curLang;
        std::string chosenExtension;  // "" = nothing loaded
        int active;
        std::string hello;
        std::string locale = "C.UTF-8";
    };
    int index = 0;
    for (const Case& c : std::vector<Case>{
             {"no file: English", {}, 2, "", 1, "Hello"},
             {"sil alone", {SilFile}, 1, ".sil", 2, "Привет"},
             {"sib over sil", {SibFile, SilFile}, 2, ".sib", 3, "Hallo"},
             {"missing CurLang", {SibFile}, std::nullopt, ".sib", 1, "Hello"},
             // Without the installation's choice the user's locale decides; a choice holds.
             {"missing CurLang, German locale", {SibFile}, std::nullopt, ".sib", 3, "Hallo", "de_DE.UTF-8"},
             {"CurLang 0, German locale", {SibFile}, 0, ".sib", 1, "Hello", "de_DE.UTF-8"},
             {"CurLang at the count", {SibFile}, 3, ".sib", 1, "Hello"},
             {"CurLang beyond the count", {SibFile}, 9, ".sib", 1, "Hello"},
             // The folder counts as present, so the .sil beside it is not used; loading fails.
             {"sib folder", {SibFolder, SilFile}, 1, ".sib", 2, "Hello"},
         }) {
        const std::string program = ProgramIn("lang-" + std::to_string(index++));
        for (Place p : c.present) {
            if (p == SibFolder)
                fs::create_directories(program + ".sib");
            else
                std::ofstream(program + (p == SibFile ? ".sib" : ".sil")) << threeLanguages;
        }
        SetCurLang(c.curLang);
        setenv("LANG", c.locale.c_str(), 1);
        app->SetExeName(program);
        TLanguageData module(nullptr);
        TLanguageDispatcher* dispatcher = module.LangDispatcher;
        EXPECT_EQ(dispatcher->FileName(), c.chosenExtension.empty() ? "" : program + c.chosenExtension) << c.name;
        EXPECT_EQ(dispatcher->ActiveLanguage(), c.active) << c.name;
        EXPECT_EQ(dispatcher->GetTextOrDefault("t", "hello", "Hello"), c.hello) << c.name;
    }
    setenv("LANG", "C.UTF-8", 1);
}

TEST(LanguageOfLocale, TheLocaleNamesOneOfTheElevenLanguagesOrEnglish)
{
    struct Case {
        const char* locale;
        int language;
    } cases[] = {{"de_DE.UTF-8", 2}, {"de_AT", 2}, {"ru_RU.UTF-8", 1}, {"ja_JP.eucJP", 6}, {"ko_KR.UTF-8", 8},
                 {"pl_PL", 10},      {"pt_BR.UTF-8", 9}, {"nl_BE@euro", 7}, {"es", 4},        {"sv_SE.UTF-8", 0},
                 {"C", 0},           {"POSIX", 0},       {"", 0},           {"dee_XX", 0}};
    for (const Case& c : cases) EXPECT_EQ(AppSettings::LanguageOfLocaleName(c.locale), c.language) << c.locale;

    // LC_ALL over LC_MESSAGES over LANG, as for the messages of every program.
    setenv("LANG", "fr_FR.UTF-8", 1);
    setenv("LC_MESSAGES", "it_IT.UTF-8", 1);
    EXPECT_EQ(AppSettings::LanguageOfLocale(), 5);
    setenv("LC_ALL", "nl_NL.UTF-8", 1);
    EXPECT_EQ(AppSettings::LanguageOfLocale(), 7);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(AppSettings::LanguageOfLocale(), 3);
    setenv("LANG", "C.UTF-8", 1);
}

namespace {
// Registers the test doubles of the conversion components in the test's hive, or removes them.
void RegisterComponent(REFCLSID clsid, bool registered)
{
    const std::string key = "CLSID\\" + vpcom::GuidToString(clsid);
    if (!registered) {
        ASSERT_EQ(vpcom::DeleteClassesKey(key), S_OK);
        return;
    }
    const char* build = std::getenv("VP_BINARY_DIR");
    ASSERT_NE(build, nullptr);
    const std::string module = std::string(build) + "/lib/vp_fake_startup_components.so";
    ASSERT_TRUE(fs::exists(module)) << module;
    ASSERT_EQ(vpcom::SetClassesString(key + "\\InprocServer32", "", module), S_OK);
}
}  // namespace

TEST_F(StartupTest, TheMessageLoopRunsOnlyWhenEveryComponentAndTheSinkAreThere)
{
    struct Case {
        std::string name;
        bool checker, cache, converter, refuseEvents;
        bool ready, sink;
    };
    for (const Case& c : std::vector<Case>{
             {"all there", true, true, true, false, true, true},
             {"no format checker", false, true, true, false, false, true},
             {"no files cache", true, false, true, false, false, true},
             {"no converter: no sink", true, true, false, false, false, false},
             {"sink not accepted", true, true, true, true, false, true},
         }) {
        RegisterComponent(CLSID_CQELOfficeFormatChecker, c.checker);
        RegisterComponent(CLSID_CQELOfficeFilesCache, c.cache);
        RegisterComponent(CLSID_CQELOfficeUniversalConverter, c.converter);
        if (c.refuseEvents)
            setenv("VP_FAKE_REFUSE_EVENTS", "1", 1);
        else
            unsetenv("VP_FAKE_REFUSE_EVENTS");

        app = std::make_unique<TApplication>(argc, argv);
        boxes.clear();
        bool shownWhenLoopRan = false;
        bool sinkConnected = false;
        QTimer::singleShot(0, [&] {
            shownWhenLoopRan = frmMain && frmMain->Visible();
            if (frmMain) frmMain->Close();
        });
        EXPECT_EQ(WinMain(), 0) << c.name;

        EXPECT_EQ(ConversionObjectsReady, c.ready) << c.name;
        EXPECT_EQ(boxes.size(), c.ready ? 0u : 1u) << c.name;
        EXPECT_EQ(app->Terminated(), c.ready) << c.name << ": the loop runs exactly when ready";
        EXPECT_EQ(shownWhenLoopRan, c.ready) << c.name;
        ASSERT_NE(frmMain, nullptr);
        EXPECT_EQ(frmMain->FormatChecker() != nullptr, c.checker) << c.name;
        EXPECT_EQ(frmMain->FilesCache() != nullptr, c.cache) << c.name;
        EXPECT_EQ(frmMain->Converter() != nullptr, c.converter) << c.name;
        EXPECT_EQ(frmMain->ConverterEvents() != nullptr, c.sink) << c.name;
        if (frmMain->ConverterEvents()) sinkConnected = frmMain->ConverterEvents()->Connected();
        EXPECT_EQ(sinkConnected, c.converter && !c.refuseEvents) << c.name;

        if (!c.ready) {
            // The timer set for the loop fires now; the form was never shown.
            QApplication::processEvents();
            EXPECT_FALSE(shownWhenLoopRan) << c.name;
        }
        app.reset();
    }
    unsetenv("VP_FAKE_REFUSE_EVENTS");
    for (const CLSID* clsid :
         {&CLSID_CQELOfficeFormatChecker, &CLSID_CQELOfficeFilesCache, &CLSID_CQELOfficeUniversalConverter})
        RegisterComponent(*clsid, false);
}
