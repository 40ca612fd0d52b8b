// A document opened again with MuPDF for the converter (its own context, so the opened copy of
// the files cache keeps serving the viewers): written out as a PDF, or its pictures taken out.
#pragma once

#include "engine/convert/ConversionErrors.h"

#include <atomic>
#include <functional>
#include <string>

namespace engine {

// Every page of `path` (read as `format`, with `password` where it needs one) drawn into a new
// PDF at `target`, text and vectors kept.
ConversionStatus WritePdfWithMuPdf(const std::string& path, int format, const std::string& password,
                                   const std::string& target, const std::atomic<bool>& cancel);

// One picture found on a page: its bytes as stored where MuPDF can hand them over unchanged
// (JPEG), else as PNG.
struct ExtractedImage {
    std::string bytes;
    std::string extension;  // ".jpg", ".png"
};

// Calls `found` for every picture drawn on the pages, in page order; false from `found` stops.
ConversionStatus ExtractImagesWithMuPdf(const std::string& path, int format, const std::string& password,
                                        const std::atomic<bool>& cancel,
                                        const std::function<bool(const ExtractedImage&)>& found);

}  // namespace engine
