#include "engine/convert/ImageExtractor.h"

#include "engine/OfficeDocument.h"
#include "engine/backends/FormatCodes.h"
#include "engine/convert/DocumentPages.h"
#include "engine/convert/ImageEncoders.h"
#include "engine/convert/MuPdfSource.h"
#include "engine/convert/OfficeRoute.h"
#include "engine/convert/OutputFile.h"

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

// "<base>-<n><ext>" with the first n free in the folder.
class PictureNames {
public:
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
    ConversionStatus failure;
    auto keep = [&](const std::string& bytes, const std::string& ext) {
        auto output = std::make_unique<OutputFile>(names.Next(ext));
        if (!output->Status().ok()) {
            failure = output->Status();
            return false;
        }
        std::ofstream out(output->TempPath(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();  // the close writes what is left, and may fail
        if (out.fail()) {
            failure = Failure(kConversionWriteFailed, Reason("a picture cannot be written in %1", {folder}));
            return false;
        }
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
            const QImage picture = backend->RenderPage(page, 150 / 72.0);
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
        std::string password = source.format == format ? document.Password() : std::string();
        if (source.path.empty() && IsOfficeFormat(format)) {
            source = {context.workFolder + "layout.pdf", FormatPdf};
            status = RunOffice(context, document.Path(), format, source.path);
            if (!status.ok()) return status;
        }
        if (source.path.empty()) return NoReadableSource(context);
        context.Progress(500000);
        status = ExtractImagesWithMuPdf(source.path, source.format, password, context.cancel,
                                        [&](const ExtractedImage& image) { return keep(image.bytes, image.extension); });
        if (!failure.ok()) return failure;
        if (!status.ok()) return status;
    }
    if (context.Cancelled()) return Failure(kConversionCancelled, "the job was stopped");
    for (auto& output : outputs) {
        status = output->Commit();
        if (!status.ok()) return status;
    }
    return ConversionStatus::Ok();
}

}  // namespace engine
