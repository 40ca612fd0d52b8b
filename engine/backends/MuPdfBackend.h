// Documents that MuPDF reads: PDF (with passwords and permissions), XPS, ePub, FB2, TIFF and
// single images. Reflowable books are laid out on A4 pages.
#pragma once

#include "engine/backends/DocumentBackend.h"

#include <mutex>

struct fz_context;
struct fz_document;

namespace engine {

class MuPdfBackend final : public DocumentBackend {
public:
    ~MuPdfBackend() override;

    // Opens `path` as the format `formatCode` (content was sniffed: the name does not matter).
    // A protected PDF answers PasswordRequired until `password` is right.
    static std::unique_ptr<MuPdfBackend> Open(const std::string& path, int formatCode,
                                              const std::string& password, OpenOutcome* outcome);

    int PageCount() override;
    PageSize PageSizeAt(int page) override;
    QImage RenderPage(int page, double scale) override;
    int CountImages(int page) override;
    uint32_t Permissions() override;

private:
    MuPdfBackend(fz_context* ctx, fz_document* doc);

    std::mutex lock_;  // the cloned context serves one thread at a time
    fz_context* ctx_;
    fz_document* doc_;
    int pageCount_ = 0;
    uint32_t permissions_ = kAllPermissions;
};

}  // namespace engine
