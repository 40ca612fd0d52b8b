// The pages of the cached document, for targets made from page pictures.
#pragma once

#include "engine/backends/DocumentBackend.h"
#include "engine/convert/ConversionContext.h"

#include <QImage>

#include <memory>

namespace engine {

// The document's pages once its parse has read them all (a document still being parsed is
// waited for); null when the parse failed, the document closed or the job was stopped.
std::shared_ptr<DocumentBackend> WaitForPages(const ConversionContext& context);

// A page at `dpi`, on white, with the job's watermarks drawn over it; null on failure.
QImage RenderPageWithWatermarks(const ConversionContext& context, DocumentBackend& backend, int page, double dpi);

}  // namespace engine
