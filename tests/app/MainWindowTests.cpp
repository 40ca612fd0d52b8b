// The main window without conversion components: job counters, closing all documents, the
// run's private temporary folder and the preview following the tabs.
#include "app/MainForm.h"
#include "Externals/ActiveXCtrls/QELResultCodes.h"
#include "app/frames/FramePreview.h"
#include "Externals/Subprojects/YOXComponents/YOXTabControl.h"
#include "tests/app/DataModuleTestSupport.h"
#include "tests/app/ScriptedDialogs.h"

#include <QDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// Drives a real form by calling the converter's event handlers directly, in the order a conversion
// would raise them, and checks the resulting counters, document states, tabs and preview. Add
// writes a small file and puts it in the list; the tests then set the states that opening or
// queueing would have set, and address documents by Id. Each test gets a form and scratch folder
// of its own, while the cases inside one test share them.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TfrmMain>(nullptr);
    }
    void TearDown() override { form.reset(); }
    // A document of the list with its tab.
    TDocumentInfo* Add(const std::string& name)
    {
        const fs::path path = folder / name;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the form is given the path.
        std::ofstream(path) << "text";
        return form->AddDocument(path.string(), 69);
    }

    datamoduletest::ScratchFolder scratch;
    // Initialised from scratch, so it must be declared after it. The form comes last and is
    // destroyed before the folder its documents lie in.
    fs::path folder{scratch.Path()};
    std::unique_ptr<TfrmMain> form;
};
}  // namespace

TEST_F(MainWindow, ADocumentFailsOnceHoweverManyErrorsItReports)
{
    TDocumentInfo* document = Add("a.txt");
    form->OnConverterFileStart(document->Id);
    form->OnConverterError(5, document->Id);
    // Only the first error counts the document as failed. The second adds nothing, and the
    // completion that follows does not turn it into a converted one.
    form->OnConverterError(6, document->Id);
    form->OnConverterFileComplete(document->Id);
    form->OnConverterError(7, 999);  // not a document of the list
    EXPECT_EQ(form->Counters().failed, 1);
    EXPECT_EQ(form->Counters().converted, 0);
    EXPECT_TRUE(document->HasState(dsError));
    EXPECT_EQ(document->Progress.load(), 6);
}

// A failure of the output, a program or the options is not the document's: it stays convertible,
// shows no error, and the report names why. A failure of the document marks it, and is named too.
TEST_F(MainWindow, AnOutputFailureLeavesTheDocumentAsItWasAndTheReportNamesWhy)
{
    const std::string why = "the output cannot be written in /srv/out/: Permission denied";
    // Format 513 accepts code 69, which Add uses, so the count of convertible documents at the end
    // of each case depends on the failure alone.
    form->SelectOutputFormat(513, 0);
    struct Case {
        HRESULT code;
        // Whether the failure is held against the document, which then leaves it out of the next
        // job.
        bool marked;
        std::string line;
    };
    for (const Case& c : std::vector<Case>{{E_CONVERSION_WRITE_FAILED, false, "a.txt: " + why},
                                           {E_CONVERSION_ENGINE_MISSING, false, "a.txt: " + why},
                                           {E_CONVERSION_BAD_OPTIONS, false, "a.txt: " + why},
                                           {static_cast<HRESULT>(0x80040393u), true, "a.txt: " + why}}) {
        SCOPED_TRACE(c.code);
        // The cases share one form, so the previous case's document has to go first; otherwise the
        // report would cover two.
        form->DeleteDocuments(pcAllDocumentsClosing);
        TDocumentInfo* document = Add("a.txt");
        // Nothing opens the document here, so it is made ready by hand. One that is not ready
        // would be left out of the job.
        document->SetState({dsReady, dsParsed});
        ASSERT_TRUE(form->CheckBeforeConversion(pcAllDocuments));
        document->IncludeState(dsQueued);
        form->OnConverterFileStart(document->Id);
        form->OnConverterError(c.code, document->Id, why);
        // The same error again must neither raise the count nor add a second line to the report.
        form->OnConverterError(c.code, document->Id, why);
        form->OnConverterFileComplete(document->Id);
        EXPECT_EQ(form->Counters().failed, 1);
        EXPECT_EQ(form->Counters().converted, 0);
        EXPECT_EQ(form->NotConvertedText(), c.line);
        EXPECT_EQ(document->HasState(dsError), c.marked);
        EXPECT_EQ(document->HasState(dsConvertFailed), c.marked);
        // Both flags must be cleared whichever way the job failed, or the document would still
        // look busy.
        EXPECT_FALSE(document->HasState(dsQueued) || document->HasState(dsOutputStarted));
        EXPECT_EQ(form->Documents().CountConvertible(form->AcceptedInputs()), c.marked ? 0 : 1);
    }
}

