/*
 * Renders each page of a document to a picture and writes it as JPEG, PNG, GIF or TIFF. The pages
 * pass one at a time from the backend to an encoder, which writes to the temporary path of an
 * OutputFile. A TIFF uses a single output for the whole document, while the other formats add one
 * per page. Commits start only after the last page is written, so an error or a cancel before that
 * returns with nothing committed.
 */
#include "engine/convert/ImageConverter.h"

#include "engine/OfficeDocument.h"
#include "engine/backends/FormatCodes.h"
#include "engine/convert/DocumentPages.h"
#include "engine/convert/ImageEncoders.h"
#include "engine/convert/OutputFile.h"


namespace engine {
namespace {

// The names of pages 2.. : "<stem>-<n><ext>" from n = page, skipping names that are taken.
class PageNames {
public:
    explicit PageNames(const std::string& destination)
    {
        const size_t slash = destination.rfind('/');
        const size_t dot = destination.rfind('.');
        // A dot counts as the start of an extension only after the last slash and not directly
        // behind it: "/d/book.png" splits into "/d/book" and ".png", while "/d.x/book" and
        // "/d/.book" have no extension.
        const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
        ext_ = hasExt ? destination.substr(dot) : std::string();
        stem_ = destination.substr(0, destination.size() - ext_.size());
    }
    std::string For(int page)
    {
        // The number really used is read back from the name. If page 2 had to become "book-3.png",
        // `next_` turns 4 and page 3 asks for max(4, 3) = 4, so later pages keep their order.
        const std::string name = ReserveFreeName(stem_, ext_, std::max(next_, page));
        next_ = std::stoi(name.substr(stem_.size() + 1)) + 1;
        return name;
    }

private:
    std::string stem_, ext_;
    int next_ = 2;
};

}  // namespace

ConversionStatus ImageConverter::Convert(const ConversionContext& context)
{
    std::shared_ptr<DocumentBackend> backend = WaitForPages(context);
    if (!backend) {
        if (context.Cancelled()) return Failure(kConversionCancelled, "the job was stopped");
        return Failure(kConversionEngineFailed,
                       Reason("the document's pages cannot be read: %1", {Because(context.document->LastError())}));
    }
    const int pages = backend->PageCount();
    if (pages <= 0) return Failure(kConversionEngineFailed, "the document has no pages");
    const ConversionOptions& options = context.job.options;

    std::vector<std::unique_ptr<OutputFile>> outputs;
    outputs.push_back(std::make_unique<OutputFile>(context.job.destination));
    if (!outputs.front()->Status().ok()) return outputs.front()->Status();
    // Declared after `outputs` and so destroyed before it: on an early return the TIFF is closed
    // before its OutputFile goes.
    std::unique_ptr<TiffWriter> tiff;
    if (target_ == FormatTiff)
        tiff = std::make_unique<TiffWriter>(outputs.front()->TempPath(),
                                            options.tiffCompression == 1 ? TiffWriter::Lzw : TiffWriter::None);
    PageNames names(context.job.destination);
    for (int page = 0; page < pages; ++page) {
        if (context.Cancelled()) return Failure(kConversionCancelled, "the job was stopped");
        const QImage picture = RenderPageWithWatermarks(context, *backend, page, kDpi);
        if (picture.isNull()) return Failure(kConversionEngineFailed, Reason("page %1 cannot be drawn", {page + 1}));
        std::string error;
        bool written = false;
        if (tiff) {
            written = tiff->AddPage(picture, kDpi, &error);
        } else {
            // Page 1 uses the output opened for the destination itself; later pages get theirs
            // here.
            if (page > 0) {
                outputs.push_back(std::make_unique<OutputFile>(names.For(page + 1)));
                if (!outputs.back()->Status().ok()) return outputs.back()->Status();
            }
            const std::string& path = outputs.back()->TempPath();
            if (target_ == FormatJpeg) written = WriteJpeg(picture, options.jpegQuality, kDpi, path, &error);
            else if (target_ == FormatPng) written = WritePng(picture, path, &error);
            else written = WriteGif(picture, path, &error);
        }
        if (!written) return Failure(kConversionWriteFailed, Reason("page %1 cannot be written: %2", {page + 1, Because(error)}));
        // The product is made in 64 bits, as 950000 times the page number passes the 32-bit range
        // from page 2261 on. Page 1 of 4 reports 237500.
        context.Progress(static_cast<int32_t>(int64_t{950000} * (page + 1) / pages));
    }
    if (tiff) {
        std::string error;
        // Closing flushes what the library still holds, so it has to succeed before the file is
        // committed.
        if (!tiff->Close(&error)) return Failure(kConversionWriteFailed, error);
    }
    if (context.Cancelled()) return Failure(kConversionCancelled, "the job was stopped");
    // A failed commit ends the loop, with the outputs before it already committed.
    for (auto& output : outputs) {
        ConversionStatus status = output->Commit();
        if (!status.ok()) return status;
    }
    return ConversionStatus::Ok();
}

}  // namespace engine
