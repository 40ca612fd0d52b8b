// The first batch of a run, as a user meets it, beside one "soffice --headless --convert-to pdf"
// call over the same documents (calls of 200 for a larger batch). Each side runs as a process of
// its own and is measured as a whole process tree: wall time, CPU time (the tree's, children
// included) and the peak of the tree's memory: the resident set summed over its processes, which
// counts the office's shared code once per process; the proportional set, which shares each
// shared page among the processes that map it, and so falls for both sides when other office
// processes run on the machine; and the pages (the memory pages the tree maps, each counted once:
// what the tree holds, whatever else runs; needs root). For about 50 mixed documents and 300:
//   converter, nothing prepared   a fresh cache: the office profile is prepared first
//   converter, profile prepared   a new run with the prepared profile (the first batch, then a warm one)
//   converter, Start once office is up   the same, Start given once the warmed process is ready
//   soffice, fresh profile        one call on a new profile (its first start restarts)
//   soffice, profile used before  one call on the profile of the call before
//   soffice, profile of a desktop start   the same with the version recorded as a start with windows does
// The converter's side opens its pool as the window does (one process warmed) and starts the job
// at once. The speed-ups set whole process against whole process; the converter's rows also show
// the wait after picking files (Start to the last document), which has no counterpart on the
// other side. Each side's PDFs are read back and their pages counted.
// Usage: convert_bench [small-count] [large-count]   (run by hand; uses $TMPDIR or /tmp)
#include "engine/OfficeDocument.h"
#include "engine/backends/FormatCodes.h"
#include "engine/convert/ConversionRunner.h"
#include "engine/office/OfficeProcessPool.h"
#include "platform/process/ChildProcess.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include "bench/bench_documents.h"
#include "bench/process_tree.h"

#include <QGuiApplication>

#include <qpdf/QPDF.hh>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using bench::MakeDocuments;
using bench::MeasureTree;
using bench::Source;
using bench::TreeFigures;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class CountingEvents : public engine::ConversionEvents {
public:
    void JobProgress(int32_t) override {}
    void JobCompleted() override {}
    void DocumentStarted(int) override {}
    void DocumentProgress(int32_t, int) override {}
    void DocumentCompleted(int) override { ++completed; }
    void DocumentFailed(int32_t code, int id, const std::string& reason) override
    {
        ++failed;
        std::fprintf(stderr, "document %d failed (0x%08X): %s\n", id, static_cast<unsigned>(code), reason.c_str());
    }
    int completed = 0;
    int failed = 0;
};

std::vector<Source> ReadList(const std::string& path)
{
    std::vector<Source> sources;
    std::ifstream in(path);
    for (Source s; in >> s.format >> s.path;) sources.push_back(s);
    return sources;
}

double RunJob(engine::ConversionRunner& runner, CountingEvents& events, const std::vector<Source>& sources,
              const std::string& out)
{
    std::string task = "<Vellumport>";
    for (size_t i = 0; i < sources.size(); ++i)
        task += "<Document><Source filename=\"" + sources[i].path + "\" id=\"" + std::to_string(i + 1) +
                "\" filetype=\"" + std::to_string(sources[i].format) + "\"/><Destinations><Destination filename=\"" +
                out + "out" + std::to_string(i) + ".pdf\" filetype=\"" + std::to_string(engine::FormatPdf) +
                "\"><Options><Watermarks></Watermarks></Options></Destination></Destinations></Document>";
    task += "</Vellumport>";
    events.completed = events.failed = 0;
    const auto start = Clock::now();
    std::string error;
    if (!runner.Start(task, {}, &error)) {
        std::fprintf(stderr, "the job was refused: %s\n", error.c_str());
        return -1;
    }
    runner.Wait();
    return Since(start);
}

