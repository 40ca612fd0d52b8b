#include "engine/convert/OfficeTargetConverter.h"

#include "engine/backends/FormatCodes.h"
#include "engine/OfficeDocument.h"
#include "engine/ExternalTool.h"
#include "engine/convert/AnsiText.h"
#include "engine/convert/LinkedPictures.h"
#include "engine/convert/OfficeInput.h"
#include "engine/convert/OfficeRoute.h"
#include "engine/convert/OutputFile.h"
#include "engine/convert/PdfReflow.h"
#include "engine/convert/TextCheck.h"
#include "engine/convert/TextLineEnds.h"
#include "platform/process/ChildProcess.h"

#include "platform/win/FileContents.h"
#include "platform/xml/XmlEscape.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace engine {
namespace fs = std::filesystem;

bool OfficeTargetConverter::ExportFilterFor(int target, const ConversionOptions& options, std::string* filter,
                                            std::string* filterOptions)
{
    filterOptions->clear();
    switch (target) {
    case FormatDocx: *filter = "MS Word 2007 XML"; return true;
    case FormatDoc: *filter = "MS Word 97"; return true;
    case FormatOdt: *filter = "writer8"; return true;
    case FormatRtf: *filter = "Rich Text Format"; return true;
    case FormatHtml: *filter = "HTML (StarWriter)"; return true;
    case FormatEpub: *filter = "EPUB"; return true;
    case FormatTxt:
        *filter = "Text (encoded)";
        // "Unicode" is UTF-16 LE with its byte order mark, as the application's users know it.
        // "ANSI" is written as UTF-8, then recoded in the ANSI code page (RecodeAsAnsi), which
        // tells a text the code page cannot hold from one it can.
        switch (options.textEncoding) {
        case TextEncoding::Utf8: *filterOptions = "UTF8,CRLF"; break;
        case TextEncoding::Utf16: *filterOptions = "UNICODE,CRLF"; break;
        case TextEncoding::Ansi: *filterOptions = "UTF8,CRLF"; break;
        }
        return true;
    default:
        return false;
    }
}

ConversionStatus OfficeTargetConverter::Convert(const ConversionContext& context)
{
    std::string filter, filterOptions;
    if (!ExportFilterFor(target_, context.job.options, &filter, &filterOptions))
        return Failure(kConversionUnsupported, Reason("target %1 is not written by LibreOffice", {target_}));
    OutputFile output(context.job.destination);
    if (!output.Status().ok()) return output.Status();
    const int format = context.document->Format();
    // What the outside programs write stays in the work folder until it is copied into the output.
    const std::string made = context.workFolder + "made" + ExtensionOf(context.job.destination);
    if (target_ == FormatEpub && IsPageDocument(format)) {
        // LibreOffice writes ePub from text documents only: the text of pages is reflowed.
        std::string pdf, book;
        ConversionStatus status = DocumentAsPdf(context, &pdf);
        if (status.ok()) status = WriteBookFromPdf(context, pdf, "epub", &book);
        if (status.ok()) status = output.CopyIn(book);
        return status.ok() ? CommitWithText(context, output) : status;
    }
    if (target_ == FormatEpub && format == FormatTiff) {
        // Pictures of pages without text go into the book as they are.
        const std::string pandoc = proc::FindProgram("pandoc");
        if (pandoc.empty()) return Failure(kConversionEngineMissing, "pandoc is not installed");
        std::string page;
        ConversionStatus status = WritePagePicturesPage(context, context.workFolder + "pages/",
                                                        BaseNameOf(context.document->Path()), &page);
        if (!status.ok()) return status;
        status = RunTool({pandoc, "--from", "html", "--to", "epub", "--resource-path", FolderOf(page), "--output",
                          made, "--", page},
                         context.workFolder + "pandoc.log", context.cancel);
        if (status.ok()) status = output.CopyIn(made);
        return status.ok() ? CommitWithText(context, output) : status;
    }
    OfficeInput input;
    ConversionStatus status = PrepareOfficeInput(context, &input);
    if (!status.ok()) return status;
    context.Progress(400000);
    if (target_ != FormatHtml) {
        if (input.format == FormatPdf) {
            // LibreOffice imports a PDF as drawings laid over one another on one page: its text
            // goes in as a flow instead, a page of the document for each page of the PDF.
            const std::string page = context.workFolder + "flow/" + BaseNameOf(context.document->Path()) + ".html";
            status = WriteFlowingPdfHtml(context, input.path, page);
            if (!status.ok()) return status;
            input = {page, FormatHtml};
        }
        status = RunOffice(context, input.path, input.format, made, filter, filterOptions);
        if (status.ok() && target_ == FormatTxt) {
            status = MakeLineEndsCrLf(made, context.job.options.textEncoding);
            if (status.ok() && context.job.options.textEncoding == TextEncoding::Ansi) status = RecodeAsAnsi(made);
        }
        if (status.ok()) status = output.CopyIn(made);
        if (!status.ok()) return status;
        // A document of pictures only has no text: its text is empty.
        return CommitWithText(context, output, target_ == FormatTxt);
    }
    // HTML keeps its pictures in files named after the page: written in a folder of its own
    // under the final name, then put beside the destination as outputs of their own, which
    // replace what is there only once the whole page is ready.
    const std::string folder = context.workFolder + "html/";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return Failure(kConversionWriteFailed, Reason("the temporary folder cannot be written: %1",
                                                      {Because(WriteFailureReason(error.value()))}));
    const std::string name = context.job.destination.substr(FolderOf(context.job.destination).size());
    if (input.format == FormatPdf) {
        // A PDF's text stays text (it can be searched and copied), placed as on the page, over a
        // picture of the rest of the page (drawings and pictures).
        status = WritePdfAsHtml(context, input.path, folder + name);
    } else {
        status = RunOffice(context, input.path, input.format, folder + name, filter, filterOptions);
        // Pictures the page links outside its folder (those of a book, say) join it.
        if (status.ok()) status = GatherLinkedPictures(folder + name, PictureFolders(context));
    }
    if (!status.ok()) return status;
    std::vector<std::unique_ptr<OutputFile>> pictures;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        if (file == name || !entry.is_regular_file(error)) continue;
        // A picture copied from beside the source keeps that file's mode at most.
        const auto mode = static_cast<mode_t>(entry.status(error).permissions() & fs::perms::mask);
        pictures.push_back(std::make_unique<OutputFile>(FolderOf(context.job.destination) + file, false, mode));
        if (!pictures.back()->Status().ok()) return pictures.back()->Status();
        if (status = pictures.back()->CopyIn(entry.path().string()); !status.ok()) return status;
    }
    if (error) return Failure(kConversionWriteFailed, Reason("the pictures cannot be read: %1", {error.message()}));
    if (status = CheckKeepsText(context, folder + name); !status.ok()) return status;
    if (status = output.CopyIn(folder + name); !status.ok()) return status;
    for (const auto& picture : pictures)
        if (status = picture->Commit(); !status.ok()) return status;
    return output.Commit();
}

}  // namespace engine
