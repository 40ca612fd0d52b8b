// The pages of the cached document, for targets made from page pictures.
#pragma once

#include "engine/OfficeDocument.h"
#include "engine/backends/DocumentBackend.h"
#include "engine/convert/ConversionContext.h"
#include "engine/ConversionErrors.h"

#include <QImage>

#include <memory>

namespace engine {

// The document's pages once its parse has read them all (a document still being parsed is
// waited for); null when the parse failed, the document closed or the job was stopped.
std::shared_ptr<DocumentBackend> WaitForPages(const ConversionContext& context);

// The file the document's engines read (see OfficeDocument::ReadableFile). A document made
// readable by its parse (a Mobi book, an office document laid out for its preview) is waited
// for when its parse runs; `startParse` starts one that has not. An empty path when there is
// no such file (no parse, or it failed, or the job was stopped).
OfficeDocument::Readable ReadableSource(const ConversionContext& context, bool startParse);
// Why ReadableSource gave nothing: the job was stopped, or the document's own error.
ConversionStatus NoReadableSource(const ConversionContext& context);

// A page at `dpi`, on white, with the job's watermarks drawn over it; null on failure.
QImage RenderPageWithWatermarks(const ConversionContext& context, DocumentBackend& backend, int page, double dpi);

}  // namespace engine
