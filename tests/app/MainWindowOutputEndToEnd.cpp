// The whole program under a real X server, run as an ordinary user would (without root's right to
// write anywhere), with two PDFs from the command line:
// 1. Convert into a read-only folder: the report names the folder and why, the documents stay as
//    they were (no error on their tabs, convertible, the preview without a number); then into
//    folders that cannot be made (under a folder the user may not enter, under a file): each
//    time the message names the folder and why, and the program goes on;
// 2. Convert to rich HTML into a folder that holds a folder of the first output's name with a
//    file of the user's in it: the question is asked, Replace replaces the pages and keeps the
//    user's file;
// 3. Convert again into "~/Converted": the PDFs land in the home folder; as root only, then to
//    DOCX into a folder on a full disk of its own: the report says the disk is full, the documents
//    stay as they were, and nothing is left beside the user's files (no lock of the office); once
//    room is made, the same conversion succeeds;
// 4. Convert again and close the window at once: the job ends while the question is open, its
//    report comes due, and Yes closes the program promptly.
// The window, the messages and the question are shot into the screenshot folder.
//
// usage: main-window-output-e2e <binary dir> <screenshot folder>
#include "app/MainForm.h"
#include "app/WinMain.h"
#include "app/data/AppDataModule.h"
#include "app/frames/FramePreview.h"
#include "app/frames/PreviewScreenshot.h"
#include "app/ui/MessageDlg.h"
#include "platform/skin/SkinButton.h"
#include "platform/vcl/Timer.h"
#include "tests/app/EndToEndSupport.h"
#include "tests/app/ScriptedDialogs.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/fixtures/SmallDisk.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::vector<std::string> failures;

void Check(bool ok, const std::string& what)
{
    if (ok) return;
    failures.push_back(what);
    std::fprintf(stderr, "main-window-output-e2e: FAILED: %s\n", what.c_str());
}

// Root writes into a read-only folder all the same: the process gives up that right, as an
// ordinary user has none (before any thread starts, so that every thread and child goes without).
void ActAsOrdinaryUser()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    if (syscall(SYS_capget, &header, caps) != 0) return;
    const unsigned dropped = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    caps[0].effective &= ~dropped;
    caps[0].permitted &= ~dropped;
    caps[0].inheritable &= ~dropped;
    syscall(SYS_capset, &header, caps);
}

