// The window's own path, as a user meets it, beside one "soffice --headless --convert-to pdf"
// call over the same documents (calls of 200 for a larger batch): the program starts with the
// documents named on its command line (the splash's three seconds included), they are prepared,
// Convert Now! is pressed once they all are, and the clock stops at the end report. Each side runs
// as a process tree of its own, measured as a whole (bench/process_tree.h): time per PDF, CPU per
// PDF and the peak of the tree's memory pages. The window side also gives the longest the window
// left its event loop unanswered (a timer's longest late tick: what the window manager's ping
// would wait at most).
//   ours                            a run on an office profile prepared by a run before
//   soffice, fresh profile          one call on a new profile (its first start restarts)
//   soffice, profile used before    one call on the profile of the call before
// usage: scripts/xvfb-desktop taskset -c 4-7 window_path_bench <binary dir> [small-count] [large-count]
// (run by hand as root for the memory pages; uses $TMPDIR or /tmp)
#include "app/MainForm.h"
#include "app/WinMain.h"
#include "app/data/AppDataModule.h"
#include "app/ui/MessageDlg.h"
#include "platform/vcl/Application.h"
#include "tests/app/ScriptedDialogs.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include "bench/bench_documents.h"
#include "bench/process_tree.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The window side, in a process of its own: argv = documents. Prints
// "<prepared s> <convert to report s> <start to report s> <longest stall ms> <when, s> <documents>".
int WindowSide(const std::string& output, std::vector<std::string> documents)
{
    std::vector<std::string> arguments = {"Vellumport"};
    arguments.insert(arguments.end(), documents.begin(), documents.end());
    arguments.push_back("-cfmt:513");
    std::vector<char*> args;
    for (std::string& a : arguments) args.push_back(a.data());
    int count = static_cast<int>(args.size());
    const int wanted = static_cast<int>(documents.size());

    QElapsedTimer clock;
    clock.start();
    TApplication application(count, args.data());
    application.Initialize();
    qint64 prepared = -1, convertStart = -1, reported = -1;
    dialogstest::ScriptedAnswers answers = dialogstest::ScriptedAnswers::ForMessages([&](TFormMessageDlg&) {
        if (convertStart >= 0 && reported < 0 && AppDataModule && !AppDataModule->HasState(asConverting)) {
            reported = clock.elapsed();
            QTimer::singleShot(0, [] { frmMain->Close(); });
            return mrDlgCancel;
        }
        return mrDlgNo;  // "open only the first ten?": all of them
    });
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!frmMain || !frmMain->Visible() || convertStart >= 0) return;
        if (frmMain->Documents().Count() < wanted || frmMain->PreparingCount() > 0) return;
        prepared = clock.elapsed();
        frmMain->SetOutputFolder(output);
        convertStart = clock.elapsed();
        frmMain->btnConvert->click();
    });
    driver.start(5);
    // The longest the event loop went without turning, from the window's start to the report.
    qint64 lastTick = -1, longestStall = 0, stallAt = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (lastTick >= 0 && reported < 0 && frmMain && frmMain->Visible() && now - lastTick > longestStall) {
            longestStall = now - lastTick;
            stallAt = lastTick;
        }
        lastTick = now;
    });
    ticker.start(10);
    WinMain();
    std::printf("%.3f %.3f %.3f %lld %.3f %d\n", prepared / 1000.0, (reported - convertStart) / 1000.0,
                reported / 1000.0, static_cast<long long>(longestStall), stallAt / 1000.0, wanted);
    std::fflush(stdout);
    return 0;
}

struct Side {
    bench::TreeFigures tree;
    int pdfs = 0;
};

void Row(const char* what, const Side& side, const Side& peer)
{
    const double perPdf = side.pdfs > 0 ? side.tree.seconds / side.pdfs : 0;
    const double cpuPerPdf = side.pdfs > 0 ? side.tree.cpu / side.pdfs : 0;
    std::printf("  %-30s %7.2f s (%3d PDFs)  %6.3f s/PDF  CPU %6.1f s  %6.3f s/PDF  pages %5ld MB  RSS %5ld MB",
                what, side.tree.seconds, side.pdfs, perPdf, side.tree.cpu, cpuPerPdf, side.tree.peakDistinctMb,
                side.tree.peakRssMb);
    if (&side != &peer && peer.pdfs > 0 && side.pdfs > 0) {
        const double speed = (peer.tree.seconds / peer.pdfs) / perPdf;
        const double cpu = cpuPerPdf / (peer.tree.cpu / peer.pdfs);
        const double pages = peer.tree.peakDistinctMb > 0
                                 ? static_cast<double>(side.tree.peakDistinctMb) / peer.tree.peakDistinctMb
                                 : 0;
        std::printf("\n  %-30s speed per PDF %.2fx, CPU per PDF %.2fx, peak pages %.2fx (against %s)", "", speed, cpu,
                    pages, "the fresh soffice");
    }
    std::printf("\n");
}

