// The main window's figures, in one run under a display (xvfb-run):
//  - start to the main window shown and ready (no splash wait: the program's start-up only);
//  - resident memory with 20 documents open and prepared;
//  - Convert to the report for 20 mixed documents, beside one LibreOffice call converting
//    the same files to PDF.
// usage: xvfb-run main_window_bench <binary dir>   (run in a scratch TMPDIR and VELLUMPORT_HIVES)
#include "app/AppDataModule.h"
#include "app/MainForm.h"
#include "app/WinMain.h"
#include "app/dialogs/MessageDlg.h"
#include "tests/app/ScriptedDialogs.h"
#include "tests/engine/DocumentFixtures.h"
#include "platform/vcl/Application.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: main_window_bench <binary dir>\n");
        return 1;
    }
    const std::string bin = argv[1];
    fixtures::Run({bin + "/bin/regsvr", "-s", bin + "/lib/QELOfficeComponents.so"});
    std::vector<std::string> arguments = {"Vellumport"};
    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 2) {
        case 0: arguments.push_back(fixtures::WriteDocx("doc" + n + ".docx", {"Paragraph one of " + n, "Two."})); break;
        default: arguments.push_back(fixtures::WritePdf("pdf" + n + ".pdf", {{300, 400, Qt::white}, {300, 400, Qt::white}})); break;
        }
    }
    const std::vector<std::string> documents(arguments.begin() + 1, arguments.end());
    arguments.push_back("-cfmt:513");
    const std::string output = fixtures::ScratchDir() + "bench-out";
    std::vector<char*> args;
    for (std::string& a : arguments) args.push_back(a.data());
    int count = static_cast<int>(arguments.size());

    QElapsedTimer clock;
    clock.start();
    TApplication application(count, args.data());
    application.Initialize();
    qint64 shown = -1, convertStart = -1, reported = -1;
    long memory = -1;
    dialogstest::ScriptedAnswers answers = dialogstest::ScriptedAnswers::ForMessages([&](TFormMessageDlg&) {
        if (convertStart >= 0 && reported < 0 && AppDataModule && !AppDataModule->HasState(asConverting)) {
            reported = clock.elapsed();
            QTimer::singleShot(0, [] { frmMain->Close(); });
            return mrDlgCancel;
        }
        return mrDlgOk;
    });
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!frmMain || !frmMain->Visible()) return;
        if (shown < 0) shown = clock.elapsed();
        if (convertStart >= 0 || frmMain->Documents().Count() < 20 || frmMain->PreparingCount() > 0) return;
        memory = ResidentKb();
        frmMain->SetOutputFolder(output);
        convertStart = clock.elapsed();
        frmMain->btnConvert->click();
    });
    driver.start(5);
    WinMain();

    std::filesystem::create_directories(output + "-lo");
    std::vector<std::string> office = {"soffice", "--headless", "--convert-to", "pdf", "--outdir", output + "-lo"};
    office.insert(office.end(), documents.begin(), documents.end());
    QElapsedTimer officeClock;
    officeClock.start();
    const int officeResult = fixtures::Run(office);
    const qint64 officeMs = officeClock.elapsed();

    std::printf("start to main window shown: %lld ms (target < 500 ms)\n", static_cast<long long>(shown));
    std::printf("resident memory with 20 documents open: %.1f MB\n", memory / 1024.0);
    std::printf("Convert to report, 20 documents: %lld ms\n", static_cast<long long>(reported - convertStart));
    std::printf("soffice --headless --convert-to pdf, same files: %lld ms (exit %d)\n", static_cast<long long>(officeMs),
                officeResult);
    return 0;
}