TEST_F(MainWindow, AnOutputFolderTypedWithATildeIsInTheHomeFolder)
{
    const std::string home = QDir::homePath().toStdString();
    form->SetOutputFolder("~/Converted");
    EXPECT_EQ(form->OutputFolder(), home + "/Converted");
    form->SetOutputFolder("~");
    EXPECT_EQ(form->OutputFolder(), home);
    // Only a leading tilde stands for the home folder; one inside the path is an ordinary folder
    // name.
    form->SetOutputFolder("/srv/~/out");
    EXPECT_EQ(form->OutputFolder(), "/srv/~/out");
}

TEST_F(MainWindow, ClosingAllAsksOnceWithYesToAllAndStopsAtNo)
{
    // Queued documents are busy, and closing a busy document asks first.
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) Add(name)->IncludeState(dsQueued);
    {
        // 7 is the result of No. The block ends this script before the next one is set up.
        dialogstest::ScriptedAnswers no = dialogstest::ScriptedAnswers::ForMessages([](TFormMessageDlg&) { return 7; });
        form->DeleteDocuments(pcAllDocumentsClosing);
        EXPECT_EQ(no.shown, 1);
        EXPECT_EQ(form->Documents().Count(), 3);
    }
    Add("d.txt");  // not busy: closes without a question
    // 10 is the result of "Yes to all": one answer covers all three busy documents.
    dialogstest::ScriptedAnswers all = dialogstest::ScriptedAnswers::ForMessages([](TFormMessageDlg&) { return 10; });
    form->DeleteDocuments(pcAllDocumentsClosing);
    EXPECT_EQ(all.shown, 1);
    EXPECT_EQ(form->Documents().Count(), 0);
    EXPECT_EQ(form->tabDocuments->Tabs()->Count(), 0);
}

TEST_F(MainWindow, TheRunsTemporaryFolderIsPrivateAndGoesAtClose)
{
    form->Show();
    const std::string temp = form->TempFolder();
    // With an empty path the lines below would work in the current folder, so the test stops here.
    ASSERT_FALSE(temp.empty());
    // Only the read, write and execute bits are compared: everything for the owner, nothing for
    // group or others.
    EXPECT_EQ(fs::status(temp).permissions() & fs::perms::all, fs::perms::owner_all);
    // The folder name must end in a separator for this to land inside it. The file makes sure that
    // closing removes a folder that is not empty.
    std::ofstream(temp + "part.bin") << "x";
    form->Close();
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(form->IsClosing());
}

TEST_F(MainWindow, ThePreviewFollowsTheCurrentTabAndLetsGoOfClosedDocuments)
{
    TDocumentInfo* a = Add("a.txt");
    TDocumentInfo* b = Add("b.txt");
    ASSERT_NE(form->FramePreview, nullptr);
    // Reaching b shows that adding it had left the first tab current; from b, the step would have
    // wrapped to a.
    form->SelectDocument(pcNext);
    EXPECT_EQ(form->FramePreview->GetCurrentDocument(), b);
    EXPECT_TRUE(b->HasState(dsShown));
    form->SelectDocument(pcNext);  // wraps to the first tab
    EXPECT_EQ(form->FramePreview->GetCurrentDocument(), a);
    EXPECT_FALSE(b->HasState(dsShown));

    // Closing the shown document moves the preview to the tab that becomes current, and
    // closing the last one empties it.
    form->DeleteDocuments(pcCurrentDocument);
    EXPECT_EQ(form->FramePreview->GetCurrentDocument(), form->CurrentDocument());
    EXPECT_EQ(form->Documents().Count(), 1);
    form->DeleteDocuments(pcCurrentDocument);
    // The preview must drop its pointer along with the last document, and it then has no page,
    // given as -1.
    EXPECT_EQ(form->FramePreview->GetCurrentDocument(), nullptr);
    EXPECT_EQ(form->PreviewCurrentPage(), -1);
}
