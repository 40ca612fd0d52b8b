// The main window with test doubles of the conversion components (a converter whose job runs
// until it is stopped): starting into a folder that cannot be made, and closing the window while
// a job runs, whatever the order of the job's end and the user's answer.
#include "app/MainForm.h"
#include "app/com/DocConverterEvents.h"
#include "app/data/AppDataModule.h"
#include "platform/com/Guid.h"
#include "platform/com/ServerRegistration.h"
#include "platform/vcl/Timer.h"
#include "tests/app/DataModuleTestSupport.h"
#include "tests/app/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {
const CLSID* const kComponents[] = {&CLSID_CQELOfficeFormatChecker, &CLSID_CQELOfficeFilesCache,
                                    &CLSID_CQELOfficeUniversalConverter};

// Runs the loop until done() or the deadline; false at the deadline.
bool PumpUntil(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class MainWindowJob : public ::testing::Test {
protected:
    // Counts the runs of the module's timer job that shows a finished job's report (or holds it
    // while the window asks whether to close).
    void CountDeferredRuns()
    {
        TTimer* timer = module->EventTimer();
        timer->OnTimer = [this, timer, run = timer->OnTimer](TComponent* sender) {
            if (timer->Tag() == jobDeferredEvent) ++deferredRuns;
            run(sender);
        };
    }
    // Runs the loop until the report of the finished job has come due (shown, held or dropped).
    bool PumpUntilTheReportCameDue(int runsBefore)
    {
        return PumpUntil([&] { return deferredRuns > runsBefore; });
    }
    // Runs the loop until the module's timer has no job left: a report due has been dealt with.
    bool PumpUntilNoJobIsDue()
    {
        return PumpUntil([&] { return !module->EventTimer()->Enabled(); });
    }
    int deferredRuns = 0;

    void SetUp() override
    {
        const char* build = std::getenv("VP_BINARY_DIR");
        ASSERT_NE(build, nullptr);
        const std::string server = std::string(build) + "/lib/vp_fake_startup_components.so";
        ASSERT_TRUE(fs::exists(server)) << server;
        for (const CLSID* clsid : kComponents)
            ASSERT_EQ(vpcom::SetClassesString("CLSID\\" + vpcom::GuidToString(*clsid) + "\\InprocServer32", "", server),
                      S_OK);
        module = std::make_unique<TAppDataModule>(nullptr, std::vector<std::string>{});
        form = std::make_unique<TfrmMain>(nullptr);
        ASSERT_NE(form->Converter(), nullptr);
        form->Show();
        module->EventTimer()->SetEnabled(false);  // the start-up job: nothing to open
        CountDeferredRuns();
    }
    void TearDown() override
    {
        form.reset();
        module.reset();
        for (const CLSID* clsid : kComponents) vpcom::DeleteClassesKey("CLSID\\" + vpcom::GuidToString(*clsid));
    }
    // A document ready for conversion, with its tab.
    TDocumentInfo* AddReady(const std::string& name)
    {
        const fs::path path = fs::path(scratch.Path()) / name;
        std::ofstream(path) << "text";
        TDocumentInfo* document = form->AddDocument(path.string(), 69);
        document->SetState({dsReady, dsParsed});
        return document;
    }
    // Starts a job of one document into a writable folder.
    void StartJob()
    {
        AddReady("a.txt");
        form->SetOutputFolder(scratch.Path() + "/out");
        form->btnStartConvert_Click();
        ASSERT_TRUE(module->HasState(asConverting));
    }
    bool Closed() const { return form->IsClosing() && !form->Visible() && form->TempFolder().empty(); }

    datamoduletest::ScratchFolder scratch;
    std::unique_ptr<TAppDataModule> module;
    std::unique_ptr<TfrmMain> form;
};
}  // namespace

