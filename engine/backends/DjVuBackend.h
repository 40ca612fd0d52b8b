// DjVu documents through djvulibre: every page is one picture with its own resolution.
#pragma once

#include "engine/backends/DocumentBackend.h"

#include <mutex>
#include <vector>

struct ddjvu_context_s;
struct ddjvu_document_s;

namespace engine {

class DjVuBackend final : public DocumentBackend {
public:
    ~DjVuBackend() override;
    static std::unique_ptr<DjVuBackend> Open(const std::string& path, OpenOutcome* outcome);

    int PageCount() override { return static_cast<int>(sizes_.size()); }
    PageSize PageSizeAt(int page) override;
    QImage RenderPage(int page, double scale) override;
    int CountImages(int page) override;
    // The page's text layer (the recognised text of a scan), by lines.
    std::vector<TextLine> PageText(int page) override;
    int PictureDpi(int page) override;
    QImage RenderPicture(int page) override;

private:
    DjVuBackend(ddjvu_context_s* ctx, ddjvu_document_s* doc) : ctx_(ctx), doc_(doc) {}
    // `ownKind`: bilevel pages as 1 bit, grey ones as 8 bits, rather than all as RGB.
    QImage Render(int page, double scale, bool ownKind);

    std::mutex lock_;
    ddjvu_context_s* ctx_;
    ddjvu_document_s* doc_;
    std::vector<PageSize> sizes_;
    std::vector<int> dpi_;
};

}  // namespace engine
