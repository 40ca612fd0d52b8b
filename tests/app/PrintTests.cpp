// Printing on the print thread onto a PDF file printer: through the real conversion components
// (the print command's page range reaches the printer document), and through a source of the
// tests' own that records the pages asked for and can hold a page back or fail.
#include "app/data/AppDataModule.h"

#include "DataModuleTestSupport.h"
#include "ScriptedDialogs.h"
#include "app/com/CreateComponent.h"
#include "app/data/DocumentPrint.h"
#include "Externals/ActiveXCtrls/IQELOfficeFilesCache.h"
#include "platform/com/BString.h"
#include "platform/vcl/ActionList.h"
#include "platform/vcl/PrintDialog.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"
#include "platform/win/Messages.h"
#include "app/model/AppMessages.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <atomic>
#include <fstream>
#include <functional>
#include <future>
#include <regex>
#include <sstream>

using datamoduletest::RecordingMainWindow;

namespace {
constexpr LONG DocumentId = 7;

// The pages of a PDF file as its page objects count them.
int PdfPages(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    const std::regex page(R"(/Type\s*/Page(?!s))");
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), page), std::sregex_iterator()));
}

// A five-page document opened and prepared in the files cache, as the main window holds it.
class Printing : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string bin = std::getenv("VP_BINARY_DIR");
        ASSERT_EQ(fixtures::Run({bin + "/bin/regsvr", bin + "/lib/QELOfficeComponents.so"}), 0);
        CoInitialize(nullptr);
    }

    void SetUp() override
    {
        ASSERT_EQ(CreateComponent(CLSID_CQELOfficeFilesCache, cache), S_OK);
        ASSERT_EQ(CreateComponent(CLSID_CQELOfficeFile, file), S_OK);
        const std::string pdf = fixtures::WritePdf("five.pdf", std::vector<fixtures::PdfPage>(5, {300, 400, Qt::white}));
        const vpcom::BString path(pdf);
        ASSERT_EQ(file->OpenFile(path.Get(), 0), S_OK);
        ASSERT_EQ(cache->AddFile(DocumentId, file.Get()), S_OK);
        ASSERT_EQ(file->StartParse(), S_OK);
        LONG pages = 0;
        for (int i = 0; i < 3000 && pages < 5; ++i) {
            QThread::msleep(10);
            file->GetPageCount(&pages);
        }
        ASSERT_EQ(pages, 5);

        document = new TDocumentInfo;  // its one owner: the last Release frees it
        document->SetFileName(pdf, nullptr);
        document->Id = DocumentId;
        document->SetState({dsReady});
        window.current = document;
        window.officeFile = file.Get();
        window.filesCache = cache.Get();
        module = std::make_unique<TAppDataModule>(nullptr, std::vector<std::string>{});
        module->SetMainWindow(&window);
        module->PrinterCount = [] { return 1; };
        output = fixtures::ScratchDir() + "/printed.pdf";
        std::filesystem::remove(output);
        QPrinter& printer = module->PrintDialog()->Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(output));
    }

    void TearDown() override
    {
        module.reset();
        document->Release();
    }

    // Prints with that choice in the print dialog and answers the fit question with Yes.
    int Print(TPrintRange range, int from = 1, int to = 5)
    {
        auto previous = TPrintDialog::SetExecuteHandler([&](TPrintDialog& dialog) {
            dialog.PrintRange = range;
            dialog.FromPage = from;
            dialog.ToPage = to;
            return true;
        });
        std::vector<datamoduletest::Shown> shown;
        auto script = datamoduletest::RecordMessages(shown, mrDlgYes);
        module->Action("actPrint")->Execute();
        TPrintDialog::SetExecuteHandler(previous);
        EXPECT_TRUE(TDocumentPrint::WaitForJobs(30000));
        return PdfPages(output);
    }

    ComPtr<IQELOfficeFilesCache> cache;
    ComPtr<IQELOfficeFile> file;
    TDocumentInfo* document = nullptr;
    RecordingMainWindow window;
    std::unique_ptr<TAppDataModule> module;
    std::string output;
};
}  // namespace

TEST_F(Printing, AllPagesSelectionAndARange)
{
    EXPECT_EQ(Print(prAllPages), 5);
    window.previewPage = 3;
    EXPECT_EQ(Print(prSelection), 1);
    EXPECT_EQ(Print(prPageNums, 2, 3), 2);
    EXPECT_FALSE(document->HasState(dsPrinting));
}

TEST_F(Printing, ADocumentBeingPreparedDoesNotPrint)
{
    auto* job = new TDocumentPrint(module->PrintDialog()->Printer());
    job->Attach(cache.Get(), document);
    EXPECT_EQ(job->TestPrint(2), S_OK);
    document->IncludeState(dsPreparing);
    EXPECT_EQ(job->TestPrint(2), S_FALSE);
    job->Start("<Watermarks></Watermarks>", 2);
    EXPECT_TRUE(TDocumentPrint::WaitForJobs(30000));
    EXPECT_EQ(PdfPages(output), 0);
}

