// The main window's figures, in one run under a display (xvfb-run):
//  - start to the main window shown and ready (no splash wait: the program's start-up only);
//  - start to the 20 documents prepared (laid out, parsed);
//  - resident memory with 20 documents open and prepared, ours and the office processes';
//  - Convert to the report for 20 mixed documents, beside one LibreOffice call converting
//    the same files to PDF; every output must open with the page count of LibreOffice's own.
//  With "pick": the files are added 5 s after the window is shown, as a user who picks them in
//  the open dialog; the time to prepared then counts from that moment.
// usage: xvfb-run main_window_bench <binary dir> [pick]   (in a scratch TMPDIR and VELLUMPORT_HIVES)
// VELLUMPORT_OFFICE_PROCESSES and VELLUMPORT_OFFICE_WARM=0 give the figures of other pool set-ups.
#include "app/MainForm.h"
#include "app/WinMain.h"
#include "app/data/AppDataModule.h"
#include "app/ui/MessageDlg.h"
#include "engine/backends/FormatCodes.h"
#include "engine/backends/MuPdfBackend.h"
#include "tests/app/ScriptedDialogs.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "platform/vcl/Application.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/proc_status.h"

namespace {
long ResidentKb(const std::string& process = "self")
{
    return std::max(0L, bench::ProcStatusKb("VmRSS", process));
}

// Resident memory of every process below ours (the office workers and their office processes).
long DescendantsResidentKb()
{
    std::map<int, int> parents;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        int parent = 0;
        rest >> state >> parent;
        parents[std::stoi(name)] = parent;
    }
    const int self = ::getpid();
    long total = 0;
    for (const auto& [pid, parent] : parents) {
        int up = parent;
        while (up > 1 && up != self) up = parents.count(up) ? parents[up] : 0;
        if (up == self) total += ResidentKb(std::to_string(pid));
    }
    return total;
}

int PagesOf(const std::string& pdf)
{
    engine::OpenOutcome outcome;
    auto document = engine::MuPdfBackend::Open(pdf, engine::FormatPdf, "", &outcome);
    return document ? document->PageCount() : -1;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: main_window_bench <binary dir>\n");
        return 1;
    }
    const std::string bin = argv[1];
    const bool pick = argc > 2 && std::string(argv[2]) == "pick";
    constexpr qint64 kPickMs = 5000;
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
    if (pick) arguments.resize(1);
    arguments.push_back("-cfmt:513");
    const std::string output = fixtures::ScratchDir() + "bench-out";
    std::vector<char*> args;
    for (std::string& a : arguments) args.push_back(a.data());
    int count = static_cast<int>(arguments.size());

    QElapsedTimer clock;
    clock.start();
    TApplication application(count, args.data());
    application.Initialize();
    qint64 shown = -1, added = 0, prepared = -1, convertStart = -1, reported = -1;
    long memory = -1, officeMemory = -1;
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
        if (pick && added == 0) {
            if (clock.elapsed() < shown + kPickMs) return;
            added = clock.elapsed();
            std::vector<std::string> files = documents;
            frmMain->AddFilesToList(files, true);
        }
        if (convertStart >= 0 || frmMain->Documents().Count() < 20 || frmMain->PreparingCount() > 0) return;
        prepared = clock.elapsed();
        memory = ResidentKb();
        officeMemory = DescendantsResidentKb();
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

    // Every document converted, into a PDF of as many pages as LibreOffice's own.
    int checked = 0;
    for (const std::string& document : documents) {
        const std::string stem = std::filesystem::path(document).stem().string();
        const int ours = PagesOf(output + "/" + stem + ".pdf");
        const int theirs = PagesOf(output + "-lo/" + stem + ".pdf");
        if (ours > 0 && ours == theirs) ++checked;
        else std::printf("%s: %d pages, LibreOffice's %d\n", stem.c_str(), ours, theirs);
    }

    std::printf("start to main window shown: %lld ms (target < 500 ms)\n", static_cast<long long>(shown));
    std::printf("%s to 20 documents prepared: %lld ms\n", pick ? "files added" : "start",
                static_cast<long long>(prepared - added));
    std::printf("resident memory with 20 documents open: %.1f MB (office processes: %.1f MB more)\n", memory / 1024.0,
                officeMemory / 1024.0);
    std::printf("Convert to report, 20 documents: %lld ms\n", static_cast<long long>(reported - convertStart));
    std::printf("soffice --headless --convert-to pdf, same files: %lld ms (exit %d)\n", static_cast<long long>(officeMs),
                officeResult);
    std::printf("soffice time / Convert to report: %.2fx (target >= 2x)\n",
                static_cast<double>(officeMs) / static_cast<double>(std::max<qint64>(reported - convertStart, 1)));
    std::printf("outputs that open with LibreOffice's page count: %d of %zu\n", checked, documents.size());
    return checked == static_cast<int>(documents.size()) ? 0 : 1;
}
