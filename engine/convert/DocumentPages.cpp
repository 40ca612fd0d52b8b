#include "engine/convert/DocumentPages.h"

#include "engine/OfficeDocument.h"
#include "engine/Watermark.h"

#include <QPainter>

#include <chrono>
#include <thread>

namespace engine {

std::shared_ptr<DocumentBackend> WaitForPages(const ConversionContext& context)
{
    OfficeDocument& document = *context.document;
    // A laid-out document nobody parsed yet (converted without being shown first) is parsed
    // now; StartParse refuses when a parse already ran, and that one is waited for.
    if (document.IsOpen() && !document.Backend() && !document.ParseStarted()) document.StartParse({});
    // A document whose parse never starts (its preparation was cancelled) is not waited for forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    for (;;) {
        if (context.Cancelled() || !document.IsOpen() || document.ParseFailed()) return nullptr;
        if (std::chrono::steady_clock::now() > deadline) return nullptr;
        // Documents our engines open at once need no parse; laid-out ones wait for it.
        std::shared_ptr<DocumentBackend> backend = document.Backend();
        if (backend && (document.ParseComplete() || backend->PageCount() > 0)) return backend;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

OfficeDocument::Readable ReadableSource(const ConversionContext& context, bool startParse)
{
    OfficeDocument& document = *context.document;
    OfficeDocument::Readable readable = document.ReadableFile();
    if (!readable.path.empty()) return readable;
    if (startParse) document.StartParse({});  // refused when one already ran: that one is waited for
    if (!document.ParseStarted() || !WaitForPages(context)) return {};
    return document.ReadableFile();
}

ConversionStatus NoReadableSource(const ConversionContext& context)
{
    if (context.Cancelled()) return Failure(kConversionCancelled, "the job was stopped");
    return Failure(kConversionEngineFailed, Reason("the document cannot be read: %1", {Because(context.document->LastError())}));
}

QImage RenderPageWithWatermarks(const ConversionContext& context, DocumentBackend& backend, int page, double dpi)
{
    QImage picture = backend.RenderPage(page, dpi / 72.0);
    if (picture.isNull()) return {};
    picture = picture.convertToFormat(QImage::Format_RGB32);
    const std::vector<Watermark> marks = ParseWatermarks(context.job.options.watermarksXml);
    if (!marks.empty()) {
        QPainter painter(&picture);
        for (const Watermark& mark : marks) DrawWatermark(painter, QRectF(picture.rect()), dpi / 72.0, mark);
    }
    return picture;
}

}  // namespace engine
