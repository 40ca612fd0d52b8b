// A file of the document that LibreOffice can read, for the word-processing targets: the
// document itself for office formats, an unprotected copy of a protected PDF, the DOCX the FB2
// module makes of an FB2 book, HTML made by pandoc from other e-books (and from FB2 without the
// module), or an HTML page of the page pictures for TIFF, DjVu and XPS.
#pragma once

#include "engine/convert/ConversionContext.h"
#include "engine/ConversionErrors.h"

#include <string>

namespace engine {

struct OfficeInput {
    std::string path;
    int format = 0;  // how LibreOffice is to read it
};

ConversionStatus PrepareOfficeInput(const ConversionContext& context, OfficeInput* input);

// Page pictures of the document as PNG files in `folder` (created) and an HTML page showing
// them one below the other; answers the page's path in `page`.
ConversionStatus WritePagePicturesPage(const ConversionContext& context, const std::string& folder,
                                       const std::string& title, std::string* page);

}  // namespace engine
