/*
 * Makes an e-book by running an outside program: pandoc when the target is FB2, calibre's
 * ebook-convert otherwise. Page documents go through a PDF whose text is reflowed into the book.
 * Other sources are first brought to a format the tool reads, then the tool writes the book into
 * the job's work folder. Both routes copy the finished book into the output and commit it only if
 * each step before succeeded.
 */
#include "engine/convert/EbookToolConverter.h"

#include "engine/backends/FormatCodes.h"
#include "engine/OfficeDocument.h"
#include "engine/convert/DocumentPages.h"
#include "engine/ExternalTool.h"
#include "engine/convert/OfficeInput.h"
#include "engine/convert/OfficeRoute.h"
#include "engine/convert/OutputFile.h"
#include "engine/convert/PdfFinisher.h"
#include "engine/convert/PdfReflow.h"
#include "engine/convert/TextCheck.h"
#include "platform/process/ChildProcess.h"

#include <filesystem>

namespace engine {
namespace {

// A file the tool reads, with pandoc's name of its format ("docx", "epub", "fb2", "html").
struct ToolInput {
    std::string path;
    std::string format;
};

// Fills `input` only for use after an Ok status. An ePub or FB2 source is handed over by its own
// path, so callers must treat that file as read-only.
ConversionStatus PrepareToolInput(const ConversionContext& context, ToolInput* input)
{
    OfficeDocument& document = *context.document;
    const int format = document.Format();
    if (format == FormatEpub || format == FormatFb2) {
        *input = {document.Path(), format == FormatEpub ? "epub" : "fb2"};
        return ConversionStatus::Ok();
    }
    if (format == FormatMobi) {
        // Read as the ePub made of it.
        *input = {ReadableSource(context, true).path, "epub"};
        // An empty path is the only sign of failure here, since the format is set either way;
        // NoReadableSource then tells a stopped job from a document error.
        return input->path.empty() ? NoReadableSource(context) : ConversionStatus::Ok();
    }
    if (format == FormatTiff) {
        // Pages without a flow of text travel as their pictures.
        input->format = "html";
        return WritePagePicturesPage(context, context.workFolder + "pages/", BaseNameOf(document.Path()), &input->path);
    }
    // Whatever is left goes through the office engine to DOCX, so the tools need not know each
    // office format.
    OfficeInput office;
    ConversionStatus status = PrepareOfficeInput(context, &office);
    if (!status.ok()) return status;
    *input = {context.workFolder + "book.docx", "docx"};
    return RunOffice(context, office.path, office.format, input->path, "MS Word 2007 XML");
}

}  // namespace

ConversionStatus EbookToolConverter::Convert(const ConversionContext& context)
{
    const bool fb2 = target_ == FormatFb2;
    const std::string tool = proc::FindProgram(fb2 ? "pandoc" : "ebook-convert");
    if (tool.empty())
        return Failure(kConversionEngineMissing,
                       fb2 ? Reason("pandoc is not installed") : Reason("calibre's ebook-convert is not installed"));
    OutputFile output(context.job.destination);
    if (!output.Status().ok()) return output.Status();
    if (IsPageDocument(context.document->Format())) {
        // The text of pages is reflowed by calibre's reader of the layout.
        std::string pdf, book;
        ConversionStatus status = DocumentAsPdf(context, &pdf);
        if (status.ok()) status = WriteBookFromPdf(context, pdf, fb2 ? "fb2" : "mobi", &book);
        if (status.ok()) status = output.CopyIn(book);
        return status.ok() ? CommitWithText(context, output) : status;
    }
    ToolInput input;
    ConversionStatus status = PrepareToolInput(context, &input);
    if (!status.ok()) return status;
    // Half of the 1000000 that make a whole: the input is ready, and the tool's run is the other
    // half.
    context.Progress(500000);
    std::vector<std::string> argv;
    const std::string book = context.workFolder + (fb2 ? "book.fb2" : "book.mobi");
    if (fb2) {
        // Pandoc looks for relative pictures in its working directory unless given a resource
        // path, and "--" keeps a file name starting with a dash from being taken as an option.
        argv = {tool, "--from", input.format, "--to", "fb2", "--standalone", "--resource-path", FolderOf(input.path),
                "--output", book, "--", input.path};
    } else {
        // ebook-convert knows formats by the file names' extensions.
        const std::string named = context.workFolder + "book." + input.format;
        // An ePub is copied to book.epub, while a DOCX made above is already book.docx; copying a
        // file onto itself would fail, hence the test.
        if (named != input.path) {
            std::error_code error;
            std::filesystem::copy_file(input.path, named, std::filesystem::copy_options::overwrite_existing, error);
            if (error)
                return Failure(kConversionWriteFailed, Reason("the temporary folder cannot be written: %1",
                                                              {Because(WriteFailureReason(error.value()))}));
        }
        argv = {tool, named, book};
    }
    status = RunTool(argv, context.workFolder + "tool.log", context.cancel);
    if (status.ok()) status = output.CopyIn(book);
    return status.ok() ? CommitWithText(context, output) : status;
}

}  // namespace engine
