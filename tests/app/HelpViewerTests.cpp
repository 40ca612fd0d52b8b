// Help: the page a topic opens in the help folder, and the topic the second launcher picks.
#include "app/data/HelpViewer.h"

#include "DataModuleTestSupport.h"

#include <gtest/gtest.h>

using datamoduletest::ScratchFolder;

// Checks how a topic becomes a page path and when a page is opened at all, with callbacks that
// record pages instead of starting a browser. The first test drives a CHelpViewer of its own
// through HelpFile, PageFor and Show; the second goes through the shared QELHelp functions, where
// Initialize sets path and kind before Show.
TEST(HelpViewer, TopicsArePagesInsideTheHelpFolder)
{
    ScratchFolder folder;
    const std::string help = folder.Path() + "/help";
    folder.Write("help/index.htm");
    const std::string single = folder.Write("manual.htm");
    // The "::" prefix is dropped and the rest joined to the folder. In the last case "a/.."
    // returns to the help folder and the second ".." leaves it, so the result is empty.
    const std::pair<std::string, std::string> folderCases[] = {
        {"::/QEL-Vellumport/ProgramInterface/index.htm", help + "/QEL-Vellumport/ProgramInterface/index.htm"},
        {"", help + "/index.htm"},
        {"::/../outside.htm", ""},
        {"::/a/../../outside.htm", ""},
    };
    CHelpViewer viewer;
    std::vector<std::string> opened;
    viewer.OpenPage = [&](const std::string& page) { opened.push_back(page); };
    viewer.Show("::/index.htm");
    EXPECT_TRUE(opened.empty());  // no help file set

    viewer.HelpFile = help;
    for (const auto& [topic, page] : folderCases) EXPECT_EQ(viewer.PageFor(topic), page) << topic;
    // When HelpFile names a file instead of a folder, the topic is ignored and that file is the
    // page.
    viewer.HelpFile = single;
    EXPECT_EQ(viewer.PageFor("::/topic.htm"), single);
    viewer.HelpFile = folder.Path() + "/missing";
    viewer.Show("::/index.htm");
    EXPECT_TRUE(opened.empty());
}

TEST(HelpViewer, SecondLauncherPicksTheTopicByKind)
{
    ScratchFolder folder;
    const std::string help = folder.Path() + "/help";
    folder.Write("help/index.htm");
    std::vector<std::string> opened;
    QELHelp::SetPageOpener([&](const std::string& page) { opened.push_back(page); });
    struct Case {
        QELHelp::QELHelpType kind;
        bool connected;
        std::string page;
    };
    // The same topic is shown each time: the connection decides only for htOnline, and htNoTopics
    // leads to the start page.
    const Case cases[] = {
        {QELHelp::htNoTopics, true, help + "/index.htm"},
        {QELHelp::htOnline, false, help + "/NoConnection.htm"},
        {QELHelp::htOnline, true, help + "/topic.htm"},
        {1, false, help + "/topic.htm"},
    };
    for (const Case& c : cases) {
        opened.clear();
        QELHelp::SetConnectionCheck([&] { return c.connected; });
        QELHelp::Initialize(help, c.kind);
        QELHelp::Show("/topic.htm");
        EXPECT_EQ(opened, std::vector<std::string>{c.page}) << int(c.kind);
    }
    opened.clear();
    // The path is kept as given even though nothing exists there; only opening is refused.
    QELHelp::Initialize(folder.Path() + "/none", 1);
    QELHelp::Show("/topic.htm");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(QELHelp::GetPath(), folder.Path() + "/none");
    // The opener refers to the local vector, so it must be reset before the test returns.
    QELHelp::SetPageOpener({});
    QELHelp::SetConnectionCheck({});
}