// The converter's side, in a process of its own: the pool warmed as the window does, the job
// started at once (with `late`, once the warmed process is ready, as when the user picks the
// files after the window opened), then (with `warm`) the same job again.
// Prints "<first> <warm> <done>".
int ConverterSide(const std::string& list, const std::string& out, bool warm, bool late)
{
    int argc = 1;
    char name[] = "convert_bench";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    const std::vector<Source> sources = ReadList(list);
    engine::OfficeProcessPool pool(engine::OfficeProcessPool::ConfiguredSize(),
                                   engine::OfficeProcessPool::DefaultSettings());
    pool.Warm();
    // The documents as the window holds them once added: opened, not yet laid out.
    std::map<int, std::shared_ptr<engine::OfficeDocument>> documents;
    for (size_t i = 0; i < sources.size(); ++i) {
        auto document = std::make_shared<engine::OfficeDocument>(&pool);
        document->Open(sources[i].path);
        documents[static_cast<int>(i + 1)] = document;
    }
    CountingEvents events;
    engine::ConversionRunner runner(
        events, [&](int id) { return documents.count(id) ? documents[id] : nullptr; }, pool, std::max(3, pool.Size()));
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (late && pool.Ready() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double first = RunJob(runner, events, sources, out);
    const int done = events.completed;
    const double again = warm ? RunJob(runner, events, sources, out) : 0;
    std::printf("%.3f %.3f %d\n", first, again, done);
    std::fflush(stdout);
    return 0;
}

// The PDFs a side wrote, read back: a file that exists but does not open, or opens with no page,
// is no converted document.
struct PdfCount {
    int files = 0;
    int good = 0;     // open, with at least one page
    long pages = 0;   // of the good ones
};

PdfCount ReadBackPdfs(const std::string& folder)
{
    PdfCount count;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        if (e.path().extension() != ".pdf") continue;
        ++count.files;
        try {
            QPDF pdf;
            pdf.setSuppressWarnings(true);
            pdf.processFile(e.path().c_str());
            const size_t pages = pdf.getAllPages().size();
            if (pages > 0) {
                ++count.good;
                count.pages += static_cast<long>(pages);
            }
        } catch (const std::exception&) {
        }
    }
    return count;
}

// One side's row: its whole process tree; for the converter also the wait after the files are
// picked (from Start to the last document), which a user of the window sees.
void Print(const char* what, const TreeFigures& f, double waitAfterPicking, const PdfCount& pdfs)
{
    char wait[64] = "";
    if (waitAfterPicking >= 0) std::snprintf(wait, sizeof wait, "  (wait after picking files %6.2f s)", waitAfterPicking);
    std::printf("  %-34s whole %6.2f s  CPU %6.1f s  peak RSS %5ld MB  PSS %5ld MB  pages %5ld MB  %d PDFs, %d with pages"
                " (%ld pages)%s\n",
                what, f.seconds, f.cpu, f.peakRssMb, f.peakPssMb, f.peakDistinctMb, pdfs.files, pdfs.good, pdfs.pages, wait);
    if (pdfs.good < pdfs.files) std::printf("  (%d PDFs do not open or have no page)\n", pdfs.files - pdfs.good);
}

