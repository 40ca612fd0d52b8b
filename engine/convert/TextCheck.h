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
// source had. Outputs of a format we cannot read ourselves (Mobi, DOC, RTF) and sources whose
// pages were never read, or hold only a few words, pass; an output that cannot be read holds no
// text.
ConversionStatus CheckKeepsText(const ConversionContext& context, const std::string& path);
// Commits `output` (see OutputFile::Commit) unless it lost the text of the source.
ConversionStatus CommitWithText(const ConversionContext& context, OutputFile& output, bool mayBeEmpty = false);

// Which elements of a markup hold the text a reader sees.
enum class Markup {
    Html,              // all but scripts, styles and the head
    FictionBook,       // all but the pictures (binary)
    OpenDocument,      // all: its figures are in attributes
    WordprocessingML,  // only the text runs (w:t): the rest holds figures of the layout
};

// The words of the markup's text, counting up to `enough`: a reference counts as the character it
// stands for, CDATA as its text. An element hides its content only when it ends; one that closes
// itself hides nothing.
size_t CountMarkupWords(std::string_view markup, size_t enough, Markup kind = Markup::Html);
// The words of a plain text (UTF-8): runs of letters and digits, any script's. A character of a
// script written without spaces (Chinese, Japanese, Thai...) is a word by itself.
size_t CountWords(std::string_view text, size_t enough);

}  // namespace engine
