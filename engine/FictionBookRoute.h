// FB2 books are imported into an unpacked DOCX folder by the FB2 format module, packed, and
// laid out by LibreOffice like any word-processing document. The components register the
// importer (it goes through the component runtime); without one, MuPDF reads the book itself.
#pragma once

#include <functional>
#include <string>

namespace engine {

// Imports `source` into the new folder `folder`; false with `error` set on failure.
using FictionBookImporter = std::function<bool(const std::string& source, const std::string& folder, std::string* error)>;

void SetFictionBookImporter(FictionBookImporter importer);
FictionBookImporter GetFictionBookImporter();

// Packs the files below `folder` into the ZIP package `target` (links are not followed).
bool PackFolder(const std::string& folder, const std::string& target, std::string* error);

// The book `source` as the DOCX package `target`, imported by the registered importer into the
// new folder `folder` and packed; false with `error` set without an importer or on failure. The
// package holds the book's pictures, which every target made of it then keeps.
bool ImportFictionBookAsDocx(const std::string& source, const std::string& folder, const std::string& target,
                             std::string* error);

}  // namespace engine
