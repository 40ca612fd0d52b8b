#include "engine/convert/OfficeInput.h"

#include "engine/backends/FormatCodes.h"
#include "engine/OfficeDocument.h"
#include "engine/convert/DocumentPages.h"
#include "engine/ExternalTool.h"
#include "engine/FictionBookRoute.h"
#include "engine/convert/ImageEncoders.h"
#include "engine/convert/PdfFinisher.h"
#include "platform/process/ChildProcess.h"
#include "platform/win/FileContents.h"
#include "platform/xml/XmlEscape.h"

#include <filesystem>

namespace engine {
namespace {

constexpr int kPageDpi = 96;

}  // namespace

ConversionStatus WritePagePicturesPage(const ConversionContext& context, const std::string& folder,
                                       const std::string& title, std::string* page)
{
    std::shared_ptr<DocumentBackend> backend = WaitForPages(context);
    if (!backend) return Failure(context.Cancelled() ? kConversionCancelled : kConversionEngineFailed,
                                 "the document's pages cannot be read");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + vpxml::EscapeHtmlText(title) +
                       "</title></head><body>\n";
    const int pages = backend->PageCount();
    for (int n = 0; n < pages; ++n) {
        if (context.Cancelled()) return Failure(kConversionCancelled, "the job was stopped");
        const QImage picture = RenderPageWithWatermarks(context, *backend, n, kPageDpi);
        const std::string name = "page" + std::to_string(n + 1) + ".png";
        std::string why;
        if (picture.isNull()) return Failure(kConversionEngineFailed, Reason("page %1 cannot be drawn", {n + 1}));
        if (!WritePng(picture, folder + name, &why))
            return Failure(kConversionWriteFailed, Reason("page %1 cannot be written: %2", {n + 1, Because(why)}));
        html += "<p><img src=\"" + name + "\" width=\"" + std::to_string(picture.width()) + "\" height=\"" +
                std::to_string(picture.height()) + "\" alt=\"page " + std::to_string(n + 1) + "\"></p>\n";
        context.Progress(static_cast<int32_t>(int64_t{400000} * (n + 1) / pages));
    }
    html += "</body></html>\n";
    *page = folder + "pages.html";
    if (!win::WriteFileContents(*page, html.data(), html.size()))
        return Failure(kConversionWriteFailed,
                       Reason("the temporary folder cannot be written: %1", {Because(WriteFailureReason(errno))}));
    return ConversionStatus::Ok();
}

ConversionStatus PrepareOfficeInput(const ConversionContext& context, OfficeInput* input)
{
    OfficeDocument& document = *context.document;
    const int format = document.Format();
    input->path = document.Path();
    input->format = format;
    if (IsOfficeFormat(format)) return ConversionStatus::Ok();
    if (format == FormatPdf) {
        const std::string password = document.Password();
        if (password.empty()) return ConversionStatus::Ok();
        input->path = context.workFolder + "unprotected.pdf";
        return WriteUnprotectedPdf(document.Path(), password, input->path);
    }
    if (format == FormatFb2 && GetFictionBookImporter()) {
        // The book as the FB2 module imports it, as it is laid out for its pages: the package
        // holds its pictures, where pandoc's page would only link them.
        input->path = context.workFolder + "fb2-book.docx";
        input->format = FormatDocx;
        std::string error;
        if (!ImportFictionBookAsDocx(document.Path(), context.workFolder + "fb2-book/", input->path, &error))
            return Failure(kConversionEngineFailed, error);
        return ConversionStatus::Ok();
    }
    if (format == FormatEpub || format == FormatFb2 || format == FormatMobi) {
        const std::string pandoc = proc::FindProgram("pandoc");
        if (pandoc.empty()) return Failure(kConversionEngineMissing, "pandoc is not installed");
        // A Mobi book is read as the ePub made of it.
        const std::string book = format == FormatMobi ? ReadableSource(context, true).path : document.Path();
        if (book.empty()) return NoReadableSource(context);
        input->path = context.workFolder + "book/book.html";
        input->format = FormatHtml;
        std::filesystem::create_directories(context.workFolder + "book");
        return RunTool({pandoc, "--from", format == FormatFb2 ? "fb2" : "epub", "--to", "html5", "--standalone",
                        "--extract-media=" + context.workFolder + "book/media", "--output", input->path, "--", book},
                       context.workFolder + "pandoc.log", context.cancel);
    }
    if (format == FormatTiff || format == FormatDjvu || format == FormatXps) {
        input->format = FormatHtml;
        return WritePagePicturesPage(context, context.workFolder + "pages/", document.Path(), &input->path);
    }
    return Failure(kConversionUnsupported, "this kind of document cannot be converted to the target");
}

}  // namespace engine
