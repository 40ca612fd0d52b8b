// The last step of every target that holds text: an output that holds (nearly) none of the
// text its source had is not a conversion. The output is then dropped with a reason rather
// than reported as converted.
#pragma once

#include "engine/convert/ConversionContext.h"
#include "engine/ConversionErrors.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class OutputFile;

// Fails when the output at `path` (of the job's target) holds (nearly) none of the text its
// source had. Outputs we cannot read ourselves (Mobi, DOC, RTF) and sources whose pages were
// never read, or hold only a few words, pass.
ConversionStatus CheckKeepsText(const ConversionContext& context, const std::string& path);
// Commits `output` (see OutputFile::Commit) unless it lost the text of the source.
ConversionStatus CommitWithText(const ConversionContext& context, OutputFile& output, bool mayBeEmpty = false);

// The words of the markup's text (tags, scripts, styles and the pictures of a book left
// out), counting up to `enough`.
size_t CountMarkupWords(std::string_view markup, size_t enough);
// The words of a plain text: runs of letters and digits, any letter outside ASCII included.
size_t CountWords(std::string_view text, size_t enough);

}  // namespace engine
