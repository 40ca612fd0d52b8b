// Documents that MuPDF reads: PDF (with passwords and permissions), XPS, ePub, FB2, TIFF and
// single images. Reflowable books are laid out on A4 pages. The one way the engine opens a
// document with MuPDF, for the viewers and the converters alike.
#pragma once

#include "engine/backends/DocumentBackend.h"
#include "engine/backends/ForegroundLock.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

struct fz_context;
struct fz_document;

namespace engine {

// One picture found on a page: its bytes as stored where MuPDF can hand them over unchanged
// (JPEG), else as PNG; or, for a picture that cannot be decoded, why not.
struct ExtractedImage {
    std::string bytes;
    std::string extension;  // ".jpg", ".png"
    bool stored = false;    // the bytes are the document's own, not encoded here
    std::string problem;    // set, and no bytes, when the picture cannot be taken out
};

// How a long walk over the pages ended.
enum class WalkStatus { Done, Cancelled, Failed };

class MuPdfBackend final : public DocumentBackend {
public:
    ~MuPdfBackend() override;

    // Opens `path` as the format `formatCode` (content was sniffed: the name does not matter).
    // A protected PDF answers PasswordRequired until `password` is right.
    static std::unique_ptr<MuPdfBackend> Open(const std::string& path, int formatCode,
                                              const std::string& password, OpenOutcome* outcome);

    // Whether this engine reads documents of the format `formatCode`.
    static bool ReadsFormat(int formatCode);

    int PageCount() override;
    PageSize PageSizeAt(int page) override;
    QImage RenderPage(int page, double scale) override;
    int CountImages(int page) override;
    bool MayDrawImages(int page) override;
    uint32_t Permissions() override;
    std::vector<TextLine> PageText(int page) override;

    // Every page drawn into a new PDF at `target`, text and vectors kept.
    WalkStatus WritePdf(const std::string& target, const std::atomic<bool>& cancel, std::string* error);
    // Calls `found` for every picture drawn on the pages, in page order, a picture that cannot be
    // decoded included (with its problem); false from `found` stops the walk (Cancelled).
    WalkStatus ExtractImages(const std::atomic<bool>& cancel, const std::function<bool(const ExtractedImage&)>& found,
                             std::string* error);

private:
    MuPdfBackend(fz_context* ctx, fz_document* doc);
    // Sizes of the pages read so far (a zero size for the others).
    PageSize KnownSize(int page);
    void NoteSize(int page, PageSize size);

    ForegroundLock lock_;  // the cloned context serves one thread at a time; drawing goes first
    fz_context* ctx_;
    fz_document* doc_;
    int pageCount_ = 0;
    std::mutex sizesLock_;
    std::vector<PageSize> sizes_;  // by page once one is known
    uint32_t permissions_ = kAllPermissions;
};

}  // namespace engine
