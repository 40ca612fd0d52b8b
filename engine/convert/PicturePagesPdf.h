// Documents whose pages are pictures (DjVu) written as a PDF: each page is its picture at its
// own resolution and in its own kind (bilevel pages as 1 bit per pixel in CCITT Group 4, grey
// ones as 8-bit grey and colour ones as RGB, both in JPEG), with the page's text laid over it
// unseen, so that it can be searched and copied.
#pragma once

#include "engine/ConversionErrors.h"
#include "engine/backends/DocumentBackend.h"
#include "engine/convert/ConversionContext.h"

#include <functional>

class QPDF;

namespace engine {

// Makes the PDF of `backend`'s pages and hands it to `finish`, which writes it out: the pictures
// are read from a file of the job's work folder as the PDF is written, so a book's pictures need
// not fit in memory.
ConversionStatus MakePicturePagesPdf(const ConversionContext& context, DocumentBackend& backend,
                                     const std::function<ConversionStatus(QPDF&)>& finish);

}  // namespace engine
