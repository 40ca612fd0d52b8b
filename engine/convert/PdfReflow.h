// The text of pages (a PDF, the slides of a presentation) for targets that hold text: HTML
// by poppler's pdftohtml, e-books by calibre's reflowing reader of the layout.
#pragma once

#include "engine/convert/ConversionContext.h"
#include "engine/ConversionErrors.h"

#include <string>

namespace engine {

// Whether the document is made of pages rather than of a flow of text (a PDF, slides).
bool IsPageDocument(int format);

// A PDF of the document for the functions below: the PDF itself (an unprotected copy of a
// protected one) or the layout of the slides.
ConversionStatus DocumentAsPdf(const ConversionContext& context, std::string* pdf);

// The PDF as one HTML page at `page`: its text as text placed as on the page, over a picture of
// the rest of each page (drawings and pictures), the pictures beside the page.
ConversionStatus WritePdfAsHtml(const ConversionContext& context, const std::string& pdf, const std::string& page);

// The PDF's text as a flow for a word processor: each page of the PDF begins a new page, its
// lines kept, its pictures inside the page (as data), at `page`.
ConversionStatus WriteFlowingPdfHtml(const ConversionContext& context, const std::string& pdf, const std::string& page);

// An e-book of the PDF's text, reflowed by calibre into the work folder at `book`; `extension`
// ("epub", "fb2", "mobi") names the book's format.
ConversionStatus WriteBookFromPdf(const ConversionContext& context, const std::string& pdf, const std::string& extension,
                                  std::string* book);

}  // namespace engine
