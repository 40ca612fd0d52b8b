// An output read back before it replaces anything. The libraries and programs that write our
// outputs do not all notice a short write (a full disk): a file that does not open as its kind
// is no output, however its writer ended.
#pragma once

#include "engine/ConversionErrors.h"

#include <string>

namespace engine {

// Opens `path` as the kind its name's extension `ext` says (".pdf", ".docx", ".png", ...) and
// reads it through: a PDF's cross-reference table and pages, every entry of a ZIP book or office
// document, every picture of an image, markup to its end (an HTML page to its root's end tag),
// an RTF document until its groups close, a web archive to its closing boundary, a Word
// document's text through its chain of sectors, a Mobi book's table of records, a text to the
// line end that ends every text. Kinds without a reader here pass as they are. Time and memory go
// with the file's size, whatever the file holds; a failure says why.
ConversionStatus ReadBackOutput(const std::string& path, const std::string& ext);

}  // namespace engine
