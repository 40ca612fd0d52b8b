#include "engine/convert/OfficeRoute.h"

#include "engine/MhtUnpacker.h"
#include "engine/OfficeDocument.h"
#include "engine/backends/FormatCodes.h"
#include "engine/office/OfficeProcessPool.h"
#include "engine/office/TextImport.h"

namespace engine {

ConversionStatus RunOffice(const ConversionContext& context, const std::string& source, int format,
                           const std::string& target, const std::string& exportFilter, const std::string& exportOptions)
{
    OfficeTask task;
    task.source = source;
    task.target = target;
    task.exportFilter = exportFilter;
    task.exportOptions = exportOptions;
    // A protected document opens with the password it was opened with in the files cache.
    if (context.document && source == context.document->Path()) task.password = context.document->Password();
    switch (format) {
    case FormatTxt:
        task.filter = "Text (encoded)";
        task.filterOptions = TextImportOptions(task.source);
        break;
    case FormatMht: {
        // LibreOffice reads the page once its parts are files of their own.
        std::string error;
        task.source = UnpackMht(source, context.workFolder + "mht/", &error);
        if (task.source.empty())
            return Failure(kConversionEngineFailed, Reason("the web archive cannot be read: %1", {Because(error)}));
        task.filter = "HTML (StarWriter)";
        break;
    }
    case FormatHtml: task.filter = "HTML (StarWriter)"; break;
    case FormatPdf: task.filter = "writer_pdf_import"; break;
    default: break;
    }
    const OfficeResult result = context.pool.Convert(task, &context.cancel);
    switch (result.status) {
    case OfficeStatus::Done: return ConversionStatus::Ok();
    case OfficeStatus::Cancelled: return Failure(kConversionCancelled, "the job was stopped");
    case OfficeStatus::Unavailable: return Failure(kConversionEngineMissing, result.error);
    case OfficeStatus::TimedOut:
    case OfficeStatus::Failed: break;
    }
    return Failure(kConversionEngineFailed, Reason("LibreOffice cannot convert the document: %1", {Because(result.error)}));
}

}  // namespace engine
