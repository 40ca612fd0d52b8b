// The fault handler's prepared road: report file names, the parameters file and the hand-off.
#include "app/ExceptionModule.h"
#include "platform/crash/Base64.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

std::vector<std::string> Matches(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

class ExceptionModule : public ::testing::Test {
protected:
    TQELExceptionModule module{nullptr};
};

TEST(ReportFiles, NamesCarryProductAndVersion)
{
    const TReportFileNames n = ReportFileNames("/t/", "Prod", "1.2.3.4");
    EXPECT_EQ(n.MiniDump, "/t/BugReport (Prod 1.2.3.4) Dump.dmp");
    EXPECT_EQ(n.LogText, "/t/BugReport (Prod 1.2.3.4) Log.elf");
    EXPECT_EQ(n.LogXml, "/t/BugReport (Prod 1.2.3.4) Log.xml");
    EXPECT_EQ(n.ScreenShot, "/t/BugReport (Prod 1.2.3.4) ScreenShot.png");
    EXPECT_EQ(n.Params, "/t/ReportParams.xml");
}

TEST_F(ExceptionModule, DefaultParametersHoldSevenValuesAndFourFiles)
{
    const TReportFileNames names = ReportFileNames("/t/", "P", "V");
    const std::vector<std::string> list = module.AttachmentList(names);
    EXPECT_EQ(list, (std::vector<std::string>{names.MiniDump, names.LogText, names.LogXml, names.ScreenShot}));

    const std::string text = module.ReportParamsText(list);
    EXPECT_EQ(text.rfind("<params><mailto value=\"", 0), 0u);
    EXPECT_TRUE(text.ends_with("</mailattachmets></params>"));
    EXPECT_FALSE(std::regex_search(text, std::regex(">\\s+<")));
    EXPECT_EQ(Matches(text, "<(\\w+) value=").size(), 11u);
    EXPECT_EQ(Matches(text, "<file value=\"([^\"]*)\"/>"), list);
    EXPECT_EQ(Matches(text, "<exceptionmessage value=\"([^\"]*)\"")[0], "AA==");
    EXPECT_EQ(Matches(text, "<gotosupportpage value=\"([^\"]*)\"")[0], "0");
    const std::string pv = module.ProductName() + " " + module.FileVersion();
    EXPECT_EQ(crash::DecodeBase64Text(Matches(text, "<mailsubject value=\"([^\"]*)\"")[0]), "Bug Report (" + pv + ")");
    EXPECT_EQ(crash::DecodeBase64Text(Matches(text, "<productname value=\"([^\"]*)\"")[0]), pv);
    // Long texts break their Base64 lines; the reader skips the breaks.
    EXPECT_NE(Matches(text, "<mailbody value=\"([^\"]*)\"")[0].find("\r\n"), std::string::npos);
}

TEST_F(ExceptionModule, AttachmentSetAndEscapedPaths)
{
    module.Attachments = AttachmentBit(ratLog);
    module.GoToSupportPage = true;
    const TReportFileNames names = ReportFileNames("/t/a&b<c>\"d'/", "P", "V");
    const std::vector<std::string> list = module.AttachmentList(names);
    EXPECT_EQ(list, (std::vector<std::string>{names.LogText, names.LogXml}));
    const std::string text = module.ReportParamsText(list);
    EXPECT_NE(text.find("<file value=\"/t/a&amp;b&lt;c&gt;&quot;d&apos;/BugReport"), std::string::npos);
    EXPECT_NE(text.find("<gotosupportpage value=\"1\"/>"), std::string::npos);
}

TEST_F(ExceptionModule, ReportProgramGetsTheParametersPathOnOneLine)
{
    const std::string longPath = "/" + std::string(120, 'd') + "/ReportParams.xml";
    const std::string encoded = TQELExceptionModule::EncodedParamsPath(longPath);
    EXPECT_GT(encoded.size(), 76u);
    EXPECT_EQ(encoded.find_first_of(" \r\n"), std::string::npos);
    EXPECT_EQ(crash::DecodeBase64Text(encoded), longPath);
    EXPECT_EQ(TQELExceptionModule::EncodedParamsPath(""), "");

    const crash::HandOff& h = module.HandOff();
    const std::string temp = std::string(std::getenv("TMPDIR")) + "/";
    EXPECT_EQ(h.reportFolder.rfind(temp + "BugReport-", 0), 0u) << h.reportFolder;
    EXPECT_FALSE(std::filesystem::exists(h.reportFolder));  // made fresh at the fault
    ASSERT_EQ(h.reportCommand.size(), 2u);
    EXPECT_TRUE(h.reportCommand[0].ends_with("/Faultcourier"));
    EXPECT_EQ(crash::DecodeBase64Text(h.reportCommand[1]), h.reportFolder + "ReportParams.xml");
    EXPECT_EQ(h.after, crash::AfterFault::Terminate);
    EXPECT_EQ(h.screenshotFile, h.reportFolder + "BugReport (" + module.ProductName() + " " + module.FileVersion() +
                                    ") ScreenShot.png");
    EXPECT_EQ(h.writerProgram.substr(h.writerProgram.rfind('/')), "/vp-crashwriter");
}

TEST_F(ExceptionModule, RestartAndRelaunchStartTheProgramAgain)
{
    module.ReportModule = "/opt/report";
    module.AfterReport = arRelaunch;
    module.RestartParams = "-a  --b";
    module.Arm();
    EXPECT_EQ(module.HandOff().reportCommand[0], "/opt/report");
    EXPECT_EQ(module.HandOff().after, crash::AfterFault::Restart);
    ASSERT_EQ(module.HandOff().restartCommand.size(), 3u);
    EXPECT_EQ(module.HandOff().restartCommand[1], "-a");
    EXPECT_EQ(module.HandOff().restartCommand[2], "--b");
    module.AfterReport = arRestart;
    module.Arm();
    EXPECT_FALSE(module.HandOff().restartCommand.empty());
}

}  // namespace
