// The skeleton DOCX the module carries: a ZIP archive built from modules/fb2/skeleton/.
#pragma once

#include <cstddef>
#include <span>

namespace FB2Converter {

std::span<const unsigned char> SkeletonArchive();

}  // namespace FB2Converter
