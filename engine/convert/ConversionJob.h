// The job the application hands to the converter: a conversion task or an image extraction
// job, both <Vellumport><Document><Source filename id filetype/><Destinations><Destination
// filename filetype>options</Destination></Destinations></Document>...</Vellumport>.
#pragma once

#include "engine/convert/ConversionOptions.h"

#include <string>
#include <vector>

namespace engine {

// Target code of an image extraction job.
constexpr int kTargetExtractImages = 2049;
// Target code of the page-viewer web folder (its destination has no extension).
constexpr int kTargetRichHtml = 518;

struct JobDocument {
    int id = 0;
    std::string source;       // the source path, as the application opened it
    int sourceFormat = 0;
    std::string destination;  // the output path (a folder for 2049)
    int targetFormat = 0;
    ConversionOptions options;
    // Why this document cannot be converted (a part missing or unusable); it alone fails.
    std::string problem;
};

struct ConversionJob {
    std::vector<JobDocument> documents;
};

// Parses the job text; false with `error` when it is not a job or names no usable document
// (nothing is started then). A font name with a bare '&', as the application writes it, is read
// as the character; file names keep every control character the application wrote as a
// character reference. A document without an id is left out.
bool ParseConversionJob(const std::string& text, ConversionJob* job, std::string* error);

}  // namespace engine
