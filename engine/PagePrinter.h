// Printing one page of a document onto a painter that draws on the printer.
//
// The print settings XML is <PrintSettings><Mode>M</Mode>[<Watermarks>...</Watermarks>]
// </PrintSettings>: mode 2 prints at actual size and refuses a page larger than the printable
// area; mode 0 fits the page to the printable area. The printable area is the painter's device
// (a printer's paint rectangle); sizes go from points to device pixels by its resolution.
#pragma once

#include "engine/Watermark.h"

#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <string>
#include <vector>

class QPainter;

namespace engine {

class DocumentBackend;
struct TextLine;

struct PrintSettings {
    int mode = 2;
    std::vector<Watermark> watermarks;
};

PrintSettings ParsePrintSettings(const std::string& xml);

enum class PrintResult { Printed, OutOfArea, Failed };

// Whether a page of `pageSize` points fits the painter's printable area in `mode`. Without a
// page (the document is not known yet) the printer alone decides: at actual size a printer
// with hard margins may cut the page.
PrintResult TestPrintFit(QPainter& painter, const QSizeF* pageSize, int mode);

// The page's lines of text over its picture drawn at `origin`, `sx` and `sy` device pixels to the
// point, where they stand on the page and unseen: a printer to a file, or a PDF made of page
// pictures, keeps the text of the page to search and copy.
void DrawTextLayer(QPainter& painter, QPointF origin, double sx, double sy, const std::vector<TextLine>& lines);

// Draws `page` of `document` with the settings' watermarks.
PrintResult PrintDocumentPage(QPainter& painter, DocumentBackend& document, int page, const PrintSettings& settings);

}  // namespace engine
