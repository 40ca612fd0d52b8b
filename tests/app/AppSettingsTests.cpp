// The application's settings, the choice of help topics and the splash window's timing.
#include "app/data/AppDataModule.h"
#include "app/dialogs/SplashForm.h"
#include "app/ui/AppSettings.h"
#include "tests/app/ScriptedDialogs.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/SysUtils.h"
#include "platform/registry/Registry.h"
#include "utils/QELRegistry.h"

#include <QLabel>
#include <QMouseEvent>
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
// Each test runs on hives of its own (never the user's, also when the executable is started by
// hand), starting with empty product and brand keys.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        hives_ = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / ("settings-hives-" + std::to_string(::getpid()));
        std::filesystem::create_directories(hives_);
        const char* previous = std::getenv("VELLUMPORT_HIVES");
        previousHives_ = previous ? previous : "";
        setenv("VELLUMPORT_HIVES", hives_.c_str(), 1);
        Clear();
    }
    void TearDown() override
    {
        if (previousHives_.empty()) unsetenv("VELLUMPORT_HIVES");
        else setenv("VELLUMPORT_HIVES", previousHives_.c_str(), 1);
        std::filesystem::remove_all(hives_);
    }
    static void Clear()
    {
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) RegDeleteTreeA(root, "Software\\QELHOME");
    }
    static QELRegistry Machine(const char* key = AppSettings::ProductKey) { return QELRegistry(HKEY_LOCAL_MACHINE, key); }

    std::filesystem::path hives_;
    std::string previousHives_;
};

struct Opened {
    std::string path, topic;
};
}  // namespace

TEST_F(Settings, MissingValuesReadAsTheirDefaults)
{
    TAppDataModule module(nullptr);
    EXPECT_EQ(module.ReadOutputPath("/home/u/Documents/QELHOME/QELVellumport"), "/home/u/Documents/QELHOME/QELVellumport");
    EXPECT_TRUE(module.ReadShowWelcomePage());
    // The help installed beside the program, with its topics.
    EXPECT_EQ(module.ReadHelpType(), 1);
    EXPECT_EQ(module.HelpPath(), ExtractFilePath(Application->ExeName()) + "help");
    EXPECT_EQ(module.ReadPathToLicence(), "");
    ASSERT_NE(Application, nullptr);
    EXPECT_EQ(module.ReadAppPath(), ExtractFilePath(Application->ExeName()));
    EXPECT_EQ(module.ReadAppPath().back(), '/');

    module.WriteOutputPath("/data/out/");
    module.WriteShowWelcomePage(false);
    TAppDataModule next(nullptr);
    EXPECT_EQ(next.ReadOutputPath("x"), "/data/out/");
    EXPECT_FALSE(next.ReadShowWelcomePage());
    // The user's choices never go to the installation's store.
    EXPECT_FALSE(Machine().ValueExists("OutputPath"));
}

TEST_F(Settings, HelpValuesFallBackToTheBrandKey)
{
    Machine(AppSettings::BrandKey).WriteString("HelpPath", "/opt/help-brand");
    Machine(AppSettings::BrandKey).WriteInteger("HelpType", 1);
    Machine(AppSettings::BrandKey).WriteString("PathToLicence", "/opt/licence.rtf");
    Machine().WriteString("PathToLicence", "/ignored.rtf");
    {
        TAppDataModule module(nullptr);
        EXPECT_EQ(module.HelpPath(), "/opt/help-brand");
        EXPECT_EQ(module.ReadHelpType(), 1);
        EXPECT_EQ(module.ReadPathToLicence(), "/opt/licence.rtf");
    }
    Machine().WriteString("HelpPath", "/opt/help-product");
    Machine().WriteInteger("HelpType", 2);
    TAppDataModule module(nullptr);
    EXPECT_EQ(module.HelpPath(), "/opt/help-product");
    EXPECT_EQ(module.ReadHelpType(), 2);
}

TEST_F(Settings, HelpOpensAtTheTopicTheSettingsChoose)
{
    const std::string help = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/help-" +
                             std::to_string(::getpid());
    std::filesystem::create_directories(help);
    Machine().WriteString("HelpPath", help);

    struct Case {
        int helpType;  // -1: none anywhere
        bool online;
        std::string asked, opened;
    };
    const Case cases[] = {
        {-1, true, "::/a.htm", "::/a.htm"},
        {0, true, "::/a.htm", ""},
        {1, false, "::/a.htm", "::/a.htm"},
        {1, true, "", AppSettings::ProgramInterfaceTopic},
        {2, true, "::/a.htm", "::/a.htm"},
        {2, false, "::/a.htm", AppSettings::NoConnectionTopic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.helpType);
        if (c.helpType < 0) Machine().DeleteValue("HelpType");
        else Machine().WriteInteger("HelpType", c.helpType);
        TAppDataModule module(nullptr);
        std::vector<Opened> opened;
        int checks = 0;
        module.OpenHelp = [&](const std::string& path, const std::string& topic) { opened.push_back({path, topic}); };
        module.CheckConnection = [&](const std::string& url) {
            ++checks;
            EXPECT_EQ(url, AppSettings::OnlineHelpUrl);
            return c.online;
        };
        module.ShowHelpTopic(c.asked);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].path, help);
        EXPECT_EQ(opened[0].topic, c.opened);
        EXPECT_EQ(checks, c.helpType == 2 ? 1 : 0);
    }

    // A help folder that is gone opens nothing and says where it was looked for.
    std::filesystem::remove_all(help);
    TAppDataModule module(nullptr);
    int shown = 0;
    module.OpenHelp = [&](const std::string&, const std::string&) { ++shown; };
    std::vector<std::string> messages;
    {
        auto script = dialogstest::ScriptedAnswers::ForMessages([&](TFormMessageDlg& dialog) {
            messages.push_back(dialog.MessageText());
            return mrOk;
        });
        module.ShowHelp();
    }
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(help + " is missing"), std::string::npos) << messages[0];
}

