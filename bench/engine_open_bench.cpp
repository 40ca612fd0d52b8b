// Opening and parsing 20 mixed documents as the application does (three at a time), through
// the engine's LibreOffice pool and MuPDF: time to the first rendered page, time to all pages,
// peak memory; beside one "soffice --headless --convert-to pdf" call over the office documents.
// Then a long PDF (573 pages): its first page drawn by another thread while the parse runs, as
// a viewer draws it, beside MuPDF drawing that page alone.
//
// usage: engine_open_bench [processes]   (default 2 LibreOffice processes)
//        engine_open_bench long          (the long PDF only)
#include "bench/proc_status.h"
#include "engine/OfficeDocument.h"
#include "engine/backends/FormatCodes.h"
#include "engine/backends/MuPdfBackend.h"
#include "engine/office/OfficeProcessPool.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <QColor>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Peak resident memory (kB) of the processes whose command line names `marker`.
long PeakOfProcessesNaming(const std::string& marker)
{
    // Adds up one peak per matching process. The peaks may have come at different moments, so the
    // sum can exceed what the processes ever held together.
    long total = 0;
    DIR* proc = ::opendir("/proc");
    while (dirent* entry = ::readdir(proc)) {
        // Process folders in /proc are named by number; this passes over the other entries, such
        // as "self" and "meminfo".
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        const std::string base = std::string("/proc/") + entry->d_name;
        std::ifstream cmd(base + "/cmdline", std::ios::binary);
        std::stringstream text;
        // Arguments in cmdline are separated by NUL bytes. Copying the whole buffer keeps the text
        // behind the first NUL searchable. A process that ended since readdir yields an empty
        // text, which does not match a non-empty marker.
        text << cmd.rdbuf();
        if (text.str().find(marker) == std::string::npos) continue;
        // A negative reading counts as 0, so it cannot lower the sum.
        total += std::max(0L, bench::ProcStatusKb("VmHWM", entry->d_name));
    }
    ::closedir(proc);
    return total;
}

// The paths in office also stand in all, which the engine run uses; the baseline takes office
// alone, so the two timings cover different sets.
struct Corpus {
    std::vector<std::string> all;
    std::vector<std::string> office;  // what LibreOffice converts in the baseline
};

// Writes 8 DOCX, 4 text and 2 HTML files for LibreOffice, then 4 PDFs, an EPUB and a TIFF: 14 + 6
// = 20 documents.
Corpus MakeCorpus()
{
    Corpus c;
    std::vector<std::string> paragraphs(120, "A paragraph of an ordinary report, written to fill pages with plain text.");
    for (int i = 0; i < 8; ++i) c.office.push_back(fixtures::WriteDocx("bench-docx-" + std::to_string(i) + ".docx", paragraphs));
    std::string text;
    for (int i = 0; i < 300; ++i) text += "Line " + std::to_string(i) + " of a plain text file.\n";
    for (int i = 0; i < 4; ++i) c.office.push_back(fixtures::WriteFile("bench-txt-" + std::to_string(i) + ".txt", text));
    std::string html = "<html><body>";
    for (int i = 0; i < 80; ++i) html += "<h2>Section " + std::to_string(i) + "</h2><p>Some words of the page.</p>";
    html += "</body></html>";
    for (int i = 0; i < 2; ++i) c.office.push_back(fixtures::WriteFile("bench-html-" + std::to_string(i) + ".html", html));
    std::vector<std::string> others;
    for (int i = 0; i < 4; ++i)
        others.push_back(fixtures::WritePdf("bench-" + std::to_string(i) + ".pdf",
                                            std::vector<fixtures::PdfPage>(30, {595, 842, QColor(230, 230, 250), 2})));
    others.push_back(fixtures::WriteEpub("bench.epub", std::string(20000, 'x')));
    others.push_back(fixtures::WriteTiff("bench.tif", std::vector<QColor>(10, Qt::gray), 800, 1100));
    // Mixed as a user adds them: every third document is one MuPDF reads.
    size_t o = 0;
    // One of the others follows each second office document, at i = 1, 3, 5 and so on. With 14 and
    // 6 files the others run out at i = 11 and the list ends with two office files. The loop after
    // this one would append leftovers if there were more others.
    for (size_t i = 0; i < c.office.size(); ++i) {
        c.all.push_back(c.office[i]);
        if (i % 2 == 1 && o < others.size()) c.all.push_back(others[o++]);
    }
    while (o < others.size()) c.all.push_back(others[o++]);
    return c;
}

