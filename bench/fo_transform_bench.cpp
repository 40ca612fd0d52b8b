// Transforms unpacked DOCX folders into FO and prints the time and peak memory beside a bare
// `xsltproc` run of the same stylesheet on the same package.
//
//   fo_transform_bench            a generated document of about 150 pages, then 2x and 4x its length
//   fo_transform_bench <folder>   that folder only
//
// The generated folders (headings, numbered and plain paragraphs with mixed runs, tables,
// footnotes) and all outputs live in a scratch folder below $TMPDIR that is removed at the end.
#include "modules/fo/FoExporter.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Times a FO export against a plain stylesheet run, each in its own child process, and prints one
// table row per document. The entry point writes the stylesheet to the scratch folder, takes or
// generates a document folder, and hands it to the measuring step, which first builds the package
// file xsltproc will read. Each round then forks one child per side, and the figures with the
// lowest processor time are kept. Any failure ends the measuring, and the scratch folder is
// removed before the exit code is decided.
constexpr int kChaptersPer150Pages = 90;
// Each round runs both sides once, so a document costs up to 14 child processes.
constexpr int kRounds = 7;

// Pasted into each root element that uses the w: or r: prefix. It has no leading space, so the tag
// text before it must end with one.
const char* kNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// Creates missing parent folders, so callers may write parts in any order. With `declaration`
// false the text goes out exactly as given; an XML declaration is only legal at the very start, so
// text that may bring its own must not get a second one.
void Write(const fs::path& path, const std::string& text, bool declaration = true) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    if (declaration) out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    out << text;
}

// Builds body and footnotes side by side in memory and writes both after the loop, since each
// chapter adds to both. Size grows linearly with `chapters`: 90 give 1080 paragraphs besides the
// headings, 90 footnotes and 90 tables of 6 by 3 cells.
void MakeFolder(const fs::path& root, int chapters) {
    const std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // rId1 is the id the section properties at the end of the body use to reach the footer, so the
    // two must change together.
    Write(root / "word/_rels/document.xml.rels",
          rels + "<Relationship Id=\"rId1\" Type=\"" + type + "footer\" Target=\"footer1.xml\"/>"
                 "<Relationship Id=\"rId2\" Type=\"" + type + "footnotes\" Target=\"footnotes.xml\"/></Relationships>");
    Write(root / "word/styles.xml",
          std::string("<w:styles ") + kNs + "><w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults>"
          "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:pPr><w:spacing w:after=\"120\"/></w:pPr></w:style>"
          "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>"
          "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:rPr><w:b/></w:rPr></w:style>"
          "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\"/><w:left w:val=\"single\" w:sz=\"4\"/>"
          "<w:bottom w:val=\"single\" w:sz=\"4\"/><w:right w:val=\"single\" w:sz=\"4\"/><w:insideH w:val=\"single\" w:sz=\"4\"/><w:insideV w:val=\"single\" w:sz=\"4\"/></w:tblBorders></w:tblPr></w:style></w:styles>");
    Write(root / "word/numbering.xml",
          std::string("<w:numbering ") + kNs + "><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
          "<w:lvlText w:val=\"%1.\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum>"
          "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>");
    Write(root / "word/footer1.xml", std::string("<w:ftr ") + kNs + "><w:p><w:fldSimple w:instr=\"PAGE\"/></w:p></w:ftr>");
    const std::string words = "The quick brown fox jumps over the lazy dog while the converter keeps every word in its place. ";
    std::string body, notes = std::string("<w:footnotes ") + kNs + ">";
    int note = 1;
    for (int chapter = 1; chapter <= chapters; ++chapter) {
        body += "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Chapter " + std::to_string(chapter) + "</w:t></w:r></w:p>";
        for (int p = 0; p < 12; ++p) {
            body += "<w:p>";
            // Picks paragraphs 3, 7 and 11 of the 12; numId 1 must exist in numbering.xml.
            if (p % 4 == 3) body += "<w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>";
            body += "<w:r><w:t xml:space=\"preserve\">" + words + words + "</w:t></w:r>"
                    "<w:r><w:rPr><w:rStyle w:val=\"Strong\"/><w:i/></w:rPr><w:t xml:space=\"preserve\">" + words + "</w:t></w:r>";
            // One footnote per chapter, in a paragraph that is not numbered (5 % 4 is 1). The
            // reference reads `note` before the footnote text advances it, so both carry the same
            // id; swapping the two statements would break the pairing.
            if (p == 5) {
                body += "<w:r><w:footnoteReference w:id=\"" + std::to_string(note) + "\"/></w:r>";
                notes += "<w:footnote w:id=\"" + std::to_string(note++) + "\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t>A note.</w:t></w:r></w:p></w:footnote>";
            }
            body += "<w:r><w:t xml:space=\"preserve\">" + words + "</w:t></w:r></w:p>";
        }
        body += "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblLook w:val=\"04A0\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>";
        for (int row = 0; row < 6; ++row) {
            body += "<w:tr>";
            for (int col = 0; col < 3; ++col)
                body += "<w:tc><w:p><w:r><w:t>Cell " + std::to_string(row) + "." + std::to_string(col) + "</w:t></w:r></w:p></w:tc>";
            body += "</w:tr>";
        }
        body += "</w:tbl>";
    }
    Write(root / "word/footnotes.xml", notes + "</w:footnotes>");
    Write(root / "word/document.xml",
          std::string("<w:document ") + kNs + "><w:body>" + body +
              "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId1\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
              "<w:pgMar w:top=\"1134\" w:right=\"850\" w:bottom=\"1134\" w:left=\"850\" w:header=\"708\" w:footer=\"708\"/></w:sectPr></w:body></w:document>");
}

