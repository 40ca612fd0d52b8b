// The report dialog, the archive, the deletion of the report files and the mail.
#include "crashreport/ReportSender.h"
#include "app/ui/LanguageDataModule.h"
#include "platform/lang/LanguageDispatcher.h"
#include "platform/skin/SkinButton.h"
#include "platform/skin/SkinCheckBox.h"
#include "tests/app/ScriptedDialogs.h"
#include "tests/crashreport/ReportTestSupport.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <cstdlib>

namespace {

using dialogstest::ScriptedAnswers;
using reporttest::RecordingServices;
namespace fs = std::filesystem;

// Gives each test a filled report folder, parameters that point into it, and services that record
// instead of mailing. The recorder's clock stands at 2024-01-31 23:59:59, which is why Archive()
// can spell out the stamp in the file name.
class ReportSending : public reporttest::ReportFolderTest {
protected:
    // The base class has to run first, since it creates the folder that Write() puts the files
    // into.
    void SetUp() override
    {
        ReportFolderTest::SetUp();
        params.productname = "Prod 1.0";
        params.mailto = "a@x.invalid;b@x.invalid";
        params.reportFolder = folder_;
        // Missing.xml is listed but not written, so tests that use this list also cover an
        // attachment that has disappeared. The order matters: tests pick files by index, and 0 is
        // the dump.
        params.attachments = {Write(folder_ + "BugReport (Prod 1.0) Dump.dmp", "dump"),
                              Write(folder_ + "BugReport (Prod 1.0) Log.elf", "log"),
                              folder_ + "BugReport (Prod 1.0) Missing.xml",
                              Write(folder_ + "BugReport (Prod 1.0) ScreenShot.png", "png")};
        params.hasscreenshot = true;
    }
    // In the report's folder: the archive outlives the report program there, for the mail.
    std::string Archive(const std::string& product) const { return folder_ + "BugReport (" + product + ")  240131-235959.zip"; }
    // Names come in the order they were packed. ReadZip gives an empty list for an archive it
    // cannot open, so a missing archive looks the same as an empty one here.
    std::vector<std::string> Entries(const std::string& zip) const
    {
        std::vector<std::string> names;
        for (const auto& [name, content] : fixtures::ReadZip(zip)) names.push_back(name);
        return names;
    }

    ReportParams params;
    // The callbacks made by Services() keep a pointer to this object, so it has to outlive them.
    RecordingServices recorder;
};

// The stamp is year, month and day, then hour, minute and second, two digits each: 03:04:05 on
// 2024-01-31 gives 240131-030405. An empty product name leaves the brackets empty but in place.
TEST(ReportArchiveName, HasTwoBlanksBeforeTheStamp)
{
    const std::tm t = reporttest::OnJanuary31st2024(3, 4, 5);
    EXPECT_EQ(ReportArchiveName("/t/", "P 1", t), "/t/BugReport (P 1)  240131-030405.zip");
    EXPECT_EQ(ReportArchiveName("/t/", "", t), "/t/BugReport ()  240131-030405.zip");
}

TEST_F(ReportSending, SendWithoutScreenshotPacksTheRestAndDeletesEveryReportFile)
{
    std::string text, caption, boxCaption;
    // Plays the user: reads what the dialog shows, unticks the screenshot box and answers with
    // mrDlgExtra, the result of button 0. Button 1 answers mrDlgExtra + 1.
    auto answers = ScriptedAnswers::ForMessages([&](TFormMessageDlg& d) {
        text = d.MessageText();
        caption = d.Button(0)->Caption() + "|" + d.Button(1)->Caption();
        boxCaption = d.CheckBox()->Caption();
        d.CheckBox()->SetChecked(false);
        return mrDlgExtra;
    });
    params.exceptionmessage = "It broke.";
    ShowReportDialog(params, recorder.Services());
    EXPECT_EQ(answers.shown, 1);
    EXPECT_EQ(text, "It broke.");
    EXPECT_EQ(caption, "Send Report|Close");
    EXPECT_EQ(boxCaption, "Attach screenshot to bug report");
    // SetUp had set this to true; the dialog writes the state of the box back into the caller's
    // parameters.
    EXPECT_FALSE(params.hasscreenshot);

    const std::string zip = Archive("Prod 1.0");
    // Two of the four attachments are packed: the missing file is skipped and the screenshot was
    // unticked.
    EXPECT_EQ(Entries(zip), (std::vector<std::string>{"BugReport (Prod 1.0) Dump.dmp", "BugReport (Prod 1.0) Log.elf"}));
    // The screenshot is deleted as well, although it was not packed.
    for (const std::string& file : params.attachments) EXPECT_FALSE(fs::exists(file)) << file;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder_)) left.push_back(entry.path().string());
    EXPECT_EQ(left, std::vector<std::string>{zip});
    ASSERT_EQ(recorder.mails.size(), 1u);
    EXPECT_EQ(recorder.mails[0].recipients, "a@x.invalid;b@x.invalid");
    EXPECT_EQ(recorder.mails[0].files, std::vector<std::string>{zip});
    EXPECT_TRUE(recorder.opened.empty());
}

