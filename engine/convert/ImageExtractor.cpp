/*
 * Saves the pictures of a document as separate files in a destination folder. DjVu pages are
 * rendered one by one to PNG; for other formats MuPDF goes through a readable source and hands
 * each picture to the `keep` callback. Both ways collect uncommitted outputs, which are committed
 * together at the end. Problems of a single picture are remembered while the rest go on, whereas a
 * failed write stops the job.
 */
#include "engine/convert/ImageExtractor.h"

#include "engine/OfficeDocument.h"
#include "engine/backends/FormatCodes.h"
#include "engine/convert/DocumentPages.h"
#include "engine/convert/ImageEncoders.h"
#include "engine/convert/MuPdfSource.h"
#include "engine/convert/OfficeRoute.h"
#include "engine/convert/OutputFile.h"
#include "engine/convert/PictureReadBack.h"
#include "platform/win/FileContents.h"

#include <filesystem>

namespace engine {
namespace {

// "<base>-<n><ext>" with the first n free in the folder.
class PictureNames {
public:
    // The parts are joined as they are, so `folder` must already end with a slash.
    PictureNames(std::string folder, std::string base) : stem_(std::move(folder) + std::move(base)) {}
    std::string Next(const std::string& ext) { return ReserveFreeName(stem_, ext, 1); }

private:
    std::string stem_;
};

}  // namespace

ConversionStatus ImageExtractor::Convert(const ConversionContext& context)
{
    std::string folder = context.job.destination;
    if (folder.empty()) return Failure(kConversionWriteFailed, "no destination folder");
    if (folder.back() != '/') folder += '/';
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return Failure(kConversionWriteFailed,
                       Reason("the folder %1 cannot be made: %2", {folder, Because(WriteFailureReason(error.value()))}));

    OfficeDocument& document = *context.document;
    const int format = document.Format();
    PictureNames names(folder, BaseNameOf(document.Path()));
    std::vector<std::unique_ptr<OutputFile>> outputs;
    // Set by `keep` when an output cannot be opened or written, which ends the extraction.
    ConversionStatus failure;
    // A damaged picture of the document fails alone, as the document's: the others are kept.
    ConversionStatus damaged;
    int pictures = 0;
    // Returns true to go on with the next picture, also after a damaged one, and false to stop.
    auto keep = [&](const ExtractedImage& image) {
        // Damaged pictures count too, so the number in a message is the picture's place among all
        // those handed over, not the number in a file name.
        ++pictures;
        std::string problem = image.problem;
        if (problem.empty() && image.bytes.empty()) problem = Reason("it holds no data");
        // JPEG data taken over unchanged from the document is checked here, before an output is
        // opened for it.
        if (problem.empty() && image.stored && image.extension == ".jpg") problem = JpegProblem(image.bytes);
        if (!problem.empty()) {
            // Only the first damaged picture is reported.
            if (damaged.ok())
                damaged = Failure(kConversionEngineFailed,
                                  Reason("picture %1 of the document is damaged (%2)", {pictures, Because(problem)}));
            return true;
        }
        auto output = std::make_unique<OutputFile>(names.Next(image.extension));
        if (!output->Status().ok()) {
            failure = output->Status();
            return false;
        }
        if (!win::WriteFileContents(output->TempPath(), image.bytes.data(), image.bytes.size())) {
            failure = Failure(kConversionWriteFailed, Reason("a picture cannot be written in %1: %2",
                                                             {folder, Because(WriteFailureReason(errno))}));
            return false;
        }
        // What this program encoded is read back; the document's own bytes are checked for their length.
        if (image.stored) output->ExpectCopyOf(image.bytes.size());
        outputs.push_back(std::move(output));
        return true;
    };

    ConversionStatus status;
    if (format == FormatDjvu) {
        std::shared_ptr<DocumentBackend> backend = WaitForPages(context);
        if (!backend) return Failure(context.Cancelled() ? kConversionCancelled : kConversionEngineFailed,
                                     "the document's pages cannot be read");
        for (int page = 0; page < backend->PageCount(); ++page) {
            if (context.Cancelled()) return Failure(kConversionCancelled, "the job was stopped");
            // A page's picture comes out as large as it is stored.
            const int dpi = backend->PictureDpi(page);
            // The scale is relative to 72 dpi: a page stored at 300 dpi is drawn at 300 / 72,
            // about 4.17. Without a known resolution the picture stays null and the job fails
            // below.
            const QImage picture = dpi > 0 ? backend->RenderPage(page, dpi / 72.0) : QImage();
            auto output = std::make_unique<OutputFile>(names.Next(".png"));
            std::string why;
            if (!output->Status().ok()) return output->Status();
            if (picture.isNull() || !WritePng(picture, output->TempPath(), &why))
                return Failure(kConversionWriteFailed, why.empty() ? Reason("page %1 cannot be written", {page + 1})
                                                                   : Reason("page %1 cannot be written: %2",
                                                                            {page + 1, Because(why)}));
            outputs.push_back(std::move(output));
        }
    } else {
        // An office document's pictures come out of its laid-out PDF: the preview's when there
        // is one, else LibreOffice lays it out now.
        OfficeDocument::Readable source = ReadableSource(context, !IsOfficeFormat(format));
        // The password belongs to the document itself. A source in another format, such as the
        // laid-out PDF of an office document, is opened without one.
        std::string password = source.format == format ? document.Password() : std::string();
        if (source.path.empty() && IsOfficeFormat(format)) {
            source = {context.workFolder + "layout.pdf", FormatPdf};
            status = RunOffice(context, document.Path(), format, source.path);
            if (!status.ok()) return status;
        }
        // Still empty only for a document that is not an office format, as the branch above fills
        // in the path or returns.
        if (source.path.empty()) return NoReadableSource(context);
        context.Progress(500000);
        status = ExtractImagesWithMuPdf(source.path, source.format, password, context.cancel, keep);
        // Checked before `status`, because `failure` holds the exact reason why `keep` stopped the
        // extraction.
        if (!failure.ok()) return failure;
        if (!status.ok()) return status;
    }
    if (context.Cancelled()) return Failure(kConversionCancelled, "the job was stopped");
    // A picture that does not read back fails alone too.
    ConversionStatus committed;
    // The loop goes on after a failed commit, so the remaining pictures are still delivered; the
    // first failure is the one kept.
    for (auto& output : outputs)
        if (status = output->Commit(); !status.ok() && committed.ok()) committed = status;
    // A failed commit outranks a damaged picture. With a damaged picture the job reports a failure
    // even though the other pictures were committed.
    return committed.ok() ? damaged : committed;
}

}  // namespace engine
