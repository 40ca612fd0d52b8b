// Text targets end every line with CR LF, the convention their filter is asked for. LibreOffice
// ends paragraphs so but writes a line break inside a paragraph (a poem's lines, an address) as
// a bare LF: one file would mix both.
#pragma once

#include "engine/ConversionErrors.h"
#include "engine/convert/ConversionOptions.h"

#include <string>

namespace engine {

// `text` in `encoding` (UTF-16 little-endian for Utf16) with every CR LF, lone LF and lone CR
// written as CR LF.
std::string WithCrLfLineEnds(const std::string& text, TextEncoding encoding);

// The same, for the file at `path`, rewritten in place.
ConversionStatus MakeLineEndsCrLf(const std::string& path, TextEncoding encoding);

}  // namespace engine
