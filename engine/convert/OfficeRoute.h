// One LibreOffice conversion for a converter: the right import filter for the source, web
// archives unpacked first, and the pool's outcome turned into our error family.
#pragma once

#include "engine/convert/ConversionContext.h"
#include "engine/ConversionErrors.h"

#include <string>

namespace engine {

// Converts `source` (read as `format`) into `target` with LibreOffice's export filter
// (empty: PDF) and its options.
ConversionStatus RunOffice(const ConversionContext& context, const std::string& source, int format,
                           const std::string& target, const std::string& exportFilter = {},
                           const std::string& exportOptions = {});

}  // namespace engine
