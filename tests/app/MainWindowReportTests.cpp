// What the main window tells of a job, in a language of the language file: the question before a
// start that leaves documents out (one, or many), the reason of a document's earlier failure, and
// the report of a stopped job, which names what was converted before the stop and what was not.
#include "app/MainForm.h"
#include "app/data/AppDataModule.h"
#include "app/ui/LanguageDataModule.h"
#include "Externals/ActiveXCtrls/QELResultCodes.h"
#include "Externals/ActiveXCtrls/Reason.h"
#include "platform/com/Guid.h"
#include "platform/com/ServerRegistration.h"
#include "platform/lang/LanguageDispatcher.h"
#include "platform/vcl/Timer.h"
#include "tests/app/DataModuleTestSupport.h"
#include "tests/app/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
const CLSID* const kReportComponents[] = {&CLSID_CQELOfficeFormatChecker, &CLSID_CQELOfficeFilesCache,
                                    &CLSID_CQELOfficeUniversalConverter};

// German texts of the window, the data module and the components' reasons.
constexpr const char* kGerman =
    "languages\tEnglish\tRussian\tGerman\n"
    "[frmMain]\n"
    "warnOneFileNamed\t\t\tEines der Dokumente wird nicht konvertiert:\n"
    "warnSomeFilesNamed\t\t\t%1 der Dokumente werden nicht konvertiert:\n"
    "sStillOpening\t\t\twird noch geöffnet\n"
    "[AppDataModule]\n"
    "sConvertSkip\t\t\tDie Konvertierung wurde gestoppt.\n"
    "sStopConverted\t\t\tVor dem Stopp konvertiert:\n"
    "sStopNoneConverted\t\t\tVor dem Stopp wurde kein Dokument konvertiert.\n"
    "sNotConverted\t\t\tNicht konvertiert:\n"
    "[Reasons]\n"
    "the job was stopped\t\t\tder Auftrag wurde gestoppt\n"
    "the document cannot be read: %1\t\t\tdas Dokument kann nicht gelesen werden: %1\n";

class MainWindowReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* build = std::getenv("VP_BINARY_DIR");
        ASSERT_NE(build, nullptr);
        const std::string server = std::string(build) + "/lib/vp_fake_startup_components.so";
        for (const CLSID* clsid : kReportComponents)
            ASSERT_EQ(vpcom::SetClassesString("CLSID\\" + vpcom::GuidToString(*clsid) + "\\InprocServer32", "", server),
                      S_OK);
        language = std::make_unique<TLanguageData>(nullptr);
        language->LangDispatcher->SetFileName(scratch.Write("Vellumport.sib", kGerman));
        ASSERT_TRUE(language->LangDispatcher->LoadAllFromFile()) << language->LangDispatcher->LastError();
        language->LangDispatcher->SetActiveLanguage(3);
        module = std::make_unique<TAppDataModule>(nullptr, std::vector<std::string>{});
        form = std::make_unique<TfrmMain>(nullptr);
        ASSERT_NE(form->Converter(), nullptr);
        form->Show();
        module->EventTimer()->SetEnabled(false);  // the start-up job: nothing to open
        form->SetOutputFolder(scratch.Path() + "/out");
    }
    void TearDown() override
    {
        form.reset();
        module.reset();
        language.reset();
        for (const CLSID* clsid : kReportComponents) vpcom::DeleteClassesKey("CLSID\\" + vpcom::GuidToString(*clsid));
    }
    TDocumentInfo* Add(const std::string& name, bool ready = true)
    {
        TDocumentInfo* document = form->AddDocument(scratch.Write(name, "text"), 69);
        if (ready) document->SetState({dsReady, dsParsed});
        return document;
    }
    // The text of the one question a start asks, answered with Cancel.
    std::string StartQuestion()
    {
        std::vector<datamoduletest::Shown> shown;
        auto answers = datamoduletest::RecordMessages(shown, mrDlgCancel);
        EXPECT_FALSE(form->CheckBeforeConversion(pcAllDocuments));
        return shown.size() == 1 ? shown[0].text : "(" + std::to_string(shown.size()) + " messages)";
    }

    datamoduletest::ScratchFolder scratch;
    std::unique_ptr<TLanguageData> language;
    std::unique_ptr<TAppDataModule> module;
    std::unique_ptr<TfrmMain> form;
};
}  // namespace

