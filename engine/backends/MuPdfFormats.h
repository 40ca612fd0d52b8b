// How MuPDF is told what it opens: the type each document format reads as, and the page
// reflowable books are laid out on (the viewers and the converter agree, so page numbers match).
#pragma once

#include "engine/backends/FormatCodes.h"

namespace engine {

// A4 with an 11 pt body text.
inline constexpr float kLayoutWidth = 595;
inline constexpr float kLayoutHeight = 842;
inline constexpr float kLayoutEm = 11;

// The type MuPDF opens a paged document format as, or null for formats it does not read as one.
inline const char* MuPdfDocumentMagic(int format)
{
    switch (format) {
    case FormatPdf: return "application/pdf";
    case FormatXps: return "application/vnd.ms-xpsdocument";
    case FormatEpub: return "application/epub+zip";
    case FormatFb2: return "application/x-fictionbook";
    case FormatTiff: return "image/tiff";
    default: return nullptr;
    }
}

}  // namespace engine
