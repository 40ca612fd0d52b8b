#include "engine/convert/MuPdfSource.h"

#include "engine/backends/MuPdfContext.h"
#include "engine/backends/MuPdfFormats.h"

extern "C" {
#include <mupdf/fitz.h>
}

#include <vector>

namespace engine {
namespace {

// A context and an opened document, dropped together.
class Opened {
public:
    Opened() : ctx_(CloneMuPdfContext()) {}
    ~Opened()
    {
        if (!ctx_) return;
        fz_drop_document(ctx_, doc_);
        fz_drop_context(ctx_);
    }
    fz_context* ctx() const { return ctx_; }
    fz_document* doc() const { return doc_; }

    ConversionStatus Open(const std::string& path, int format, const std::string& password)
    {
        if (!ctx_) return Failure(kConversionEngineFailed, "out of memory");
        const char* magic = MuPdfDocumentMagic(format);
        if (!magic) return Failure(kConversionUnsupported, "this kind of document is not read here");
        fz_var(magic);
        bool authenticated = true;
        std::string error;
        fz_stream* stream = nullptr;
        fz_var(stream);
        fz_try(ctx_)
        {
            stream = fz_open_file(ctx_, path.c_str());
            doc_ = fz_open_document_with_stream(ctx_, magic, stream);
            if (fz_needs_password(ctx_, doc_))
                authenticated = fz_authenticate_password(ctx_, doc_, password.c_str()) != 0;
            if (fz_is_document_reflowable(ctx_, doc_)) fz_layout_document(ctx_, doc_, kLayoutWidth, kLayoutHeight, kLayoutEm);
        }
        fz_always(ctx_) { fz_drop_stream(ctx_, stream); }
        fz_catch(ctx_) { error = fz_caught_message(ctx_); }
        if (!error.empty() || !doc_) return Failure(kConversionEngineFailed, "the document cannot be read: " + error);
        if (!authenticated) return Failure(kConversionEngineFailed, "the document's password is not known");
        return ConversionStatus::Ok();
    }

private:
    fz_context* ctx_;
    fz_document* doc_ = nullptr;
};

struct ImageCollector {
    fz_device super;
    std::vector<ExtractedImage>* images;
};

void CollectImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix, float, fz_color_params)
{
    auto* images = reinterpret_cast<ImageCollector*>(dev)->images;
    ExtractedImage found;
    fz_compressed_buffer* stored = fz_compressed_image_buffer(ctx, image);
    if (stored && stored->params.type == FZ_IMAGE_JPEG && stored->buffer) {
        unsigned char* data = nullptr;
        const size_t size = fz_buffer_storage(ctx, stored->buffer, &data);
        found.bytes.assign(reinterpret_cast<const char*>(data), size);
        found.extension = ".jpg";
    } else {
        fz_buffer* png = fz_new_buffer_from_image_as_png(ctx, image, fz_default_color_params);
        unsigned char* data = nullptr;
        const size_t size = fz_buffer_storage(ctx, png, &data);
        found.bytes.assign(reinterpret_cast<const char*>(data), size);
        found.extension = ".png";
        fz_drop_buffer(ctx, png);
    }
    images->push_back(std::move(found));
}

}  // namespace

ConversionStatus WritePdfWithMuPdf(const std::string& path, int format, const std::string& password,
                                   const std::string& target, const std::atomic<bool>& cancel)
{
    Opened source;
    ConversionStatus status = source.Open(path, format, password);
    if (!status.ok()) return status;
    fz_context* ctx = source.ctx();
    fz_document_writer* writer = nullptr;
    fz_page* page = nullptr;
    std::string error;
    bool stopped = false;
    fz_var(writer);
    fz_var(page);
    fz_var(stopped);
    fz_try(ctx)
    {
        writer = fz_new_pdf_writer(ctx, target.c_str(), "compress");
        const int pages = fz_count_pages(ctx, source.doc());
        for (int n = 0; n < pages && !stopped; ++n) {
            if (cancel.load()) {
                stopped = true;
                break;
            }
            page = fz_load_page(ctx, source.doc(), n);
            const fz_rect box = fz_bound_page(ctx, page);
            fz_device* dev = fz_begin_page(ctx, writer, box);
            fz_run_page(ctx, page, dev, fz_identity, nullptr);
            fz_end_page(ctx, writer);
            fz_drop_page(ctx, page);
            page = nullptr;
        }
        if (!stopped) fz_close_document_writer(ctx, writer);
    }
    fz_always(ctx)
    {
        fz_drop_page(ctx, page);
        fz_drop_document_writer(ctx, writer);
    }
    fz_catch(ctx) { error = fz_caught_message(ctx); }
    if (stopped) return Failure(kConversionCancelled, "the job was stopped");
    if (!error.empty()) return Failure(kConversionEngineFailed, "the pages cannot be written: " + error);
    return ConversionStatus::Ok();
}

ConversionStatus ExtractImagesWithMuPdf(const std::string& path, int format, const std::string& password,
                                        const std::atomic<bool>& cancel,
                                        const std::function<bool(const ExtractedImage&)>& found)
{
    Opened source;
    ConversionStatus status = source.Open(path, format, password);
    if (!status.ok()) return status;
    fz_context* ctx = source.ctx();
    int pages = 0;
    fz_var(pages);
    fz_try(ctx) { pages = fz_count_pages(ctx, source.doc()); }
    fz_catch(ctx) { return Failure(kConversionEngineFailed, "the document cannot be read"); }
    for (int n = 0; n < pages; ++n) {
        fz_var(n);
        if (cancel.load()) return Failure(kConversionCancelled, "the job was stopped");
        std::vector<ExtractedImage> images;
        std::string error;
        fz_page* page = nullptr;
        ImageCollector* dev = nullptr;
        fz_var(page);
        fz_var(dev);
        fz_try(ctx)
        {
            page = fz_load_page(ctx, source.doc(), n);
            dev = reinterpret_cast<ImageCollector*>(fz_new_device_of_size(ctx, sizeof(ImageCollector)));
            dev->super.fill_image = CollectImage;
            dev->images = &images;
            fz_run_page(ctx, page, &dev->super, fz_identity, nullptr);
            fz_close_device(ctx, &dev->super);
        }
        fz_always(ctx)
        {
            if (dev) fz_drop_device(ctx, &dev->super);
            fz_drop_page(ctx, page);
        }
        fz_catch(ctx) { error = fz_caught_message(ctx); }
        if (!error.empty())
            return Failure(kConversionEngineFailed, "page " + std::to_string(n + 1) + " cannot be read: " + error);
        for (const ExtractedImage& image : images)
            if (!found(image)) return Failure(kConversionWriteFailed, "a picture cannot be written");
    }
    return ConversionStatus::Ok();
}

}  // namespace engine