std::vector<std::string> Pdfs(const std::string& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".pdf") found.push_back(entry.path().string());
    return found;
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void Pump(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return 1;
    const std::string bin = argv[1];
    const QString shots = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(shots);
    if (!e2e::RegisterComponents(bin)) return 1;
    ActAsOrdinaryUser();

    const std::string first = fixtures::WritePdf("first.pdf", {{300, 400, Qt::white}, {300, 400, Qt::white}});
    const std::string second = fixtures::WritePdf("second.pdf", {{300, 400, Qt::white}});
    const std::string locked = fixtures::ScratchDir() + "locked";
    fs::create_directories(locked);
    ::chmod(locked.c_str(), 0555);
    const std::string sealed = fixtures::ScratchDir() + "sealed";
    fs::create_directories(sealed);
    ::chmod(sealed.c_str(), 0);
    const std::string aFile = fixtures::ScratchDir() + "a-file";
    std::ofstream(aFile) << "not a folder";
    const std::string home = QDir::homePath().toStdString();
    // The first output's folder name is taken by a folder with a file of the user's in it.
    const std::string web = home + "/Web";
    fs::create_directories(web + "/first");
    std::ofstream(web + "/first/mynotes.txt") << "mine";

    std::vector<std::string> arguments = {first, second, "-cfmt:513"};
    e2e::ProgramApplication application(arguments);

    // A full disk of its own, for the office target: mounting it takes root.
    const std::string full = fixtures::ScratchDir() + "full-disk/";
    auto fullDisk = std::make_unique<fixtures::SmallDisk>(full, "1m");
    if (!fullDisk->Mounted()) std::fprintf(stderr, "main-window-output-e2e: not root: no full disk is tried\n");
    const size_t reportsExpected = fullDisk->Mounted() ? 7 : 5;

    // 0 waits for the documents, 1 converts into the locked folder and tries those that cannot be
    // made, 2 converts to rich HTML, 3 into "~/Converted", 31 into the full disk and 32 into it
    // once it has room again, 4 closes.
    int step = 0;
    std::vector<std::string> reports;
    std::string question;
    std::string replaceQuestion;
    bool closedPromptly = false;
    QElapsedTimer sinceYes;
    bool answering = false;  // shooting a message runs the loop: the driver waits meanwhile
    // Runs of the module's timer job that shows a finished job's report, or holds it while the
    // window asks whether to close.
    int deferredRuns = 0;
    bool countingDeferredRuns = false;
    auto answers = dialogstest::ScriptedAnswers::ForMessages([&](TFormMessageDlg& dialog) {
        const std::string text = dialog.MessageText();
        std::fprintf(stderr, "main-window-output-e2e: message: %s\n", text.c_str());
        if (step == 2 && replaceQuestion.empty() && text.find("already exists") != std::string::npos) {
            replaceQuestion = text;
            answering = true;
            e2e::SaveWindowShot(dialog.Widget(), shots + "/replace-question.png");
            answering = false;
            dialog.Button(1)->Click();  // Replace
            return 0;
        }
        if (step == 4 && question.empty()) {
            // The question: answered only once the job has ended and its report came due.
            question = text;
            e2e::SaveWindowShot(dialog.Widget(), shots + "/close-question.png");
            const int runs = deferredRuns;
            QElapsedTimer waited;
            waited.start();
            while ((AppDataModule->HasState(asConverting) || deferredRuns == runs) && waited.elapsed() < 120000)
                Pump(20);
            Check(deferredRuns > runs, "the job's report never came due while the question was open");
            sinceYes.start();
            return mrDlgYes;
        }
        answering = true;
        e2e::SaveWindowShot(dialog.Widget(), shots + "/report-" + QString::number(reports.size() + 1) + ".png");
        answering = false;
        reports.push_back(text);
        return mrDlgCancel;
    });

    // A close that never ends would hang the test: it fails it instead.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (sinceYes.isValid() && sinceYes.elapsed() > 60000) {
            std::fprintf(stderr, "main-window-output-e2e: FAILED: the window did not close after Yes\n");
            std::_Exit(1);
        }
    });
    watchdog.start(500);

    // A job, and the window closed at once: the job ends while the question is open.
    auto closeDuringJob = [&] {
        frmMain->SetOutputFolder(home + "/Again");
        step = 4;
        frmMain->btnConvert->click();
        Check(AppDataModule->HasState(asConverting), "the last job did not start");
        frmMain->Close();
    };

    int ticks = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (++ticks > 3000) {  // five minutes: only to end a hang
            Check(false, "the steps never ended (step " + std::to_string(step) + ")");
            std::_Exit(1);
        }
        if (answering || !frmMain || !frmMain->IsWindowVisible()) return;
        if (!countingDeferredRuns) {
            TTimer* timer = AppDataModule->EventTimer();
            timer->OnTimer = [&deferredRuns, timer, run = timer->OnTimer](TComponent* sender) {
                if (timer->Tag() == jobDeferredEvent) ++deferredRuns;
                run(sender);
            };
            countingDeferredRuns = true;
        }
        TFrameDocumentPreview* preview = frmMain->FramePreview;
        QWidget* main = frmMain->Widget();
        const bool idle = !AppDataModule->HasState(asConverting) && frmMain->btnConvert->isEnabled();
        switch (step) {
        case 0:
            if (frmMain->Documents().Count() < 2 || frmMain->PreparingCount() > 0 || !preview || preview->PageCount() <= 0)
                return;
            frmMain->SetOutputFolder(locked);
            step = 1;
            frmMain->btnConvert->click();
            return;
        case 1: {
            if (reports.size() < 1 || !idle) return;
            e2e::SaveWindowShot(main, shots + "/after-read-only.png");
            const std::string& report = reports[0];
            Check(report.find(locked) != std::string::npos && report.find("Permission denied") != std::string::npos,
                  "the report does not name the folder and why: " + report);
            Check(report.find("the conversion failed") == std::string::npos, "the report blames the conversion");
            for (int i = 0; i < frmMain->Documents().Count(); ++i)
                Check(!frmMain->Documents().Get(i)->HasState(dsError), "a document carries an error after the output failed");
            Check(frmMain->Documents().CountConvertible(frmMain->AcceptedInputs()) == 2,
                  "the documents cannot be converted again");
            Check(!preview->Overlay->isVisible() || preview->Overlay->Text().find("Error -") == std::string::npos,
                  "the preview shows a raw number");
            // Folders that cannot be made: the message comes while the button's click runs.
            const struct {
                std::string folder;
                const char* why;
            } unmade[] = {{sealed + "/out", "Permission denied"}, {aFile + "/out", "Not a directory"}};
            for (const auto& u : unmade) {
                const size_t before = reports.size();
                frmMain->SetOutputFolder(u.folder);
                frmMain->btnConvert->click();
                const std::string said = reports.size() == before + 1 ? reports.back() : std::string();
                Check(said.find("Can't create destination folder.") != std::string::npos &&
                          said.find(u.folder + ": " + u.why) != std::string::npos,
                      "the message does not name " + u.folder + " and why: " + said);
                Check(!AppDataModule->HasState(asConverting) && frmMain->btnConvert->isEnabled(),
                      "the window is not ready after " + u.folder);
            }
            // The HTML button, then "Rich HTML" in the file-type row.
            frmMain->SelectOutputFormat(70, 0);
            frmMain->cmbPresetFormat->setCurrentIndex(frmMain->cmbPresetFormat->findData(518));
            Check(frmMain->CurrentTarget() == 518, "rich HTML is not the target");
            frmMain->SetOutputFolder(web);
            step = 2;
            frmMain->btnConvert->click();
            return;
        }
        case 2: {
            if (reports.size() < 4 || !idle) return;
            e2e::SaveWindowShot(main, shots + "/after-rich-html.png");
            Check(replaceQuestion.find("\"first\"") != std::string::npos,
                  "no question about the folder of the same name: " + replaceQuestion);
            Check(reports[3].find("Convertion complete succesfully!") != std::string::npos,
                  "the rich HTML conversion did not succeed: " + reports[3]);
            for (const char* file : {"first/index.html", "first/page-1.png", "first/page-2.png", "second/index.html"})
                Check(fs::is_regular_file(web + "/" + file), std::string("the rich HTML output lacks ") + file);
            std::ifstream notes(web + "/first/mynotes.txt");
            const std::string kept((std::istreambuf_iterator<char>(notes)), std::istreambuf_iterator<char>());
            Check(kept == "mine", "the user's file in the replaced folder is gone or changed");
            frmMain->SelectOutputFormat(513, 0);
            frmMain->SetOutputFolder("~/Converted");
            step = 3;
            frmMain->btnConvert->click();
            return;
        }
        case 3: {
            if (reports.size() < 5 || !idle) return;
            e2e::SaveWindowShot(main, shots + "/after-home.png");
            Check(reports[4].find("Convertion complete succesfully!") != std::string::npos,
                  "the PDF conversion into the home folder did not succeed: " + reports[4]);
            Check(Pdfs(home + "/Converted").size() == 2, "the PDFs are not in ~/Converted");
            Check(!fs::exists("~"), "a folder named ~ was made");
            if (fullDisk->Mounted()) {
                fullDisk->Fill();
                frmMain->SelectOutputFormat(65, 0);
                frmMain->SetOutputFolder(full);
                step = 31;
                frmMain->btnConvert->click();
                return;
            }
            closeDuringJob();
            return;
        }
        case 31: {
            if (reports.size() < 6 || !idle) return;
            e2e::SaveWindowShot(main, shots + "/after-full-disk.png");
            const std::string& report = reports[5];
            Check(report.find("the disk is full") != std::string::npos, "the report does not say the disk is full: " + report);
            Check(report.find("the conversion failed") == std::string::npos, "the report blames the conversion");
            for (int i = 0; i < frmMain->Documents().Count(); ++i)
                Check(!frmMain->Documents().Get(i)->HasState(dsError), "a document carries an error after the disk filled");
            Check(frmMain->Documents().CountConvertible(frmMain->AcceptedInputs()) == 2,
                  "the documents cannot be converted again after the disk filled");
            Check(Names(full) == std::vector<std::string>{".fill"}, "something was left beside the user's files");
            fs::remove(full + ".fill");
            step = 32;
            frmMain->btnConvert->click();
            return;
        }
        case 32: {
            if (reports.size() < 7 || !idle) return;
            Check(reports[6].find("Convertion complete succesfully!") != std::string::npos,
                  "the conversion did not succeed once the disk had room: " + reports[6]);
            Check(Names(full) == (std::vector<std::string>{"first.docx", "second.docx"}),
                  "the folder does not hold the two documents alone");
            fullDisk.reset();
            frmMain->SelectOutputFormat(513, 0);
            closeDuringJob();
            return;
        }
        default: return;
        }
    });
    driver.start(100);

    WinMain();
    if (sinceYes.isValid()) {
        closedPromptly = sinceYes.elapsed() < 60000;
        std::fprintf(stderr, "main-window-output-e2e: the program closed %lld ms after Yes\n",
                     static_cast<long long>(sinceYes.elapsed()));
    }
    Check(step == 4 && !question.empty(), "the close question was not asked");
    Check(closedPromptly, "the program did not close after Yes");
    Check(reports.size() == reportsExpected, "a report came after the window was closed, or one is missing");
    ::chmod(locked.c_str(), 0755);
    ::chmod(sealed.c_str(), 0755);
    std::printf("main-window-output-e2e: %s\n", failures.empty() ? "all steps passed" : "some steps failed");
    return failures.empty() ? 0 : 1;
}
