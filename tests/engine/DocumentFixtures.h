// Documents the engine tests make for themselves: PDFs drawn with MuPDF, ZIP packages, compound
// files, multi-page TIFFs and the start of other formats.
#pragma once

#include <QColor>
#include <QPageSize>

#include <string>
#include <utility>
#include <vector>

namespace fixtures {

struct PdfPage {
    double width = 200;   // points
    double height = 300;
    QColor fill = Qt::white;  // covers the whole page
    int images = 0;           // small pictures drawn in the lower-left corner
};

// A scratch folder of the test run, with a trailing '/'.
std::string ScratchDir();
std::string WriteFile(const std::string& name, const std::string& bytes);
std::string WritePdf(const std::string& name, const std::vector<PdfPage>& pages);
// Entries are stored in the given order, uncompressed ("mimetype" must come first in books).
std::string WriteZip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries);
// The entries of a ZIP package in their order, with their contents; empty when it cannot be read.
std::vector<std::pair<std::string, std::string>> ReadZip(const std::string& path);
// A compound file with one stream of each given name.
std::string WriteCompoundFile(const std::string& name, const std::vector<std::string>& streams);
// One solid colour per page.
std::string WriteTiff(const std::string& name, const std::vector<QColor>& pages, int width, int height);
// Packages with one page or chapter of text.
std::string WriteEpub(const std::string& name, const std::string& text);
std::string WriteXps(const std::string& name, const QColor& fill);
// A Mobi book of the given chapters, made by calibre's ebook-convert from an HTML page.
std::string WriteMobi(const std::string& name, const std::vector<std::string>& chapters);
std::string WriteDocx(const std::string& name, const std::vector<std::string>& paragraphs);
// A PDF with one page of the given lines per page, drawn with Qt (real text), A5 unless asked.
std::string WriteTextPdf(const std::string& name, const std::vector<std::string>& pages,
                         QPageSize::PageSizeId size = QPageSize::A5);

// Runs a program with arguments (no shell); its exit code, -1 when it cannot start.
int Run(const std::vector<std::string>& argv);

}  // namespace fixtures
