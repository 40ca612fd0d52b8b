// Printing through the real conversion components onto a PDF file printer: the print command's
// page range reaches the printer document.
#include "app/AppDataModule.h"

#include "DataModuleTestSupport.h"
#include "app/DocumentPrint.h"
#include "app/com/CreateComponent.h"
#include "Externals/ActiveXCtrls/IQELOfficeFilesCache.h"
#include "platform/com/BString.h"
#include "platform/vcl/ActionList.h"
#include "platform/vcl/PrintDialog.h"
#include "tests/engine/DocumentFixtures.h"

#include <QPrinter>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
        for (int i = 0; i < 1000 && pages < 5; ++i) {
            QThread::msleep(10);
            file->GetPageCount(&pages);
        }
        ASSERT_EQ(pages, 5);

        document = new TDocumentInfo;
        document->AddRef();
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
    TDocumentPrint job(module->PrintDialog()->Printer());
    job.Attach(cache.Get(), document);
    document->IncludeState(dsPreparing);
    EXPECT_EQ(job.TestPrint(2), S_FALSE);
    job.Start("<Watermarks></Watermarks>", 2);
    EXPECT_EQ(PdfPages(output), 0);
    document->ExcludeState(dsPreparing);
    EXPECT_EQ(job.TestPrint(2), S_OK);
}