// --- The print thread over a source of the tests' own ------------------------------------------

namespace {
class CFakeSource
    : public vpcom::ComObject<CFakeSource, vpcom::DispatchImpl<CFakeSource, IQELXMLOfficeSource>> {
public:
    static const vpcom::DispatchTable<IQELXMLOfficeSource>& DispatchEntries()
    {
        static const vpcom::DispatchTable<IQELXMLOfficeSource> table;
        return table;
    }

    LONG pageCount = 5;
    HRESULT openResult = S_OK;
    // A page index whose drawing fails.
    LONG failingPage = -100;
    std::function<void(LONG page)> onPage;
    std::vector<LONG> pages;  // written by the print thread, read after it ended
    std::vector<std::string> settings;
    std::string opened;
    std::atomic<int> tests{0};
    std::atomic<bool> closed{false};

    HRESULT set_OfficeFilesCache(IQELOfficeFilesCache*) override { return S_OK; }
    HRESULT Open(BSTR xml) override
    {
        opened = vpcom::BStrToUtf8(xml);
        return openResult;
    }
    HRESULT Close() override
    {
        closed = true;
        return S_OK;
    }
    HRESULT GetPageCount(LONG* count) override
    {
        *count = pageCount;
        return S_OK;
    }
    HRESULT set_Watermark(BSTR) override { return S_OK; }
    HRESULT PrintPage(LONG page, HANDLE* dc, BSTR xml) override
    {
        if (page == -1) {
            ++tests;
            return S_OK;
        }
        pages.push_back(page);
        settings.push_back(vpcom::BStrToUtf8(xml));
        if (onPage) onPage(page);
        if (page == failingPage) return E_FAIL;
        static_cast<QPainter*>(*dc)->drawText(100, 100, QString::number(page));
        return S_OK;
    }
};

// A prepared document, a file printer and the messages the windows receive.
class PrintThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = new TDocumentInfo;  // its one owner: the last Release frees it
        document->SetFileName("/docs/five.pdf", nullptr);
        document->Id = DocumentId;
        document->SetState({dsReady});
        window.mainHandle = target.Handle();
        window.previewHandle = target.Handle();
        module = std::make_unique<TAppDataModule>(nullptr, std::vector<std::string>{});
        module->SetMainWindow(&window);
        output = fixtures::ScratchDir() + "/thread.pdf";
        std::filesystem::remove(output);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(output));
    }
    void TearDown() override
    {
        EXPECT_TRUE(TDocumentPrint::WaitForJobs(30000));
        module.reset();
        document->Release();
    }

    TDocumentPrint* Job(int first = 0, int last = 0)
    {
        auto* job = new TDocumentPrint(printer);
        job->Attach(source.Get(), document);
        job->SetPageRange(first, last);
        return job;
    }
    // Starts a job and waits until it has freed itself.
    void Run(TDocumentPrint* job)
    {
        job->Start("<Watermarks></Watermarks>", 2);
        ASSERT_TRUE(TDocumentPrint::WaitForJobs(30000));
    }

public:  // the cases' arrangements reach these
    TDocumentInfo* document = nullptr;
    ComPtr<CFakeSource> source{new CFakeSource};
    QPrinter printer;
    std::string output;
    std::vector<std::pair<WPARAM, LPARAM>> received;
    win::MessageTarget target{[this](TMessage& m) {
        if (m.Msg == WM_DOC_DOCSTATE) received.emplace_back(m.WParam, m.LParam);
    }};
    RecordingMainWindow window;
    std::unique_ptr<TAppDataModule> module;
};

// Both windows (main and preview, here one target) hear the start and the end.
const std::vector<std::pair<WPARAM, LPARAM>> StartAndEnd = {
    {DocumentId, 0x80001}, {DocumentId, 0x80001}, {DocumentId, 0x80000}, {DocumentId, 0x80000}};
}  // namespace

