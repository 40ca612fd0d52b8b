// An output read back before it replaces anything. The libraries and programs that write our
// outputs do not all notice a short write (a full disk): a file that does not open as its kind
// is no output, however its writer ended.
#pragma once

#include "engine/ConversionErrors.h"

#include <string>

namespace engine {

// Opens `path` as the kind its name's extension `ext` says (".pdf", ".docx", ".png", ...) and
// reads it through: a PDF's cross-reference table and pages, every entry of a ZIP book or office
// document, every picture of an image. Kinds without a reader here pass as they are.
ConversionStatus ReadBackOutput(const std::string& path, const std::string& ext);

}  // namespace engine
