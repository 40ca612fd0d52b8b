// One LibreOffice conversion for a converter: the right import filter for the source, web
// archives unpacked first, and the pool's outcome turned into our error family.
#pragma once

#include "engine/convert/ConversionContext.h"
#include "engine/ConversionErrors.h"

#include <string>

namespace engine {

// Converts `source` (read as `format`) into `target`, a file of the work folder, with
// LibreOffice's export filter (empty: PDF) and its options. A target that could not be written,
// or a work folder's disk that is full afterwards, is a write failure, not the document's.
ConversionStatus RunOffice(const ConversionContext& context, const std::string& source, int format,
                           const std::string& target, const std::string& exportFilter = {},
                           const std::string& exportOptions = {});

}  // namespace engine
