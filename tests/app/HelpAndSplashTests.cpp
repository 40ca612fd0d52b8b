// The help shipped beside the program, reached through the desktop's browser, and the splash
// that the main window shows while it is built.
#include "app/MainForm.h"
#include "app/data/AppDataModule.h"
#include "app/dialogs/SplashForm.h"
#include "app/ui/AppSettings.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/win/WinTypes.h"
#include "tests/app/DataModuleTestSupport.h"
#include "tests/app/ScriptedDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every help topic the program's sources name ("::/folder/page.htm"), as the help folder's paths.
std::set<std::string> TopicsInSources()
{
    const char* source = std::getenv("VP_SOURCE_DIR");
    EXPECT_NE(source, nullptr);
    std::set<std::string> topics;
    if (!source) return topics;
    const std::regex topic("\"::/([^\"]+)\"");
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(source) / "app")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (line.find_first_not_of(" \t") == line.find("//")) continue;  // comments give examples
            for (std::sregex_iterator it(line.begin(), line.end(), topic), end; it != end; ++it)
                topics.insert((*it)[1]);
        }
    }
    return topics;
}

// A browser that writes what it was asked to open to a file: the desktop opener (xdg-open)
// found first on PATH while the object lives.
class StubBrowser {
public:
    StubBrowser()
    {
        fs::create_directories(bin_);
        const fs::path opener = bin_ / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << opened_.string() << ".part' && mv '"
                              << opened_.string() << ".part' '" << opened_.string() << "'\n";
        fs::permissions(opener, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        previousPath_ = path ? path : "";
        setenv("PATH", (bin_.string() + ":" + previousPath_).c_str(), 1);
    }
    ~StubBrowser() { setenv("PATH", previousPath_.c_str(), 1); }

    // What the browser was asked to open (one line per argument); empty when it was not started
    // within a generous deadline.
    std::string WaitForPage()
    {
        QElapsedTimer timer;
        timer.start();
        while (!fs::exists(opened_) && timer.elapsed() < 30000) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
        std::string page = fs::exists(opened_) ? ReadFile(opened_) : std::string();
        fs::remove(opened_);
        if (!page.empty() && page.back() == '\n') page.pop_back();
        return page;
    }

private:
    datamoduletest::ScratchFolder scratch_;
    fs::path bin_ = fs::path(scratch_.Path()) / "bin";
    fs::path opened_ = fs::path(scratch_.Path()) / "opened.txt";
    std::string previousPath_;
};

class HelpAndSplash : public ::testing::Test {
protected:
    void SetUp() override
    {
        module = std::make_unique<TAppDataModule>(nullptr, std::vector<std::string>{});
        module->EventTimer()->SetEnabled(false);
    }
    void TearDown() override
    {
        form.reset();
        module.reset();
    }

    std::unique_ptr<TAppDataModule> module;
    std::unique_ptr<TfrmMain> form;
};
}  // namespace

TEST_F(HelpAndSplash, EveryTopicTheProgramOpensIsAPageAndEveryLinkLeadsToOne)
{
    const fs::path help = TAppDataModule::DefaultHelpPath();
    ASSERT_EQ(module->HelpPath(), help.string());
    std::set<std::string> topics = TopicsInSources();
    for (const char* topic : {AppSettings::ProgramInterfaceTopic, AppSettings::NoConnectionTopic,
                              AppSettings::ConversionTableTopic})
        topics.insert(std::string(topic).substr(3));
    topics.insert("index.htm");  // the start page, opened when the installation asks for no topics
    EXPECT_GE(topics.size(), 5u);
    for (const std::string& topic : topics) EXPECT_TRUE(fs::is_regular_file(help / topic)) << topic;

    const std::regex link("(?:href|src)=\"([^\"#]+)");
    int pages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(help)) {
        if (entry.path().extension() != ".htm") continue;
        ++pages;
        const std::string text = ReadFile(entry.path());
        EXPECT_NE(text.find("<title>"), std::string::npos) << entry.path();
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
            const std::string target = (*it)[1];
            if (target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0) continue;
            EXPECT_TRUE(fs::is_regular_file(entry.path().parent_path() / target)) << entry.path() << " -> " << target;
        }
    }
    EXPECT_GE(pages, static_cast<int>(topics.size()));
}

TEST_F(HelpAndSplash, F1AndTheMessagesHelpButtonOpenTheirPagesInTheBrowser)
{
    StubBrowser browser;
    form = std::make_unique<TfrmMain>(nullptr);
    const std::string help = TAppDataModule::DefaultHelpPath();

    bool handled = false;
    form->OnShortCut(form.get(), VK_F1, {}, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(browser.WaitForPage(), help + "/QEL-Vellumport/ProgramInterface/index.htm");

    // A PDF cannot become plain text: the message's Help button opens the conversion table.
    datamoduletest::ScratchFolder scratch;
    const std::string pdf = scratch.Write("a.pdf", "%PDF-1.4\n");
    ASSERT_NE(form->AddDocument(pdf, 513), nullptr);
    form->SelectOutputFormat(69, 0);
    {
        auto help = dialogstest::ScriptedAnswers::ForMessages([](TFormMessageDlg&) { return mrDlgExtra; });
        EXPECT_FALSE(form->CheckBeforeConversion(pcAllDocuments));
        EXPECT_EQ(help.shown, 1);
    }
    EXPECT_EQ(browser.WaitForPage(), help + "/QEL-Vellumport/Features/Conversion/table.htm");
}

TEST_F(HelpAndSplash, TheMainWindowShowsTheSplashUntilItIsShownItself)
{
    DWORD now = 1000;
    const TSplashClock previous = TfrmSplash::SetClock({[&] { return now; }, [&](DWORD ms) { now += ms; }});
    unsetenv("VELLUMPORT_SPLASH_MS");

    form = std::make_unique<TfrmMain>(nullptr);
    ASSERT_NE(TfrmSplash::Instance(), nullptr);
    EXPECT_TRUE(TfrmSplash::Instance()->Visible());
    form->Show();
    EXPECT_EQ(TfrmSplash::Instance(), nullptr);
    EXPECT_GE(now, 4000u);  // at least three seconds on screen

    // A window that is never shown takes its splash with it.
    form.reset();
    form = std::make_unique<TfrmMain>(nullptr);
    EXPECT_NE(TfrmSplash::Instance(), nullptr);
    form.reset();
    EXPECT_EQ(TfrmSplash::Instance(), nullptr);

    // A message shown while the splash is up is never under it: the splash steps aside.
    TfrmSplash::ShowSplash();
    ASSERT_TRUE(TfrmSplash::Instance()->Widget()->isVisible());
    {
        QDialog message;
        message.setModal(true);
        message.show();
        EXPECT_FALSE(TfrmSplash::Instance()->Widget()->isVisible());
    }
    const DWORD before = now;
    TfrmSplash::CloseSplash(true);
    EXPECT_EQ(now, before) << "a splash that gave way is not waited for";
    EXPECT_EQ(TfrmSplash::Instance(), nullptr);

    setenv("VELLUMPORT_SPLASH_MS", "0", 1);
    TfrmSplash::SetClock(previous);
}
