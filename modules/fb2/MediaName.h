// Names that a book chooses for its pictures become file names below word/media/: only a
// plain single file name is accepted, so that no book can write or read outside that folder.
#pragma once

#include <string_view>

namespace FB2Converter {

bool IsSafeMediaName(std::string_view name);

}  // namespace FB2Converter