TEST_F(MainWindowReport, OneDocumentLeftOutIsToldInASentenceOfItsOwn)
{
    Add("ready.txt");
    Add("a.txt", false);
    EXPECT_EQ(StartQuestion().rfind("Eines der Dokumente wird nicht konvertiert:\n\na.txt: wird noch geöffnet", 0), 0u);
    Add("b.txt", false);
    EXPECT_EQ(StartQuestion().rfind("2 der Dokumente werden nicht konvertiert:\n\na.txt: wird noch geöffnet\n"
                                    "b.txt: wird noch geöffnet",
                                    0),
              0u);
}

// A document whose conversion failed on its own is left out of the next job for that reason.
TEST_F(MainWindowReport, ADocumentThatFailedIsLeftOutWithItsReason)
{
    Add("ready.txt");
    TDocumentInfo* failed = Add("a.txt");
    form->SelectOutputFormat(513, 0);
    ASSERT_TRUE(form->CheckBeforeConversion(pcAllDocuments));
    form->OnConverterError(static_cast<HRESULT>(0x80040393u), failed->Id,
                           Reason("the document cannot be read: %1", {"xref table is broken"}));
    EXPECT_EQ(StartQuestion().rfind("Eines der Dokumente wird nicht konvertiert:\n\n"
                                    "a.txt: das Dokument kann nicht gelesen werden: xref table is broken",
                                    0),
              0u);
}

// The user stops a job of three after the first is converted: the report, which comes once the
// converter has answered for every document, names the one converted and the two it stopped.
TEST_F(MainWindowReport, AStoppedJobsReportNamesWhatWasConvertedBeforeTheStop)
{
    struct Case {
        const char* title;
        int converted;  // of a, b, c in order
        std::string report;
    } cases[] = {
        {"one converted", 1,
         "Die Konvertierung wurde gestoppt.\n\nVor dem Stopp konvertiert:\na.txt\n\n"
         "Nicht konvertiert:\nb.txt: der Auftrag wurde gestoppt\nc.txt: der Auftrag wurde gestoppt"},
        {"none converted", 0,
         "Die Konvertierung wurde gestoppt.\n\nVor dem Stopp wurde kein Dokument konvertiert.\n\n"
         "Nicht konvertiert:\na.txt: der Auftrag wurde gestoppt\nb.txt: der Auftrag wurde gestoppt\n"
         "c.txt: der Auftrag wurde gestoppt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TearDown();
        SetUp();
        std::vector<TDocumentInfo*> documents = {Add("a.txt"), Add("b.txt"), Add("c.txt")};
        form->btnStartConvert_Click();
        ASSERT_TRUE(module->HasState(asConverting));
        for (int i = 0; i < c.converted; ++i) {
            form->OnConverterFileStart(documents[i]->Id);
            form->OnConverterFileComplete(documents[i]->Id);
        }
        std::vector<datamoduletest::Shown> shown;
        auto answers = datamoduletest::RecordMessages(shown, mrDlgCancel);
        form->btnStartConvert_Click();  // Stop: the converter's end is on its way
        form->btnStartConvert_Click();  // a second click changes nothing
        // The converter answers for the documents the stop reached before it ends.
        for (size_t i = static_cast<size_t>(c.converted); i < documents.size(); ++i)
            form->OnConverterError(E_CONVERSION_CANCELLED, documents[i]->Id, Reason("the job was stopped"));
        QElapsedTimer clock;
        clock.start();
        while (shown.empty() && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.report);
        // Stopped documents stay as they were, ready for the next job.
        for (TDocumentInfo* document : documents) EXPECT_FALSE(document->HasState(dsError));
    }
}
