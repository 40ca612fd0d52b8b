// Transforms a large unpacked DOCX folder into FO and prints the time and the peak memory.
//
//   fo_transform_bench [folder] [output.fo] [package.xml]
//
// Without a folder it writes one of its own (about 300 pages: headings, numbered and plain
// paragraphs with mixed runs, tables, footnotes) below $TMPDIR and uses that.
#include "modules/fo/FoExporter.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char* kNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" << text;
}

std::string MakeFolder() {
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path root = std::filesystem::path(tmp ? tmp : "/tmp") / "fo-bench-folder";
    std::filesystem::remove_all(root);
    const std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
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
    for (int chapter = 1; chapter <= 180; ++chapter) {
        body += "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Chapter " + std::to_string(chapter) + "</w:t></w:r></w:p>";
        for (int p = 0; p < 12; ++p) {
            body += "<w:p>";
            if (p % 4 == 3) body += "<w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>";
            body += "<w:r><w:t xml:space=\"preserve\">" + words + words + "</w:t></w:r>"
                    "<w:r><w:rPr><w:rStyle w:val=\"Strong\"/><w:i/></w:rPr><w:t xml:space=\"preserve\">" + words + "</w:t></w:r>";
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
    return root.string();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : MakeFolder();
    const std::string output = argc > 2 ? argv[2] : folder + "/../fo-bench.fo";
    const auto start = std::chrono::steady_clock::now();
    flowsheet::FoExporter exporter;
    const auto loaded = std::chrono::steady_clock::now();
    const flowsheet::FoResult result = exporter.SaveToFile(output, folder);
    const auto done = std::chrono::steady_clock::now();
    if (FAILED(result.hr)) {
        std::fprintf(stderr, "failed (0x%08X): %s\n", static_cast<unsigned>(result.hr), result.error.c_str());
        return 1;
    }
    if (argc > 3) std::ofstream(argv[3], std::ios::binary) << exporter.PackageText();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    using ms = std::chrono::duration<double, std::milli>;
    std::printf("folder            %s\n", folder.c_str());
    std::printf("document.xml      %.1f MB\n", std::filesystem::file_size(folder + "/word/document.xml") / 1e6);
    std::printf("package           %.1f MB\n", exporter.PackageText().size() / 1e6);
    std::printf("FO text           %.1f MB -> %s\n", result.text.size() / 1e6, output.c_str());
    std::printf("stylesheet load   %.0f ms\n", ms(loaded - start).count());
    std::printf("package+transform %.0f ms\n", ms(done - loaded).count());
    std::printf("peak memory       %.0f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