void Compare(const std::string& self, const std::string& root, int count)
{
    const std::string in = root + "in-" + std::to_string(count) + "/";
    fs::create_directories(in);
    // The same few dozen documents, copied over for a large batch, as a user converts a folder.
    const std::vector<Source> sources = MakeDocuments(in, count);
    const std::string list = root + "list-" + std::to_string(count);
    {
        std::ofstream out(list);
        for (const Source& s : sources) out << s.format << " " << s.path << "\n";
    }
    std::printf("%d documents (DOCX, RTF, HTML, ODT) to PDF; %d office processes at most\n", count,
                engine::OfficeProcessPool::ConfiguredSize());
    const std::string cache = root + "cache-" + std::to_string(count) + "/";
    std::map<std::string, long> pages;  // peak memory pages of each run, by name
    std::map<std::string, long> pdfPages;  // pages of the PDFs each run wrote, by name
    auto converter = [&](const char* what, const char* mode) {
        const bool warm = std::string(mode) == "warm";
        const std::string out = root + "out-" + what + "-" + std::to_string(count) + "/";
        fs::create_directories(out);
        const TreeFigures f = MeasureTree({self, "--converter", list, out, mode},
                                          {"XDG_CACHE_HOME=" + cache, "QT_QPA_PLATFORM=offscreen"});
        double first = 0, again = 0;
        int done = 0;
        std::istringstream(f.output) >> first >> again >> done;
        const PdfCount pdfs = ReadBackPdfs(out);
        Print(what, f, first, pdfs);
        if (done != static_cast<int>(sources.size())) std::printf("  (%d documents reported done)\n", done);
        if (warm) std::printf("  %-34s wait after picking files %6.2f s\n", "converter, warm (same run, again)", again);
        fs::remove_all(out);
        pages[what] = f.peakDistinctMb;
        pdfPages[what] = pdfs.pages;
        return f.seconds;
    };
    auto soffice = [&](const char* what, const std::string& profile) {
        const std::string out = root + "out-soffice-" + std::to_string(count) + "/";
        fs::remove_all(out);
        fs::create_directories(out);
        const std::string names = root + "names-" + std::to_string(count);
        {
            std::ofstream out(names);
            for (const Source& s : sources) out << s.path << "\n";
        }
        const TreeFigures f = MeasureTree(bench::SofficeCommand(names, profile, out), {});
        const PdfCount pdfs = ReadBackPdfs(out);
        Print(what, f, -1, pdfs);
        pages[what] = f.peakDistinctMb;
        pdfPages[what] = pdfs.pages;
        return f.seconds;
    };
    const double cold = converter("converter, nothing prepared", "cold");
    const double prepared = converter("converter, profile prepared", "warm");
    const double late = converter("converter, Start once office is up", "late");
    const std::string profile = root + "soffice-profile-" + std::to_string(count);
    const double sofficeFresh = soffice("soffice, fresh profile", profile);
    const double sofficeUsed = soffice("soffice, profile used before", profile);
    // A user's own profile has seen a start with windows, which records the version and so
    // spares later starts the office's graphics self-tests: the same setting as our prepared one.
    {
        const std::string modifications = "/user/registrymodifications.xcu";
        std::ifstream prepared(cache + "vellumport/office-profile/template" + modifications);
        std::string line, item;
        while (std::getline(prepared, line))
            if (line.find("ooSetupLastVersion") != std::string::npos) item = line;
        std::ifstream in(profile + modifications);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const size_t end = text.rfind("</oor:items>");
        if (!item.empty() && end != std::string::npos) {
            text.insert(end, item + "\n");
            std::ofstream(profile + modifications, std::ios::trunc) << text;
        } else {
            std::printf("  (the version could not be recorded in soffice's profile)\n");
        }
    }
    const double sofficeDesktop = soffice("soffice, profile of a desktop start", profile);
    // Whole process against whole process: each side from its start to its end.
    std::printf("  speed-up, whole against whole: prepared %.2fx (fresh soffice), %.2fx (soffice's used profile);"
                " nothing prepared %.2fx; Start once office is up %.2fx (used profile)\n"
                "  against soffice on a desktop start's profile: prepared %.2fx, Start once office is up %.2fx\n",
                sofficeFresh / prepared, sofficeUsed / prepared, sofficeFresh / cold, sofficeUsed / late,
                sofficeDesktop / prepared, sofficeDesktop / late);
    // Both sides lay the documents out with the same office: their page totals match.
    for (const auto& [what, total] : pdfPages)
        if (total != pdfPages["soffice, profile used before"])
            std::printf("  (the PDFs of \"%s\" have %ld pages, soffice's %ld)\n", what.c_str(), total,
                        pdfPages["soffice, profile used before"]);
    auto ratio = [&](const char* ours, const char* theirs) {
        return pages[theirs] > 0 ? static_cast<double>(pages[ours]) / pages[theirs] : 0.0;
    };
    std::printf("  memory pages of the first batch against soffice's used profile: prepared %.2fx, Start once office is up"
                " %.2fx; against a desktop start's profile: %.2fx, %.2fx\n\n",
                ratio("converter, profile prepared", "soffice, profile used before"),
                ratio("converter, Start once office is up", "soffice, profile used before"),
                ratio("converter, profile prepared", "soffice, profile of a desktop start"),
                ratio("converter, Start once office is up", "soffice, profile of a desktop start"));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--converter")
        return ConverterSide(argv[2], argv[3], std::string(argv[4]) == "warm", std::string(argv[4]) == "late");
    const int small = argc > 1 ? std::atoi(argv[1]) : 48;
    const int large = argc > 2 ? std::atoi(argv[2]) : 300;
    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string root = fixtures::ScratchDir() + "convert-bench-" + std::to_string(::getpid()) + "/";
    fs::remove_all(root);
    fs::create_directories(root);
    double load[3] = {0, 0, 0};
    ::getloadavg(load, 3);
    std::printf("load average at start %.1f %.1f %.1f on %u cores\n\n", load[0], load[1], load[2],
                std::thread::hardware_concurrency());
    for (int count : {small, large})
        if (count > 0) Compare(self, root, count);
    fs::remove_all(root);
    return 0;
}
