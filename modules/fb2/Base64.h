// Base64 as FB2 binaries hold it.
#pragma once

#include <string>
#include <string_view>

namespace FB2Converter {

// Decodes the standard alphabet; every other character (padding, blanks, line breaks) is
// skipped, and a short last group gives one or two bytes.
std::string DecodeBase64(std::string_view text);

}  // namespace FB2Converter
