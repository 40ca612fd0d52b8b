// The import of one FB2 book into an unpacked DOCX folder: options, private work folders,
// the skeleton, reading, conversion, writing and clean-up.
#pragma once

#include "platform/com/ComTypes.h"

#include <optional>
#include <span>
#include <string>

namespace FB2Converter {

struct ImportResult {
    // S_OK, or a failure code: the source cannot be read or is no FB2 book, the destination
    // cannot be made, or a conversion or writing step failed. Never S_FALSE: callers test
    // the result with SUCCEEDED().
    HRESULT result = S_OK;
    // The metadata text, when the import got as far as reading the book.
    std::optional<std::string> metadata;
    std::string error;  // why it failed, for logs and tests
};

// GenerateContent from the options text "Options/FB2Options/GenerateContent/@val": false for
// "0" or "false" (any case), true for anything else; false without the node or options.
bool ParseGenerateContent(const std::string& xmlOptions);

// Converts srcFile into the folder dstPath (created when missing, one level). On any failure
// nothing is written into dstPath. The skeleton defaults to the carried one.
ImportResult ImportFictionBook(const std::string& srcFile, const std::string& dstPath, const std::string& xmlOptions);
ImportResult ImportFictionBook(const std::string& srcFile, const std::string& dstPath, const std::string& xmlOptions,
                               std::span<const unsigned char> skeleton);

}  // namespace FB2Converter