// With the program's language file in German, the dialog's own texts are German; a message the
// failed program gave stays as it was given.
TEST_F(ReportSending, TheDialogSpeaksTheLanguageOfTheLanguageFile)
{
    const char* binary = std::getenv("VP_BINARY_DIR");
    ASSERT_NE(binary, nullptr);
    TLanguageData language(nullptr);
    language.LangDispatcher->SetFileName(std::string(binary) + "/bin/Faultcourier.sib");
    ASSERT_TRUE(language.LangDispatcher->LoadAllFromFile()) << language.LangDispatcher->LastError();
    ASSERT_TRUE(language.LangDispatcher->SetActiveLanguage(3));  // German

    // An empty entry stands for the default message, which has to come out translated. The second
    // round gives a message of its own, which has to pass through unchanged.
    for (const std::string& given : {std::string(), std::string("Es ist kaputt.")}) {
        std::string text, captions, boxCaption;
        auto answers = ScriptedAnswers::ForMessages([&](TFormMessageDlg& d) {
            text = d.MessageText();
            captions = d.Button(0)->Caption() + "|" + d.Button(1)->Caption();
            boxCaption = d.CheckBox()->Caption();
            // Answers with the second button, Close, so neither round sends a mail.
            return mrDlgExtra + 1;
        });
        params.exceptionmessage = given.empty() ? ReportParams().exceptionmessage : given;
        ShowReportDialog(params, recorder.Services());
        EXPECT_EQ(captions, "Bericht senden|Schließen");
        EXPECT_EQ(boxCaption, "Bildschirmfoto an den Fehlerbericht anhängen");
        // Searching backwards from position 0 can only match at the start, so this tests the
        // beginning of the text and leaves the rest open.
        if (given.empty()) EXPECT_EQ(text.rfind("In der Anwendung ist ein Problem aufgetreten.", 0), 0u) << text;
        else EXPECT_EQ(text, given);
    }
    EXPECT_TRUE(recorder.mails.empty());
    EXPECT_TRUE(language.LangDispatcher->MissingTexts().empty());
}

TEST_F(ReportSending, CloseOrEscapeSendsAndDeletesNothingButStillOpensTheSupportPage)
{
    params.gotosupportpage = true;
    // Both rounds share one recorder and one set of files, so the second round also relies on the
    // first having deleted nothing.
    for (int answer : {mrDlgExtra + 1, mrDlgCancel}) {
        auto answers = ScriptedAnswers::ForMessages([&](TFormMessageDlg&) { return answer; });
        ShowReportDialog(params, recorder.Services());
        EXPECT_TRUE(recorder.mails.empty());
        EXPECT_FALSE(fs::exists(Archive("Prod 1.0")));
        EXPECT_TRUE(fs::exists(params.attachments[0]));
    }
    // One opening for each round.
    EXPECT_EQ(recorder.opened, (std::vector<std::string>{SupportPageUrl, SupportPageUrl}));
}

