// "ANSI" text targets are written in the ANSI code page of the user's language, as Windows has one
// per language: Windows-1252 for the Western languages, 932 for Japanese, 949 for Korean, 1251 for
// Russian... LibreOffice writes the text as UTF-8; it is recoded here. A text whose letters the
// code page has no place for is not written: the options chose an encoding that cannot hold it,
// which is no fault of the document.
#pragma once

#include "engine/ConversionErrors.h"

#include <string>

namespace engine {

// The UTF-8 text file at `path` rewritten in place in the ANSI code page; signs without a place
// there become '?'. Fails with kConversionBadOptions when a letter or digit has none.
ConversionStatus RecodeAsAnsi(const std::string& path);

}  // namespace engine