void Compare(const std::string& self, const std::string& root, int count)
{
    const std::string in = root + "in-" + std::to_string(count) + "/";
    fs::create_directories(in);
    const std::vector<bench::Source> sources = bench::MakeDocuments(in, count);
    const std::string names = root + "names-" + std::to_string(count);
    {
        std::ofstream out(names);
        for (const bench::Source& s : sources) out << s.path << "\n";
    }
    std::printf("%d documents (DOCX, RTF, HTML, ODT) to PDF\n", count);

    const std::string out = root + "out-window-" + std::to_string(count) + "/";
    std::vector<std::string> window = {self, "--window", out};
    for (const bench::Source& s : sources) window.push_back(s.path);
    Side ours;
    ours.tree = bench::MeasureTree(window, {});
    ours.pdfs = bench::CountPdfs(out);
    double prepared = 0, converted = 0, whole = 0;
    long long stall = 0;
    double stallAt = 0;
    std::istringstream(ours.tree.output) >> prepared >> converted >> whole >> stall >> stallAt;
    fs::remove_all(out);

    auto soffice = [&](const std::string& profile) {
        const std::string folder = root + "out-soffice-" + std::to_string(count) + "/";
        fs::remove_all(folder);
        fs::create_directories(folder);
        Side side;
        side.tree = bench::MeasureTree(bench::SofficeCommand(names, profile, folder), {});
        side.pdfs = bench::CountPdfs(folder);
        fs::remove_all(folder);
        return side;
    };
    const std::string profile = root + "soffice-profile-" + std::to_string(count);
    const Side fresh = soffice(profile);
    const Side used = soffice(profile);

    Row("window: start to end report", ours, fresh);
    std::printf("  %-30s prepared at %.2f s, Convert Now! to report %.2f s, longest stall %lld ms (at %.2f s)\n", "",
                prepared, converted, stall, stallAt);
    Row("soffice, fresh profile", fresh, fresh);
    Row("soffice, profile used before", used, used);
    if (used.pdfs > 0 && ours.pdfs > 0)
        std::printf("  against soffice's used profile: speed per PDF %.2fx, CPU per PDF %.2fx\n",
                    (used.tree.seconds / used.pdfs) / (ours.tree.seconds / ours.pdfs),
                    (ours.tree.cpu / ours.pdfs) / (used.tree.cpu / used.pdfs));
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--window")
        return WindowSide(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_path_bench <binary dir> [small-count] [large-count]\n");
        return 1;
    }
    const std::string bin = argv[1];
    const int small = argc > 2 ? std::atoi(argv[2]) : 38;
    const int large = argc > 3 ? std::atoi(argv[3]) : 304;
    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string root = fixtures::ScratchDir() + "window-bench-" + std::to_string(::getpid()) + "/";
    fs::remove_all(root);
    fs::create_directories(root + "tmp");
    // The window side's own registry, temporary folder and caches, as a user's first run has them.
    for (const auto& [name, value] : {std::pair<const char*, std::string>{"VELLUMPORT_HIVES", root + "hives"},
                                      {"TMPDIR", root + "tmp"},
                                      {"XDG_CACHE_HOME", root + "cache"},
                                      {"XDG_CONFIG_HOME", root + "config"}})
        ::setenv(name, value.c_str(), 1);
    fixtures::Run({bin + "/bin/regsvr", "-s", bin + "/lib/QELOfficeComponents.so"});
    double load[3] = {0, 0, 0};
    ::getloadavg(load, 3);
    std::printf("load average at start %.1f %.1f %.1f on %u cores\n", load[0], load[1], load[2],
                std::thread::hardware_concurrency());
    // A user's program has run before: its office profile is prepared.
    {
        const std::string warm = root + "warm/";
        fs::create_directories(warm);
        std::vector<std::string> window = {self, "--window", root + "out-warm/"};
        for (const bench::Source& s : bench::MakeDocuments(warm, 2)) window.push_back(s.path);
        bench::MeasureTree(window, {});
        fs::remove_all(root + "out-warm/");
    }
    std::printf("\n");
    for (int count : {small, large})
        if (count > 0) Compare(self, root, count);
    fs::remove_all(root);
    return 0;
}