TEST_F(ReportSending, FailedMailIsReported)
{
    recorder.mailResult = false;
    std::vector<std::string> shown;
    auto answers = ScriptedAnswers::ForMessages([&](TFormMessageDlg& d) {
        shown.push_back(d.MessageText());
        // Two dialogs pass through this one callback. The one with two buttons is the report
        // question and gets Send; the other is the failure message and gets OK.
        return d.ButtonCount() == 2 ? mrDlgExtra : mrDlgOk;
    });
    ShowReportDialog(params, recorder.Services());
    ASSERT_EQ(shown.size(), 2u);
    // The archive is kept as a mail file to send by hand, named in the message.
    const std::string mail = folder_ + "BugReport (Prod 1.0)  240131-235959.eml";
    EXPECT_EQ(shown[1], "Couldn't send bug report\n\nThe report was saved as " + mail + " to be sent by hand.");
    std::ifstream in(mail);
    const std::string message((std::istreambuf_iterator<char>(in)), {});
    // The recipients were given with a semicolon between them; the mail header needs a comma.
    EXPECT_NE(message.find("To: a@x.invalid, b@x.invalid"), std::string::npos) << message;
    EXPECT_NE(message.find("Content-Type: application/zip"), std::string::npos);
    EXPECT_NE(message.find("filename=\"BugReport (Prod 1.0)  240131-235959.zip\""), std::string::npos) << message;
}

TEST_F(ReportSending, AFailedArchiveKeepsTheReportFilesAndSaysSo)
{
    // A folder that already has the archive's name keeps a file from being created there.
    fs::create_directory(Archive("Prod 1.0"));  // the archive cannot be made under its name
    std::vector<std::string> shown;
    auto answers = ScriptedAnswers::ForMessages([&](TFormMessageDlg& d) {
        shown.push_back(d.MessageText());
        return mrDlgOk;
    });
    // The result is still true, because the mail goes out without its archive. The message shown
    // names the report folder, where the files remain for the user to find.
    EXPECT_TRUE(SendBugReport(params, recorder.Services()));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(folder_), std::string::npos);
    EXPECT_TRUE(fs::exists(params.attachments[0]));
    ASSERT_EQ(recorder.mails.size(), 1u);
    EXPECT_TRUE(recorder.mails[0].files.empty());
}

TEST_F(ReportSending, OnlyFilesInsideTheReportFolderAreDeleted)
{
    const std::string outside = Write(temp_ + "precious.txt", "mine");
    // The new list is built in full before it is assigned, so reading the old first attachment
    // here is fine. It becomes index 1.
    params.attachments = {outside, params.attachments[0]};
    params.productname = "";
    EXPECT_TRUE(SendBugReport(params, recorder.Services()));
    // Entries carry the bare file name without the folder. The outside file is packed like the
    // others; only its deletion is held back.
    EXPECT_EQ(Entries(Archive("")), (std::vector<std::string>{"precious.txt", "BugReport (Prod 1.0) Dump.dmp"}));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(params.attachments[1]));
}

TEST_F(ReportSending, NothingToPackSendsAMailWithoutAttachment)
{
    params.attachments.clear();
    EXPECT_TRUE(SendBugReport(params, recorder.Services()));
    ASSERT_EQ(recorder.mails.size(), 1u);
    EXPECT_TRUE(recorder.mails[0].files.empty());
    // A list whose files are all gone must behave like an empty list. This mail is the recorder's
    // second, hence index 1.
    params.attachments = {folder_ + "gone.dmp"};
    EXPECT_TRUE(SendBugReport(params, recorder.Services()));
    EXPECT_TRUE(recorder.mails[1].files.empty());
}

// Covers a missing argument and one that loads no parameters. Both end with exit code 0 and
// without a dialog, so the scripted answer must never be asked for.
TEST(ReportProgram, WithoutAUsableArgumentShowsNothing)
{
    auto answers = ScriptedAnswers::ForMessages([](TFormMessageDlg&) { return mrDlgExtra; });
    RecordingServices recorder;
    for (std::vector<std::string> args : {std::vector<std::string>{"Faultcourier"}, {"Faultcourier", "AA=="}}) {
        std::vector<char*> argv;
        // The pointers lead into the strings of args, which live until the end of this round.
        for (std::string& a : args) argv.push_back(a.data());
        EXPECT_EQ(FaultcourierMain(static_cast<int>(argv.size()), argv.data(), recorder.Services()), 0);
    }
    EXPECT_EQ(answers.shown, 0);
    EXPECT_TRUE(recorder.mails.empty());
}

}  // namespace
