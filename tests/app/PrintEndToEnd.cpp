// The whole program prints under a real X server: a five-page PDF and a three-page DOCX from the
// command line, each printed with the Print command (the letter with the preview bar's Print
// button) through the system's print dialog (answered here: the PDF file printer, all pages or a
// range) onto a file. Every sheet printed must carry
// its page's text, read back with pdftotext; a print that fails must say so in a message.
//
// usage: print-e2e <binary dir> <screenshot folder>
#include "app/MainForm.h"
#include "app/WinMain.h"
#include "app/data/AppDataModule.h"
#include "app/data/DocumentPrint.h"
#include "app/frames/FramePreview.h"
#include "app/ui/MessageDlg.h"
#include "tests/app/EndToEndSupport.h"
#include "tests/app/ScriptedDialogs.h"
#include "Externals/Subprojects/YOXComponents/YOXTabControl.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "platform/vcl/ActionList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/PrintDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {
std::string Output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) return {};
    return process.readAllStandardOutput().toStdString();
}

int PageCount(const std::string& pdf)
{
    const std::string info = Output("pdfinfo", {QString::fromStdString(pdf)});
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string PageText(const std::string& pdf, int page)
{
    const QString n = QString::number(page);
    return Output("pdftotext", {"-f", n, "-l", n, "-layout", QString::fromStdString(pdf), "-"});
}

// Words of a text without the line breaks and runs of blanks layout adds, ligatures as letters.
std::string Squeezed(const std::string& text)
{
    return QString::fromStdString(text).normalized(QString::NormalizationForm_KC).simplified().toStdString();
}

// One print through the dialog: the file printer, and the range (0: all pages).
struct PrintRun {
    std::string output;
    int from = 0;
    int to = 0;
};

// Answers the system's print dialog as a user would: the PDF file printer, the file, the range.
bool AnswerPrintDialog(const PrintRun& run)
{
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog) return false;
    if (auto* printers = dialog->findChild<QComboBox*>("printers")) {
        const int toFile = printers->findText("PDF", Qt::MatchContains);
        if (toFile >= 0) printers->setCurrentIndex(toFile);
    }
    auto* file = dialog->findChild<QLineEdit*>("filename");
    if (!file) {
        std::fprintf(stderr, "print-e2e: the print dialog has no file name box\n");
        dialog->reject();
        return true;
    }
    file->setText(QString::fromStdString(run.output));
    auto* all = dialog->findChild<QRadioButton*>("printAll");
    auto* range = dialog->findChild<QRadioButton*>("printRange");
    auto* from = dialog->findChild<QSpinBox*>("from");
    auto* to = dialog->findChild<QSpinBox*>("to");
    if (run.from > 0 && range && from && to) {
        range->setChecked(true);
        to->setValue(run.to);
        from->setValue(run.from);
    } else if (all) {
        all->setChecked(true);
    }
    dialog->accept();
    return true;
}