struct Figures {
    // The huge start value lets the first successful run win the comparison in KeepBest.
    double seconds = 1e9;  // processor time, user and system: steadier than the wall clock on a busy machine
    double wallSeconds = 0;
    double peakMB = 0;
    // Stays false on each early return of InChild, so a failed fork or wait counts as a failed
    // run.
    bool ok = false;
};

double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

// Runs `work` in a child process so that each run's own time and peak memory are measured.
template <typename Work>
Figures InChild(Work work) {
    Figures f;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) return f;
    // _exit skips the exit handlers and stdio flushing inherited from the parent, which would
    // otherwise run twice. The value `work` returns becomes the exit status, 0 meaning success.
    if (pid == 0) ::_exit(work());
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, where getrusage with RUSAGE_CHILDREN would
    // accumulate over all rounds.
    if (::wait4(pid, &status, 0, &usage) != pid) return f;
    f.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.seconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    // Linux gives ru_maxrss in kilobytes, so 51200 becomes 50 MB.
    f.peakMB = usage.ru_maxrss / 1024.0;
    f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return f;
}

struct Row {
    std::string label;
    double documentMB = 0;
    Figures ours, xsltproc;
};

// Copies a run whole, so wall time and peak memory belong to the run with the least processor time
// and are not minimums of their own. A later good run would set `ok` again, which is why Measure
// stops after the first round with a failure.
void KeepBest(Figures& best, const Figures& run) {
    if (!run.ok) best.ok = false;
    else if (run.seconds < best.seconds) best = run;
}