TEST_F(PrintThread, PagesOfTheRange)
{
    struct Case {
        const char* title;
        int first, last;
        std::vector<LONG> pages;
    };
    const Case cases[] = {
        {"all pages", 0, 0, {0, 1, 2, 3, 4}},
        {"a range", 2, 3, {1, 2}},
        {"the last page above the count", 4, 9, {3, 4}},
        {"one page", 5, 5, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        source->pages.clear();
        received.clear();
        Run(Job(c.first, c.last));
        EXPECT_EQ(source->pages, c.pages);
        // One sheet per page: a new page between two pages, none after the last.
        EXPECT_EQ(PdfPages(output), static_cast<int>(c.pages.size()));
        EXPECT_EQ(received, StartAndEnd);
        EXPECT_FALSE(document->HasState(dsPrinting));
    }
    EXPECT_EQ(source->opened, "<SingleSource><Source id=\"7\" /></SingleSource>");
    EXPECT_EQ(source->settings[0], "<PrintSettings><Mode>2</Mode><Watermarks></Watermarks></PrintSettings>");
    EXPECT_TRUE(source->closed);
}

TEST_F(PrintThread, TheInterfaceThreadDoesNotWaitForThePages)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> drawing{false};
    source->onPage = [&](LONG) {
        drawing = true;
        released.wait();
    };
    Job()->Start("", 2);
    // Start came back while the first page is still being drawn (the start's hand-over is
    // served here, as the message loop serves it).
    for (int i = 0; i < 30000 && !drawing; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    EXPECT_TRUE(drawing);
    EXPECT_EQ(TDocumentPrint::Jobs(), 1);
    EXPECT_TRUE(document->HasState(dsPrinting));
    release.set_value();
    ASSERT_TRUE(TDocumentPrint::WaitForJobs(30000));
    EXPECT_EQ(source->pages.size(), 5u);
}

TEST_F(PrintThread, CancellingTheDocumentEndsAfterTheCurrentPage)
{
    // The window deletes the document during the second page: its state becomes the cancel flag.
    source->onPage = [this](LONG page) {
        if (page == 1) document->SetState({dsCancel});
    };
    Run(Job());
    EXPECT_EQ(source->pages, (std::vector<LONG>{0, 1}));
    EXPECT_EQ(PdfPages(output), 2);
    EXPECT_EQ(received, StartAndEnd);
}

TEST_F(PrintThread, FailuresAndRefusals)
{
    struct Case {
        const char* title;
        std::function<void(PrintThread&, TDocumentPrint&)> arrange;
        std::vector<LONG> pages;
        bool messages;
    };
    const Case cases[] = {
        {"a page that fails ends the job, which still ends its document",
         [](PrintThread& t, TDocumentPrint&) { t.source->failingPage = 2; }, {0, 1, 2}, true},
        {"a source that does not open prints nothing",
         [](PrintThread& t, TDocumentPrint&) { t.source->openResult = E_FAIL; }, {}, false},
        {"a range beyond the document prints nothing", [](PrintThread&, TDocumentPrint& job) { job.SetPageRange(7, 9); },
         {}, false},
        {"a terminated job prints nothing", [](PrintThread&, TDocumentPrint& job) { job.Terminate(); }, {}, false},
        {"a document already printing", [](PrintThread& t, TDocumentPrint&) { t.document->IncludeState(dsPrinting); },
         {}, false},
        {"a document not ready", [](PrintThread& t, TDocumentPrint&) { t.document->SetState({}); }, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        source = ComPtr<CFakeSource>(new CFakeSource);
        document->SetState({dsReady});
        received.clear();
        std::vector<std::string> told;
        dialogstest::ScriptedAnswers answers = dialogstest::ScriptedAnswers::ForMessages([&](TFormMessageDlg& dialog) {
            told.push_back(dialog.MessageText());
            return mrDlgOk;
        });
        TDocumentPrint* job = Job();
        c.arrange(*this, *job);
        Run(job);
        EXPECT_EQ(source->pages, c.pages);
        EXPECT_EQ(received.empty(), !c.messages);
        EXPECT_TRUE(source->closed);
        // A job that ends before its last page tells the user; one that prints nothing by rule does not.
        if (c.pages.empty()) {
            EXPECT_TRUE(told.empty());
        } else {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told.front().find("five.pdf"), std::string::npos) << told.front();
            EXPECT_NE(told.front().find("pages printed: 2 of 5"), std::string::npos) << told.front();
        }
    }
}

TEST_F(PrintThread, TestPrintAsksTheSourceOnlyForAPrintableDocument)
{
    struct Case {
        TDocState state;
        HRESULT result;
        int tests;
    };
    for (const Case& c : {Case{{dsReady}, S_OK, 1}, Case{{dsReady, dsPreparing}, S_FALSE, 0},
                          Case{{dsReady, dsPrinting}, S_FALSE, 0}, Case{{}, S_FALSE, 0}}) {
        SCOPED_TRACE(c.state.Bits());
        source = ComPtr<CFakeSource>(new CFakeSource);
        document->SetState(c.state);
        TDocumentPrint* job = Job();
        EXPECT_EQ(job->TestPrint(2), c.result);
        EXPECT_EQ(source->tests, c.tests);
        job->Terminate();
        Run(job);
    }
    // A job without a document is ended by its start.
    (new TDocumentPrint(printer))->Start("", 2);
    EXPECT_EQ(TDocumentPrint::Jobs(), 0);
}
