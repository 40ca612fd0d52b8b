#include "engine/convert/OfficeRoute.h"

#include "engine/ExternalTool.h"
#include "engine/MhtUnpacker.h"
#include "engine/OfficeDocument.h"
#include "engine/WebPageCopy.h"
#include "engine/backends/FormatCodes.h"
#include "engine/convert/OutputFile.h"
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
    case FormatTxt: {
        std::string error;
        task.filter = "Text (encoded)";
        task.filterOptions = TextImportOptions(task.source, &error);
        if (task.filterOptions.empty()) return Failure(kConversionEngineFailed, error);
        break;
    }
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
    if (format == FormatHtml || format == FormatMht) {
        // A web page is laid out with only the pictures it may bring in. LibreOffice draws a
        // linked picture into a PDF and links it from a web page, but keeps no more than the link
        // in the other formats it writes: to those the pictures travel in the page.
        const CopiedPictures pictures = exportFilter.empty() || exportFilter == "HTML (StarWriter)"
                                            ? CopiedPictures::Beside
                                            : CopiedPictures::Embedded;
        const ConversionStatus copied = CopyWebPage(task.source, context.workFolder + "web-page/", pictures, &task.source);
        if (!copied.ok()) return copied;
    }
    const OfficeResult result = context.pool.Convert(task, &context.cancel);
    if (result.status == OfficeStatus::Cancelled) return Failure(kConversionCancelled, "the job was stopped");
    if (result.status == OfficeStatus::Unavailable) return Failure(kConversionEngineMissing, result.error);
    // The office may stop short at a full disk and say it stored the document all the same; when
    // it says it could not, a full disk is the likely why.
    if (ConversionStatus room = CheckRoomAfterTool(FolderOf(target)); !room.ok()) return room;
    switch (result.status) {
    case OfficeStatus::Done: return ConversionStatus::Ok();
    case OfficeStatus::WriteFailed:
        return Failure(kConversionWriteFailed, Reason("LibreOffice cannot write the output: %1", {result.error}));
    default: break;
    }
    return Failure(kConversionEngineFailed, Reason("LibreOffice cannot convert the document: %1", {Because(result.error)}));
}

}  // namespace engine