// Seconds from opening `pdf` to its first page drawn by this thread while the parse runs on its
// own, and from opening it with MuPDF alone to the same page drawn.
std::pair<double, double> FirstPageOfALongDocument(const std::string& pdf)
{
    // The clock starts before Open, so the viewer figure covers opening, the wait for a parsed
    // page and the drawing.
    const auto start = Clock::now();
    OfficeDocument doc;
    std::mutex lock;
    std::condition_variable known;
    bool first = false;
    OfficeDocument::Listener listener;
    listener.pageParsed = [&](int) {
        // The flag changes under the lock, so the wake-up cannot fall between the waiting thread's
        // test of the flag and its going to sleep.
        std::lock_guard guard(lock);
        first = true;
        known.notify_all();
    };
    if (doc.Open(pdf) != 0 || !doc.StartParse(listener)) return {-1, -1};
    {
        std::unique_lock guard(lock);
        // The predicate covers a page that was parsed before this wait began: first is already
        // true and the wait returns at once.
        known.wait(guard, [&] { return first; });
    }
    // Drawn on the calling thread while the parse may still be busy with later pages. The scale
    // 96/72 turns points into pixels at 96 dpi, so a page 595 points wide comes out about 793
    // pixels wide.
    const PageSize size = doc.Backend()->PageSizeAt(0);
    const bool drawn = size.width > 0 && !doc.Backend()->RenderPage(0, 96.0 / 72).isNull();
    // Read before StopParse, so stopping the parse is not counted.
    const double viewer = drawn ? Seconds(Clock::now() - start) : -1;
    // Must happen while lock, known and first still exist: the listener refers to them, and doc,
    // declared earlier, is destroyed after them. It also keeps the parse from competing with the
    // measurement that follows.
    doc.StopParse();

    const auto alone = Clock::now();
    auto backend = MuPdfBackend::Open(pdf, FormatPdf, "", nullptr);
    const bool drawnAlone = backend && !backend->RenderPage(0, 96.0 / 72).isNull();
    return {viewer, drawnAlone ? Seconds(Clock::now() - alone) : -1};
}

}  // namespace

