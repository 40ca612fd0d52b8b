// A document opened again through the engine's MuPDF backend for the converter (an instance of
// its own, so the files cache's copy keeps serving the viewers): written out as a PDF, or its
// pictures taken out. It reads the file the document's engines read (a Mobi book's ePub, an
// ePub with plain fonts, an office document's laid-out PDF).
#pragma once

#include "engine/backends/MuPdfBackend.h"
#include "engine/ConversionErrors.h"

#include <atomic>
#include <functional>
#include <string>

namespace engine {

// Every page of `path` (read as `format`, with `password` where it needs one) drawn into a new
// PDF at `target`, text and vectors kept.
ConversionStatus WritePdfWithMuPdf(const std::string& path, int format, const std::string& password,
                                   const std::string& target, const std::atomic<bool>& cancel);

// Calls `found` for every picture drawn on the pages, in page order; false from `found` stops.
ConversionStatus ExtractImagesWithMuPdf(const std::string& path, int format, const std::string& password,
                                        const std::atomic<bool>& cancel,
                                        const std::function<bool(const ExtractedImage&)>& found);

}  // namespace engine