TEST_F(Settings, OnlyWebAndMailAddressesAreOpened)
{
    TAppDataModule module(nullptr);
    std::vector<std::string> opened;
    module.OpenWebLink = [&](const std::string& url) { opened.push_back(url); };
    EXPECT_TRUE(module.OpenWebPage(AppSettings::HomePageUrl));
    EXPECT_FALSE(module.OpenWebPage("file:///etc/passwd"));
    EXPECT_FALSE(module.OpenWebPage("--help"));
    EXPECT_EQ(opened, std::vector<std::string>{AppSettings::HomePageUrl});
}

namespace {
// A clock that moves only when the splash sleeps (or the test says so), with the splash's
// minimum time as given (the test runs set 0 for every other test).
struct FakeClock {
    DWORD now = 0xFFFFF000u;  // shortly before the tick count wraps
    int sleeps = 0;
    TSplashClock previous;
    explicit FakeClock(const char* minimum = nullptr)
    {
        if (minimum) setenv("VELLUMPORT_SPLASH_MS", minimum, 1);
        else unsetenv("VELLUMPORT_SPLASH_MS");
        previous = TfrmSplash::SetClock({[this] { return now; }, [this](DWORD ms) {
                                             ++sleeps;
                                             now += ms;
                                         }});
    }
    ~FakeClock()
    {
        TfrmSplash::SetClock(previous);
        setenv("VELLUMPORT_SPLASH_MS", "0", 1);
    }
};
}  // namespace

TEST(Splash, StaysThreeSecondsAndOnlyOnce)
{
    FakeClock clock;
    const DWORD start = clock.now;
    TfrmSplash::ShowSplash();
    TfrmSplash* splash = TfrmSplash::Instance();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->Visible());
    EXPECT_EQ(splash->Widget()->size(), QSize(500, 250));
    TfrmSplash::ShowSplash();
    EXPECT_EQ(TfrmSplash::Instance(), splash);

    // A fast start waits for the rest of the three seconds.
    clock.now += 1200;
    TfrmSplash::CloseSplash(true);
    EXPECT_EQ(TfrmSplash::Instance(), nullptr);
    EXPECT_EQ(static_cast<DWORD>(clock.now - start), 3000u);
    EXPECT_EQ(clock.sleeps, 1800);

    // A slow start closes it at once; closing without one does nothing.
    TfrmSplash::ShowSplash();
    clock.now += 4000;
    clock.sleeps = 0;
    TfrmSplash::CloseSplash(true);
    EXPECT_EQ(clock.sleeps, 0);
    TfrmSplash::CloseSplash(true);
    TfrmSplash::ShowSplash();
    TfrmSplash::CloseSplash(false);
    EXPECT_EQ(clock.sleeps, 0);
    EXPECT_EQ(TfrmSplash::Instance(), nullptr);
}

TEST(Splash, TheEnvironmentShortensTheWaitButNeverLengthensIt)
{
    const std::pair<const char*, DWORD> cases[] = {{"0", 0}, {"500", 500}, {"9000", 3000}, {"-1", 3000}, {"x", 3000}};
    for (const auto& [setting, waited] : cases) {
        FakeClock clock(setting);
        const DWORD start = clock.now;
        TfrmSplash::ShowSplash();
        TfrmSplash::CloseSplash(true);
        EXPECT_EQ(static_cast<DWORD>(clock.now - start), waited) << setting;
    }
}

TEST_F(Settings, SplashClickOpensTheHomePage)
{
    TAppDataModule module(nullptr);
    std::vector<std::string> opened;
    module.OpenWebLink = [&](const std::string& url) { opened.push_back(url); };
    TfrmSplash::ShowSplash();
    QLabel* picture = TfrmSplash::Instance()->Image1;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(250, 125), picture->mapToGlobal(QPointF(250, 125)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &press);
    TfrmSplash::CloseSplash(false);
    EXPECT_EQ(opened, std::vector<std::string>{AppSettings::HomePageUrl});
}
