// Converts 20 mixed office documents to PDF and to DOCX with the converter's runner (a small
// pool of long-lived LibreOffice processes, documents side by side) and prints the whole job's
// time beside one "soffice --headless --convert-to" call over the same files. Then the same
// documents previewed first (laid out for the viewer, as the application does when they are
// added) and converted to PDF: the preview's layout serves, so LibreOffice reads each once.
// Usage: convert_bench [documents]   (run by hand; uses $TMPDIR or /tmp)
#include "engine/FormatCodes.h"
#include "engine/OfficeDocument.h"
#include "engine/convert/ConversionRunner.h"
#include "engine/office/OfficeProcessPool.h"
#include "platform/process/ChildProcess.h"
#include "tests/engine/DocumentFixtures.h"

#include <QGuiApplication>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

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

struct Source {
    std::string path;
    int format;
};

std::vector<Source> MakeDocuments(const std::string& folder, int count)
{
    std::vector<Source> sources;
    for (int i = 0; i < count; ++i) {
        std::vector<std::string> paragraphs;
        for (int p = 0; p < 40 + i * 5; ++p)
            paragraphs.push_back("Paragraph " + std::to_string(p) + " of document " + std::to_string(i) +
                                 ": the harbour master counts the boats that come in with the tide.");
        const std::string base = folder + "doc" + std::to_string(i);
        switch (i % 4) {
        case 0:
        case 1: {
            const std::string made = fixtures::WriteDocx("bench-" + std::to_string(i) + ".docx", paragraphs);
            std::filesystem::rename(made, base + ".docx");
            sources.push_back({base + ".docx", engine::FormatDocx});
            break;
        }
        case 2: {
            std::ofstream out(base + ".rtf");
            out << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 ";
            for (const auto& p : paragraphs) out << p << "\\par ";
            out << "}";
            sources.push_back({base + ".rtf", engine::FormatRtf});
            break;
        }
        default: {
            std::ofstream out(base + ".html");
            out << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>doc</title></head><body>";
            for (const auto& p : paragraphs) out << "<p>" << p << "</p>";
            out << "</body></html>";
            sources.push_back({base + ".html", engine::FormatHtml});
        }
        }
    }
    return sources;
}

double RunJob(engine::ConversionRunner& runner, CountingEvents& events, const std::vector<Source>& sources,
              const std::string& out, int target, const char* ext)
{
    std::string task = "<Vellumport>";
    for (size_t i = 0; i < sources.size(); ++i)
        task += "<Document><Source filename=\"" + sources[i].path + "\" id=\"" + std::to_string(i + 1) +
                "\" filetype=\"" + std::to_string(sources[i].format) + "\"/><Destinations><Destination filename=\"" +
                out + "out" + std::to_string(i) + ext + "\" filetype=\"" + std::to_string(target) +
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
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double RunSoffice(const std::vector<Source>& sources, const std::string& out, const char* format,
                  const std::string& profile)
{
    std::vector<std::string> args{"soffice", "-env:UserInstallation=file://" + profile, "--headless", "--norestore",
                                  "--convert-to", format, "--outdir", out};
    for (const Source& s : sources) args.push_back(s.path);
    const auto start = Clock::now();
    const proc::RunResult run = proc::Run(args, {}, std::chrono::minutes(10));
    if (!run.started || run.status != proc::ChildProcess::WaitStatus::Exited) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 20;
    const std::string root = fixtures::ScratchDir() + "convert-bench/";
    std::filesystem::remove_all(root);
    for (const char* sub : {"in", "pdf", "docx", "soffice-pdf", "soffice-docx"})
        std::filesystem::create_directories(root + sub);
    const std::vector<Source> sources = MakeDocuments(root + "in/", count);

    engine::OfficeProcessPool pool(3, engine::OfficeProcessPool::DefaultSettings());
    std::map<int, std::shared_ptr<engine::OfficeDocument>> documents;
    for (size_t i = 0; i < sources.size(); ++i) {
        auto document = std::make_shared<engine::OfficeDocument>(&pool);
        document->Open(sources[i].path);
        documents[static_cast<int>(i + 1)] = document;
    }
    CountingEvents events;
    engine::ConversionRunner runner(
        events, [&](int id) { return documents.count(id) ? documents[id] : nullptr; }, pool, 3);

    std::printf("%d documents (DOCX, RTF, HTML), converter pool of 3 LibreOffice processes\n", count);
    const double pdfCold = RunJob(runner, events, sources, root + "pdf/", engine::FormatPdf, ".pdf");
    std::printf("converter to PDF, processes starting:  %6.2f s  (%d done, %d failed)\n", pdfCold, events.completed,
                events.failed);
    const double docx = RunJob(runner, events, sources, root + "docx/", engine::FormatDocx, ".docx");
    std::printf("converter to DOCX, processes running:  %6.2f s  (%d done, %d failed)\n", docx, events.completed,
                events.failed);
    const double pdfWarm = RunJob(runner, events, sources, root + "pdf/", engine::FormatPdf, ".pdf");
    std::printf("converter to PDF, processes running:   %6.2f s  (%d done, %d failed)\n", pdfWarm, events.completed,
                events.failed);

    // Previewed: each document laid out for its preview, then the job.
    const auto previewStart = Clock::now();
    std::mutex lock;
    std::condition_variable ended;
    size_t parsed = 0;
    for (auto& [id, document] : documents) {
        document = std::make_shared<engine::OfficeDocument>(&pool);
        document->Open(sources[static_cast<size_t>(id - 1)].path);
        engine::OfficeDocument::Listener listener;
        auto end = [&] {
            std::lock_guard guard(lock);
            ++parsed;
            ended.notify_all();
        };
        listener.completed = end;
        listener.failed = [end](int32_t, const std::string&) { end(); };
        document->StartParse(listener);
    }
    {
        std::unique_lock guard(lock);
        ended.wait(guard, [&] { return parsed == documents.size(); });
    }
    const double preview = std::chrono::duration<double>(Clock::now() - previewStart).count();
    const double pdfPreviewed = RunJob(runner, events, sources, root + "pdf/", engine::FormatPdf, ".pdf");
    std::printf("previewed: layouts for the preview     %6.2f s\n", preview);
    std::printf("  then to PDF from the preview's layout: %6.2f s  (%d done, %d failed; a second LibreOffice pass"
                " costs the line above)\n",
                pdfPreviewed, events.completed, events.failed);
    pool.Shutdown();

    const double sofficePdf = RunSoffice(sources, root + "soffice-pdf/", "pdf", root + "profile");
    std::printf("soffice --convert-to pdf, one call:    %6.2f s\n", sofficePdf);
    const double sofficeDocx = RunSoffice(sources, root + "soffice-docx/", "docx", root + "profile");
    std::printf("soffice --convert-to docx, one call:   %6.2f s\n", sofficeDocx);
    std::filesystem::remove_all(root);
    return 0;
}
