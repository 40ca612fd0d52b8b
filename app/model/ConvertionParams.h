// The parameters of one conversion start, filled by the main window and read by the document
// list when it marks, counts and writes the task.
#pragma once

#include "app/model/AppMessages.h"
#include "app/model/FormatSet.h"

#include <cstdint>
#include <string>

// Rich HTML writes a folder per document (its page viewer and page pictures) under the output
// name, which then has no extension.
constexpr bool OutputIsFolder(int16_t target) { return target == 518; }

struct _tagConvertionParams {
    std::string OutputFolder;     // UTF-8; ends in '/' once the task has been written
    std::string OutputExtension;  // with its dot, e.g. ".pdf"
    int16_t TargetFormat = 0;
    TFormatSet AcceptedInputs;
    std::u16string OptionsXml;
    int32_t Selector = pcNoDocument;  // pcAllDocuments, pcNoDocument or a list index
};