int Fail(const std::string& why)
{
    std::fprintf(stderr, "print-e2e: %s\n", why.c_str());
    return 1;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return Fail("usage: print-e2e <binary dir> <screenshot folder>");
    const std::string bin = argv[1];
    const std::string shots = argv[2];
    if (!e2e::RegisterComponents(bin))
        return Fail("the components could not be registered");

    const std::vector<std::string> pdfPages = {"Harbour report page one", "Tide tables page two",
                                               "Crane schedule page three", "Berth list page four",
                                               "Signatures page five"};
    const std::string pdf = fixtures::ScratchDir() + "report.pdf";  // written once Qt runs
    const std::vector<std::string> docxPages = {"Letter opening on sheet one", "Middle of the letter on sheet two",
                                                "Closing words on sheet three"};
    // One paragraph per page, each after a page break.
    std::vector<std::string> paragraphs = {docxPages[0]};
    for (size_t i = 1; i < docxPages.size(); ++i)
        paragraphs.push_back("</w:t><w:br w:type=\"page\"/><w:t>" + docxPages[i]);
    const std::string docx = fixtures::WriteDocx("letter.docx", paragraphs);

    std::vector<std::string> arguments = {pdf, docx};
    e2e::ProgramApplication application(arguments);
    fixtures::WriteTextPdf("report.pdf", pdfPages);

    std::vector<std::string> messages;
    dialogstest::ScriptedAnswers answers = dialogstest::ScriptedAnswers::ForMessages([&](TFormMessageDlg& dialog) {
        messages.push_back(dialog.MessageText());
        std::fprintf(stderr, "print-e2e: message: %s\n", dialog.MessageText().c_str());
        return mrDlgYes;  // "Fit to area?": yes
    });

    // The prints: the PDF whole and a range of it, then the DOCX whole.
    struct Step {
        int tab;
        PrintRun run;
        std::vector<std::string> pages;
        bool printButton = false;  // the preview bar's Print button, not the menu's command
    };
    const std::string out = fixtures::ScratchDir();
    std::vector<Step> steps = {
        {0, {out + "printed-report.pdf"}, pdfPages},
        {0, {out + "printed-report-2-4.pdf", 2, 4}, {pdfPages.begin() + 1, pdfPages.begin() + 4}},
        {1, {out + "printed-letter.pdf"}, docxPages, true},
    };
    size_t step = 0;
    bool printing = false;
    bool dialogAnswered = false;
    std::string failure;
    int ticks = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (++ticks > 2400) {  // four minutes: LibreOffice starting cold on a loaded machine
            failure = "timed out";
            if (frmMain) frmMain->Close();
            return;
        }
        if (!frmMain || !frmMain->Visible() || !AppDataModule) return;
        if (frmMain->Documents().Count() < 2 || frmMain->PreparingCount() > 0) return;
        if (printing) {
            if (TDocumentPrint::Jobs() > 0) return;
            printing = false;
            ++step;
        }
        if (step == steps.size() || !failure.empty()) {
            e2e::SaveWindowShot(frmMain->Widget(), QString::fromStdString(shots + "/after-print.png"));
            frmMain->Close();
            return;
        }
        const Step& next = steps[step];
        while (frmMain->tabDocuments->TabIndex() != next.tab) frmMain->SelectDocument(pcNext);
        // No system print queue is needed for the file printer.
        AppDataModule->PrinterCount = [] { return 1; };
        dialogAnswered = false;
        QTimer::singleShot(0, [&, run = next.run] { dialogAnswered = AnswerPrintDialog(run); });
        printing = true;
        if (next.printButton) {
            QToolButton* button = frmMain->FramePreview->sbtnPrint;
            e2e::SaveWindowShot(frmMain->Widget(), QString::fromStdString(shots + "/print-button.png"));
            if (!button->isVisible() || !button->isEnabled()) failure = "the preview bar's Print button is not there";
            else button->click();
        } else
            AppDataModule->Action("actPrint")->Execute();
        if (!dialogAnswered) failure = "the print dialog did not show";
    });
    driver.start(100);

    QDir().mkpath(QString::fromStdString(shots));
    WinMain();

    if (!failure.empty()) return Fail(failure);
    if (step != steps.size()) return Fail("not every print ran");
    int wrong = 0;
    for (const Step& s : steps) {
        const int pages = PageCount(s.run.output);
        std::printf("print-e2e: %s: %d pages\n", s.run.output.c_str(), pages);
        if (pages != static_cast<int>(s.pages.size())) {
            std::fprintf(stderr, "print-e2e: %s has %d pages, expected %zu\n", s.run.output.c_str(), pages,
                         s.pages.size());
            ++wrong;
            continue;
        }
        for (size_t p = 0; p < s.pages.size(); ++p) {
            const std::string text = Squeezed(PageText(s.run.output, static_cast<int>(p) + 1));
            if (text.find(s.pages[p]) == std::string::npos) {
                std::fprintf(stderr, "print-e2e: page %zu of %s reads \"%s\", expected \"%s\"\n", p + 1,
                             s.run.output.c_str(), text.c_str(), s.pages[p].c_str());
                ++wrong;
            }
        }
    }
    if (wrong) return Fail(std::to_string(wrong) + " printed pages are missing or wrong");
    std::printf("print-e2e: every page printed with its text\n");
    return 0;
}
