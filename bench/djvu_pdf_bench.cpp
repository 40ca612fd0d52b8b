// A scanned book of bilevel 300 dpi pages (made with djvulibre's cjb2, a text layer on each page)
// converted to PDF by the converter, beside "ddjvu -format=pdf" over the same book: the size of
// each PDF, its bytes per page, the pictures' kinds as poppler's pdfimages lists them, and the
// converter's wall time.
// Usage: djvu_pdf_bench [pages]   (run by hand; uses $TMPDIR or /tmp)
#include "engine/OfficeDocument.h"
#include "engine/backends/FormatCodes.h"
#include "engine/convert/ConversionRunner.h"
#include "engine/office/OfficeProcessPool.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// Receives the runner's callbacks. The progress and completion ones do nothing because main waits
// for the whole job; a failure is printed but does not stop the program, so if the converter
// leaves no PDF its line simply shows -1.0.
class Events : public engine::ConversionEvents {
public:
    void JobProgress(int32_t) override {}
    void JobCompleted() override {}
    void DocumentStarted(int) override {}
    void DocumentProgress(int32_t, int) override {}
    void DocumentCompleted(int) override {}
    void DocumentFailed(int32_t code, int, const std::string& reason) override
    {
        // The cast makes a negative code print as eight hex digits: -1 becomes 0xFFFFFFFF.
        std::fprintf(stderr, "failed (0x%08X): %s\n", static_cast<unsigned>(code), reason.c_str());
    }
};

std::string Page(int number)
{
    // 24 lines joined by newlines with none after the last, so the text does not end in an empty
    // line.
    std::string page;
    for (int n = 1; n <= 24; ++n)
        page += (n > 1 ? "\n" : "") + std::string("Page ") + std::to_string(number) + " line " + std::to_string(n) +
                " of the keepers logbook tells of fog";
    return page;
}

void Describe(const char* who, const std::string& pdf, int pages)
{
    std::error_code error;
    // The error_code overload does not throw on a missing file, so a failed conversion still gets
    // its line in the output.
    const auto size = std::filesystem::file_size(pdf, error);
    std::map<std::string, int> kinds;
    // Pictures alike in colour, depth, encoding and resolution share one key, so 20 equal page
    // scans print as a single "20 x ..." entry.
    for (const fixtures::PdfImage& image : fixtures::PdfImages(pdf))
        ++kinds[image.color + " " + std::to_string(image.bitsPerComponent) + "-bit " + image.encoding + " " +
                std::to_string(image.xPpi) + " ppi"];
    std::printf("%-10s %9.1f KB  %7.1f KB a page  pictures:", who, error ? -1.0 : size / 1024.0,
                error ? -1.0 : size / 1024.0 / pages);
    for (const auto& [kind, count] : kinds) std::printf("  %d x %s", count, kind.c_str());
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is not a number, and max lifts that, like any negative count, to
    // one page.
    const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::string scratch = fixtures::ScratchDir() + "djvu-bench-" + std::to_string(::getpid()) + "/";
    // The folder has to exist before TMPDIR names it. Both steps come before Qt and the pool are
    // created, so whatever they start inherits the setting.
    std::filesystem::create_directories(scratch);
    ::setenv("TMPDIR", scratch.c_str(), 1);
    // Qt is shown just the program name, not the page count. QGuiApplication keeps a reference to
    // this integer, so it must be a variable that outlives app.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    std::vector<std::string> texts;
    for (int n = 1; n <= pages; ++n) texts.push_back(Page(n));
    const std::string book = fixtures::WriteDjVuWithText("book.djvu", texts, 300);
    std::printf("%d bilevel pages at 300 dpi: the DjVu book holds %.1f KB\n", pages,
                std::filesystem::file_size(book) / 1024.0);

    engine::OfficeProcessPool pool(1, engine::OfficeProcessPool::DefaultSettings());
    auto document = std::make_shared<engine::OfficeDocument>(&pool);
    // Opening happens before the clock starts, so the converter's seconds leave it out.
    if (document->Open(book) != 0) {
        std::fprintf(stderr, "the book cannot be opened: %s\n", document->LastError().c_str());
        return 1;
    }
    Events events;
    // The lookup answers for id 1, the id written in the task's Source element below; another id
    // gets an empty pointer.
    engine::ConversionRunner runner(events, [&](int id) { return id == 1 ? document : nullptr; }, pool, 1);
    const std::string ours = scratch + "converter.pdf";
    const std::string task = "<Vellumport><Document><Source filename=\"" + book + "\" id=\"1\" filetype=\"" +
                             std::to_string(engine::FormatDjvu) + "\"/><Destinations><Destination filename=\"" + ours +
                             "\" filetype=\"" + std::to_string(engine::FormatPdf) +
                             "\"><Options><Watermarks></Watermarks></Options></Destination></Destinations></Document>"
                             "</Vellumport>";
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    if (!runner.Start(task, {}, &error)) {
        std::fprintf(stderr, "the job was refused: %s\n", error.c_str());
        return 1;
    }
    // Blocks until the job has ended. Without it the clock would stop too early and Describe could
    // measure a half-written PDF.
    runner.Wait();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const std::string theirs = scratch + "ddjvu.pdf";
    // A failing ddjvu is reported, yet the converter's own figures are still printed.
    if (fixtures::Run({"ddjvu", "-format=pdf", book, theirs}) != 0) std::fprintf(stderr, "ddjvu failed\n");
    Describe("converter", ours, pages);
    Describe("ddjvu", theirs, pages);
    std::error_code a, b;
    const auto ourSize = std::filesystem::file_size(ours, a), theirSize = std::filesystem::file_size(theirs, b);
    // Skipped when either file is missing or ddjvu's is empty, which also avoids dividing by zero.
    // 500 KB against 1000 KB prints 0.50, so a value below 1 means the converter's PDF is the
    // smaller.
    if (!a && !b && theirSize > 0) std::printf("size ratio converter / ddjvu: %.2f\n", double(ourSize) / double(theirSize));
    std::printf("converter: %.2f s (%.3f s a page)\n", seconds, seconds / pages);
    std::filesystem::remove_all(scratch);
    return 0;
}
