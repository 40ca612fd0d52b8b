#include "engine/convert/PdfConverter.h"

#include "engine/OfficeDocument.h"
#include "engine/backends/FormatCodes.h"
#include "engine/convert/DocumentPages.h"
#include "engine/convert/MuPdfSource.h"
#include "engine/convert/OfficeRoute.h"
#include "engine/convert/OutputFile.h"
#include "engine/convert/PdfFinisher.h"
#include "engine/convert/PicturePagesPdf.h"
#include "engine/convert/TextCheck.h"

namespace engine {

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
        // The pages are made and finished in one pass: their pictures are written once.
        status = MakePicturePagesPdf(context, *backend, [&](QPDF& pages) {
            context.Progress(700000);
            return FinishPdf(pages, ParseWatermarks(context.job.options.watermarksXml), context.job.options.security,
                             output.TempPath());
        });
        if (!status.ok()) return status;
        if (context.Cancelled()) return Failure(kConversionCancelled, "the job was stopped");
        return CommitWithText(context, output);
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
                       output.TempPath());
    if (!status.ok()) return status;
    if (context.Cancelled()) return Failure(kConversionCancelled, "the job was stopped");
    return CommitWithText(context, output);
}

}  // namespace engine
