#include "engine/convert/PdfConverter.h"

#include "engine/OfficeDocument.h"
#include "engine/PagePrinter.h"
#include "engine/backends/FormatCodes.h"
#include "engine/convert/DocumentPages.h"
#include "engine/convert/MuPdfSource.h"
#include "engine/convert/OfficeRoute.h"
#include "engine/convert/OutputFile.h"
#include "engine/convert/PdfFinisher.h"
#include "engine/convert/TextCheck.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace engine {
namespace {

// Pages that have no PDF form of their own (DjVu) go in as their pictures, at their own
// resolution, with their text unseen over them; the PDF's page is laid out at this one.
constexpr double kPictureDpi = 150;

ConversionStatus WritePagePictures(const ConversionContext& context, DocumentBackend& backend, const std::string& target)
{
    const int pages = backend.PageCount();
    if (pages <= 0) return Failure(kConversionEngineFailed, "the document has no pages");
    QPdfWriter writer(QString::fromStdString(target));
    writer.setResolution(static_cast<int>(kPictureDpi));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    for (int page = 0; page < pages; ++page) {
        if (context.Cancelled()) return Failure(kConversionCancelled, "the job was stopped");
        const PageSize size = backend.PageSizeAt(page);
        const int ownDpi = backend.PictureDpi(page);
        const QImage picture = backend.RenderPage(page, (ownDpi > 0 ? ownDpi : kPictureDpi) / 72.0);
        if (picture.isNull() || size.width <= 0)
            return Failure(kConversionEngineFailed, Reason("page %1 cannot be read", {page + 1}));
        const QPageSize pageSize(QSizeF(size.width, size.height), QPageSize::Point, QString(), QPageSize::ExactMatch);
        writer.setPageSize(pageSize);
        if (page == 0) {
            if (!painter.begin(&writer)) return Failure(kConversionWriteFailed, "the PDF cannot be written");
        } else {
            writer.newPage();
        }
        painter.drawImage(QRectF(0, 0, size.width * kPictureDpi / 72.0, size.height * kPictureDpi / 72.0), picture);
        DrawTextLayer(painter, QPointF(0, 0), kPictureDpi / 72.0, kPictureDpi / 72.0, backend.PageText(page));
        context.Progress(static_cast<int32_t>(600000LL * (page + 1) / pages));
    }
    return painter.end() ? ConversionStatus::Ok() : Failure(kConversionWriteFailed, "the PDF cannot be written");
}

}  // namespace

ConversionStatus PdfConverter::Convert(const ConversionContext& context)
{
    const auto& security = context.job.options.security;
    if (security && security->ownerPassword.empty() && security->userPassword.empty())
        return Failure(kConversionBadOptions, "the PDF security options name no password");
    OutputFile output(context.job.destination);
    if (!output.Status().ok()) return output.Status();
    OfficeDocument& document = *context.document;
    const int format = document.Format();
    std::string pdf = context.workFolder + "pages.pdf";
    std::string password;
    ConversionStatus status;
    context.Progress(0);
    if (format == FormatPdf) {
        pdf = document.Path();
        password = document.Password();
    } else if (IsOfficeFormat(format)) {
        // The layout made for the preview serves when there is one: no second LibreOffice pass.
        const OfficeDocument::Readable laidOut = ReadableSource(context, false);
        if (laidOut.format == FormatPdf) pdf = laidOut.path;
        else status = RunOffice(context, document.Path(), format, pdf);
    } else if (format == FormatDjvu) {
        std::shared_ptr<DocumentBackend> backend = WaitForPages(context);
        if (!backend) return Failure(context.Cancelled() ? kConversionCancelled : kConversionEngineFailed,
                                     "the document's pages cannot be read");
        status = WritePagePictures(context, *backend, pdf);
    } else {
        const OfficeDocument::Readable source = ReadableSource(context, true);
        if (source.path.empty()) return NoReadableSource(context);
        // A book laid out into a PDF (FB2 through its module) is finished as it stands: drawn
        // again, its subset fonts would lose the map back to their characters, and with it the
        // text a reader searches and copies.
        if (source.format == FormatPdf) pdf = source.path;
        else status = WritePdfWithMuPdf(source.path, source.format, document.Password(), pdf, context.cancel);
    }
    if (!status.ok()) return status;
    if (context.Cancelled()) return Failure(kConversionCancelled, "the job was stopped");
    context.Progress(700000);
    status = FinishPdf(pdf, password, ParseWatermarks(context.job.options.watermarksXml), context.job.options.security,
                       context.workFolder, output.TempPath());
    if (!status.ok()) return status;
    if (context.Cancelled()) return Failure(kConversionCancelled, "the job was stopped");
    return CommitWithText(context, output);
}

}  // namespace engine
