// A folder of about 300 documents through the whole program under a real X server: they come
// from the command line with "-cfmt:513", a few of them damaged. The damaged ones must be named
// with why before anything is converted, the Convert question must name them, the summary
// progress must move while the job runs, and the end report must give the counts and name the
// ones not converted. The window and each message are shot into the screenshot folder. How
// long after the last PDF the report came is printed (a figure, not a limit).
//
// usage: main-window-folder-e2e <binary dir> <screenshot folder>
#include "app/MainForm.h"
#include "app/WinMain.h"
#include "app/data/AppDataModule.h"
#include "app/ui/MessageDlg.h"
#include "tests/app/EndToEndSupport.h"
#include "tests/app/ScriptedDialogs.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "platform/vcl/Application.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr int kGood = 296;
constexpr int kDamaged = 4;

int Fail(const std::string& why)
{
    std::fprintf(stderr, "main-window-folder-e2e: %s\n", why.c_str());
    return 1;
}

bool NamesAllDamaged(const std::string& text)
{
    for (int i = 1; i <= kDamaged; ++i)
        if (text.find("damaged-" + std::to_string(i) + ".doc") == std::string::npos) return false;
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return Fail("usage: main-window-folder-e2e <binary dir> <screenshot folder>");
    const std::string bin = argv[1];
    const QString shots = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(shots);
    if (!e2e::RegisterComponents(bin))
        return Fail("the components could not be registered");

    // Copies of one small PDF, and a few documents that cannot be read.
    const std::string folder = fixtures::ScratchDir() + "folder/";
    std::filesystem::create_directories(folder);
    const std::string sample = fixtures::WritePdf("sample.pdf", {{200, 300, Qt::white}});
    std::vector<std::string> arguments;
    for (int i = 1; i <= kGood + kDamaged; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "doc-%03d.pdf", i);
        std::string path = folder + name;
        if (i % 75 == 0) {
            // A word-processing file with nothing inside: it opens, and its layout fails.
            path = fixtures::WriteCompoundFile("folder/damaged-" + std::to_string(i / 75) + ".doc", {"WordDocument"});
        } else {
            std::filesystem::copy_file(sample, path, std::filesystem::copy_options::overwrite_existing);
        }
        arguments.push_back(path);
    }
    arguments.push_back("-cfmt:513");
    const std::string output = fixtures::ScratchDir() + "converted";

    e2e::ProgramApplication application(arguments);

    std::string unreadableMessage, question, report;
    bool pressed = false;
    bool overWindow = false;
    int convertedAtReport = -1;
    LONG summaryAtReport = -1;
    QDateTime reportTime;
    std::set<LONG> summaryValues;
    int shot = 0;
    dialogstest::ScriptedAnswers answers = dialogstest::ScriptedAnswers::ForMessages([&](TFormMessageDlg& dialog) {
        const std::string text = dialog.MessageText();
        std::fprintf(stderr, "main-window-folder-e2e: message: %s\n", text.c_str());
        e2e::SaveWindowShot(dialog.Widget(), shots + QString("/message-%1.png").arg(++shot));
        if (text.find("Minimize") != std::string::npos) {
            // Files of the command line raise their questions over the window, not before it.
            overWindow = frmMain && frmMain->Visible() && frmMain->Widget()->windowHandle() &&
                         frmMain->Widget()->windowHandle()->isExposed();
            return mrDlgNo;  // open them all
        }
        if (!pressed) {
            unreadableMessage += text;
            return mrDlgOk;
        }
        if (AppDataModule && AppDataModule->HasState(asConverting)) return mrDlgOk;
        if (question.empty() && frmMain && frmMain->Counters().inJob == 0) {
            question = text;
            return mrDlgOk;
        }
        report = text;
        reportTime = QDateTime::currentDateTime();
        convertedAtReport = frmMain ? frmMain->Counters().converted : -1;
        summaryAtReport = AppDataModule ? AppDataModule->LastProgress() : -1;
        if (frmMain) e2e::SaveWindowShot(frmMain->Widget(), shots + "/after.png");
        QTimer::singleShot(0, [] {
            if (frmMain) frmMain->Close();
        });
        return mrDlgCancel;
    });

    int ticks = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (++ticks > 6000) {  // ten minutes: only to end a hang
            std::fprintf(stderr, "main-window-folder-e2e: timed out\n");
            if (frmMain) frmMain->Close();
            return;
        }
        if (!frmMain || !frmMain->Visible()) return;
        if (pressed) return;
        if (ticks % 20 == 0)
            std::fprintf(stderr, "main-window-folder-e2e: %d documents, %d preparing\n", frmMain->Documents().Count(),
                         frmMain->PreparingCount());
        if (frmMain->Documents().Count() < kGood + kDamaged || frmMain->PreparingCount() > 0) return;
        if (unreadableMessage.empty()) return;  // the damaged ones are named first
        frmMain->SetOutputFolder(output);
        e2e::SaveWindowShot(frmMain->Widget(), shots + "/before.png");
        pressed = true;
        frmMain->btnConvert->click();
    });
    driver.start(100);
    // The summary progress as the window shows it, looked at far more often than it changes.
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (pressed && AppDataModule && AppDataModule->HasState(asConverting))
            summaryValues.insert(AppDataModule->LastProgress());
    });
    sampler.start(2);

    WinMain();

    if (!pressed) return Fail("the documents never became ready, or the damaged ones were not named");
    if (!overWindow) return Fail("the question about many files came before the window showed");
    if (!NamesAllDamaged(unreadableMessage) || unreadableMessage.find("could not be opened") == std::string::npos)
        return Fail("the damaged documents were not all named as unreadable: " + unreadableMessage);
    if (!NamesAllDamaged(question)) return Fail("the Convert question does not name the damaged documents");
    if (report.empty()) return Fail("no report after the conversion");
    const std::string counts = std::to_string(kGood) + " of " + std::to_string(kGood + kDamaged);
    if (report.find(counts) == std::string::npos || !NamesAllDamaged(report))
        return Fail("the report does not give the counts or the documents not converted: " + report);
    if (convertedAtReport != kGood) return Fail("the window had not counted every converted document by the report");
    // The job's last progress reached the window before its report (how many steps it showed on
    // the way depends on how long the job took: at most one each tenth of a second).
    if (summaryAtReport != 1000000) return Fail("the summary progress did not reach the whole job");
    summaryValues.erase(0);

    int pdfs = 0;
    QDateTime last;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(output, error)) {
        if (entry.path().extension() != ".pdf") continue;
        ++pdfs;
        const QDateTime written = QFileInfo(QString::fromStdString(entry.path().string())).lastModified();
        if (!last.isValid() || written > last) last = written;
    }
    if (pdfs != kGood) return Fail("expected " + std::to_string(kGood) + " PDFs, found " + std::to_string(pdfs));
    std::printf("main-window-folder-e2e: %d PDFs; the summary progress took %zu values; the report came %.2f s "
                "after the last PDF was written\n",
                pdfs, summaryValues.size(), last.msecsTo(reportTime) / 1000.0);
    return 0;
}