int main(int argc, char** argv)
{
    // "long" gives 0 here and so becomes 1, which does no harm because that mode returns before
    // the pool is built.
    const int processes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    const std::string scratch = fixtures::ScratchDir() + "engine-bench-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(scratch);
    ::setenv("TMPDIR", scratch.c_str(), 1);
    // Shared by the "long" mode, which does nothing else, and by the end of the full run.
    const auto firstPageOfALongDocument = [&] {
        const std::string pdf = fixtures::WritePdf("bench-long.pdf", std::vector<fixtures::PdfPage>(573, {595, 842, QColor(250, 250, 240), 1}));
        const auto [viewer, alone] = FirstPageOfALongDocument(pdf);
        std::printf("573-page PDF, first page drawn while the parse runs: %.3f s; MuPDF alone opening and drawing it: %.3f s\n",
                    viewer, alone);
    };
    if (argc > 1 && std::string(argv[1]) == "long") {
        firstPageOfALongDocument();
        // Passing an error_code keeps a failed clean-up from throwing after the results are
        // printed.
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
        return 0;
    }
    const Corpus corpus = MakeCorpus();

    OfficeSettings settings = OfficeProcessPool::DefaultSettings();
    if (settings.soffice.empty() || settings.workerScript.empty()) {
        std::fprintf(stderr, "LibreOffice or the worker script is missing\n");
        return 1;
    }
    OfficeProcessPool pool(processes, settings);

    // Three documents are prepared at once, as the application admits them.
    std::mutex lock;
    // Signals a freed place. The count in running is read and changed under lock.
    std::condition_variable freed;
    int running = 0;
    const auto start = Clock::now();
    // Sized in advance so that each document has its own element and the threads need no lock for
    // them. A first-page time of -1 means no page was reported; the main thread reads the results
    // after the joins.
    std::vector<double> firstPage(corpus.all.size(), -1), allPages(corpus.all.size(), -1);
    std::vector<int> pages(corpus.all.size(), 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < corpus.all.size(); ++i) {
        // A thread per document is started right away, and the gate below lets three through. i is
        // captured by value because the loop changes it; the references stay valid since main
        // joins all threads before leaving.
        threads.emplace_back([&, i] {
            {
                std::unique_lock guard(lock);
                freed.wait(guard, [&] { return running < 3; });
                ++running;
            }
            OfficeDocument doc(&pool);
            doc.SetTempDirectory(scratch);
            std::mutex done;
            std::condition_variable ended;
            bool finished = false, rendered = false;
            OfficeDocument::Listener listener;
            listener.pageParsed = [&](int n) {
                // The first page is drawn inside the callback. Its time counts from the common
                // start, so it includes the wait at the gate: a document admitted at 4 s and drawn
                // one second later records 5 s.
                if (n == 1 && !rendered) {
                    rendered = !doc.Backend()->RenderPage(0, 96.0 / 72).isNull();
                    firstPage[i] = Seconds(Clock::now() - start);
                }
            };
            auto end = [&] {
                // The notification is sent while the mutex is held. Otherwise the waiting thread
                // could see finished, return and destroy ended before notify_all had been called
                // on it.
                std::lock_guard g(done);
                finished = true;
                ended.notify_all();
            };
            listener.completed = end;
            listener.failed = [&](int32_t, const std::string& message) {
                std::fprintf(stderr, "%s: %s\n", corpus.all[i].c_str(), message.c_str());
                // A failure has to end the wait as well, or this document's thread would sleep
                // forever and hold its place.
                end();
            };
            // If opening or starting fails there is no callback to wait for; the thread goes
            // straight on to give back its place, leaving a page count of 0.
            if (doc.Open(corpus.all[i]) == 0 && doc.StartParse(listener)) {
                std::unique_lock g(done);
                ended.wait(g, [&] { return finished; });
                // Completion and failure both set finished, so the document itself is asked which
                // of the two it was.
                if (doc.ParseComplete()) allPages[i] = Seconds(Clock::now() - start);
                pages[i] = doc.PagesReady();
            }
            {
                std::lock_guard guard(lock);
                --running;
            }
            freed.notify_all();
        });
    }
    for (auto& t : threads) t.join();
    const double total = Seconds(Clock::now() - start);
    // Has to precede Shutdown: once the LibreOffice processes have exited, their /proc entries and
    // peaks are gone. They are recognised by the profile folder in their command lines.
    const long officePeak = PeakOfProcessesNaming(settings.profileRoot);
    pool.Shutdown();

    double earliest = 1e9, meanFirst = 0;
    int totalPages = 0, done = 0;
    for (size_t i = 0; i < corpus.all.size(); ++i) {
        // Documents without a first page are left out of the mean: if 19 of 20 were drawn, the sum
        // is divided by 19.
        if (firstPage[i] >= 0) {
            earliest = std::min(earliest, firstPage[i]);
            meanFirst += firstPage[i];
            ++done;
        }
        totalPages += pages[i];
    }
    rusage self{};
    // Taken before the long PDF is written and parsed, so its memory does not enter this peak.
    // Linux reports the value in kB, hence the division by 1024 for MB.
    getrusage(RUSAGE_SELF, &self);
    std::printf("engine: %zu documents (%zu office), %d pages, %d LibreOffice process(es), 3 at once\n",
                corpus.all.size(), corpus.office.size(), totalPages, processes);
    std::printf("  first rendered page: %.2f s; mean time to a document's first page: %.2f s\n", earliest,
                done ? meanFirst / done : 0.0);
    std::printf("  all pages of all documents: %.2f s\n", total);
    std::printf("  peak memory: this process %ld MB, LibreOffice processes %ld MB\n", self.ru_maxrss / 1024,
                officePeak / 1024);

    // Baseline: one soffice call over the office documents, with a fresh profile of its own.
    std::vector<std::string> argv2 = {settings.soffice, "--headless", "--norestore", "--nolockcheck",
                                      "-env:UserInstallation=file://" + scratch + "baseline-profile", "--convert-to", "pdf",
                                      "--outdir", scratch + "baseline"};
    argv2.insert(argv2.end(), corpus.office.begin(), corpus.office.end());
    const auto began = Clock::now();
    // The exit code is printed beside the time and not acted on; after a nonzero code the seconds
    // do not stand for a full conversion.
    const int rc = fixtures::Run(argv2);
    const double baseline = Seconds(Clock::now() - began);
    rusage children{};
    // For children, ru_maxrss is the largest single process waited for, not a sum like officePeak.
    getrusage(RUSAGE_CHILDREN, &children);
    std::printf("soffice --convert-to pdf, one call over the %zu office documents: %.2f s (exit %d), peak %ld MB\n",
                corpus.office.size(), baseline, rc, children.ru_maxrss / 1024);

    firstPageOfALongDocument();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return 0;
}