// Under a file, or under a folder the user may not enter (which cannot even be looked into): the
// message names the folder and why, and the window stays ready.
TEST_F(MainWindowJob, AFolderThatCannotBeMadeIsNamedWithWhy)
{
    AddReady("a.txt");
    const std::string sealed = scratch.Path() + "/sealed";
    fs::create_directories(sealed);
    ::chmod(sealed.c_str(), 0);
    struct Unseal {
        std::string path;
        ~Unseal() { ::chmod(path.c_str(), 0700); }  // so that the scratch folder can go
    } unseal{sealed};
    const struct {
        std::string folder;
        const char* why;
    } cases[] = {{scratch.Write("file") + "/out", "Not a directory"}, {sealed + "/out", "Permission denied"}};
    for (const auto& c : cases) {
        form->SetOutputFolder(c.folder);
        std::vector<datamoduletest::Shown> shown;
        auto answers = datamoduletest::RecordMessages(shown);
        {
            const datamoduletest::WithoutRootsFileRights asAnOrdinaryUser;
            form->btnStartConvert_Click();
        }
        ASSERT_EQ(shown.size(), 1u) << c.folder;
        EXPECT_NE(shown[0].text.find("Can't create destination folder."), std::string::npos) << shown[0].text;
        EXPECT_NE(shown[0].text.find(c.folder + ": " + c.why), std::string::npos) << shown[0].text;
        EXPECT_FALSE(module->HasState(asConverting));
        EXPECT_TRUE(form->btnConvert->isEnabled());
    }
}

// The job ends before the answer (its report due meanwhile, or not), after it, or the user closes
// twice: each time the window closes as soon as the job has ended, and no report shows.
TEST_F(MainWindowJob, ClosingDuringAJobClosesOnceTheJobHasEndedWhateverTheOrder)
{
    enum Order { endsWhileAsked, endsWhileAskedAfterItsReportWasDue, endsAfterYes, closedTwice };
    for (Order order : {endsWhileAsked, endsWhileAskedAfterItsReportWasDue, endsAfterYes, closedTwice}) {
        SCOPED_TRACE(order);
        TearDown();
        SetUp();
        StartJob();
        module->EventTimer()->SetEnabled(false);
        std::vector<std::string> asked;
        auto answers = dialogstest::ScriptedAnswers::ForMessages([&](TFormMessageDlg& dialog) {
            asked.push_back(dialog.MessageText());
            if (asked.size() > 1) return static_cast<int>(mrDlgCancel);  // a report
            if (order == endsWhileAsked || order == endsWhileAskedAfterItsReportWasDue) {
                const int runs = deferredRuns;
                form->OnConverterComplete();  // as the converter's sink delivers it
                if (order == endsWhileAskedAfterItsReportWasDue) {
                    EXPECT_TRUE(PumpUntilTheReportCameDue(runs)) << "the report never came due";
                }
            }
            return static_cast<int>(mrDlgYes);
        });
        // A close that never comes back would hang the test: the job is let end, and that is a failure.
        bool hung = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            hung = true;
            module->IncludeState(asCompleted);
        });
        watchdog.start(15000);
        form->Close();
        if (order == endsAfterYes || order == closedTwice) {
            EXPECT_TRUE(form->Visible()) << "the window went before the job ended";
            EXPECT_EQ(form->LabelAppStatus->text().toStdString(), "Stopping...");
        }
        if (order == closedTwice) {
            form->Close();
            EXPECT_TRUE(form->Visible()) << "a second close hid the window while the job runs";
        }
        EXPECT_TRUE(PumpUntil([&] { return Closed(); })) << "the window did not close";
        watchdog.stop();
        EXPECT_FALSE(hung) << "closing waited for a job that had already ended";
        EXPECT_TRUE(PumpUntilNoJobIsDue()) << "the report stays due";
        EXPECT_EQ(asked.size(), 1u) << "a report came, over the question or after it";
    }
}

TEST_F(MainWindowJob, DecliningToCloseKeepsTheJobAndItsReport)
{
    StartJob();
    std::vector<std::string> shown;
    bool endWhileAsked = false;
    auto no = dialogstest::ScriptedAnswers::ForMessages([&](TFormMessageDlg& dialog) {
        shown.push_back(dialog.MessageText());
        if (endWhileAsked && shown.size() == 1) {
            const int runs = deferredRuns;
            form->OnConverterComplete();
            EXPECT_TRUE(PumpUntilTheReportCameDue(runs)) << "the report never came due";
        }
        return static_cast<int>(mrDlgNo);
    });
    form->Close();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(form->IsClosing());
    EXPECT_TRUE(module->HasState(asConverting));

    // The job ends while the question is open: its report waits for the answer, then comes.
    shown.clear();
    endWhileAsked = true;
    form->Close();
    ASSERT_GE(shown.size(), 1u);
    EXPECT_EQ(shown.size(), 1u) << "the report came over the question";
    EXPECT_TRUE(PumpUntil([&] { return shown.size() == 2; })) << "no report after No";
    EXPECT_TRUE(form->Visible());
}