// Our export and the bare stylesheet run on the package our export built, in turns, so that both
// see the same load of the machine; the best run of each counts.
bool Measure(const fs::path& folder, const fs::path& scratch, const fs::path& stylesheet, Row& row) {
    const fs::path fo = scratch / "out.fo", package = scratch / "package.xml", bare = scratch / "xsltproc.fo";
    row.documentMB = fs::file_size(folder / "word/document.xml") / 1e6;
    {
        // Built once, outside the timed runs; the scope destroys this exporter before any child is
        // forked.
        flowsheet::FoExporter exporter;
        if (FAILED(exporter.LoadPackage(folder.string(), fo.filename().string()))) {
            std::fprintf(stderr, "%s: the package does not build\n", row.label.c_str());
            return false;
        }
        Write(package, exporter.PackageText(), false);
    }
    // Both start false, which would keep the loop from running at all.
    row.ours.ok = row.xsltproc.ok = true;
    for (int i = 0; i < kRounds && row.ours.ok && row.xsltproc.ok; ++i) {
        // The exporter is created inside the child, so its construction counts towards the
        // measured time.
        KeepBest(row.ours, InChild([&] {
            flowsheet::FoExporter exporter;
            return FAILED(exporter.SaveToFile(fo.string(), folder.string()).hr) ? 1 : 0;
        }));
        KeepBest(row.xsltproc, InChild([&] {
            ::execlp("xsltproc", "xsltproc", "-o", bare.c_str(), stylesheet.c_str(), package.c_str(), static_cast<char*>(nullptr));
            // Reached only if xsltproc could not be started, as a successful exec never returns;
            // the nonzero status marks the run as failed.
            return 127;
        }));
    }
    if (!row.ours.ok) std::fprintf(stderr, "%s: the export failed\n", row.label.c_str());
    if (!row.xsltproc.ok) std::fprintf(stderr, "%s: xsltproc failed or is missing\n", row.label.c_str());
    return row.ours.ok && row.xsltproc.ok;
}

}  // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    // The process id keeps benches running at the same time out of each other's folder.
    const fs::path scratch = fs::path(tmp ? tmp : "/tmp") / ("fo_transform_bench." + std::to_string(::getpid()));
    fs::create_directories(scratch);
    const fs::path stylesheet = scratch / "Flowsheet.xsl";
    Write(stylesheet, std::string(flowsheet::CarriedStylesheet()), false);

    std::vector<Row> rows;
    bool ok = true;
    if (argc > 1) {
        rows.emplace_back().label = argv[1];
        ok = Measure(argv[1], scratch, stylesheet, rows.back());
    } else {
        for (int scale : {1, 2, 4}) {
            const fs::path folder = scratch / ("doc" + std::to_string(scale));
            MakeFolder(folder, kChaptersPer150Pages * scale);
            rows.emplace_back().label = std::to_string(scale) + "x (~" + std::to_string(150 * scale) + " pages)";
            // Assigns and tests in one step: a failure stops the larger sizes and leaves this
            // folder to the cleanup below.
            if (!(ok = Measure(folder, scratch, stylesheet, rows.back()))) break;
            fs::remove_all(folder);
        }
    }
    // Comes before the check of `ok`, so a failed measurement is cleaned up too.
    fs::remove_all(scratch);
    if (!ok) return 1;

    std::printf("best of %d runs each, processor seconds (wall clock in brackets); xsltproc runs the same stylesheet\n"
                "on the package the export built\n\n", kRounds);
    std::printf("%-18s %8s %18s %8s %18s %8s %6s\n", "document", "body MB", "export s", "peak MB", "xsltproc s", "peak MB",
                "ratio");
    // A ratio above 1 means the export used more processor time than xsltproc.
    for (const Row& r : rows)
        std::printf("%-18s %8.1f %8.3f (%7.3f) %8.1f %8.3f (%7.3f) %8.1f %6.2f\n", r.label.c_str(), r.documentMB, r.ours.seconds,
                    r.ours.wallSeconds, r.ours.peakMB, r.xsltproc.seconds, r.xsltproc.wallSeconds, r.xsltproc.peakMB,
                    r.ours.seconds / r.xsltproc.seconds);
    // Only the generated series has three rows, in the order 1x, 2x, 4x; a given folder yields
    // one. With 0.50 s and 1.10 s for the first two, the growth prints as 2.20x.
    if (rows.size() == 3)
        std::printf("\ngrowth of the export time: 2x length -> %.2fx, 4x length -> %.2fx (linear: 2x, 4x)\n",
                    rows[1].ours.seconds / rows[0].ours.seconds, rows[2].ours.seconds / rows[0].ours.seconds);
    return 0;
}
