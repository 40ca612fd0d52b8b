#include "engine/backends/DjVuBackend.h"

#include <libdjvu/ddjvuapi.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace engine {
namespace {

// Decoding runs on djvulibre's threads; a damaged file must not keep us waiting for ever.
constexpr auto kDecodeBound = std::chrono::seconds(30);
constexpr double kMaxDjVuPixels = 12000;

void Drain(ddjvu_context_t* ctx)
{
    while (ddjvu_message_peek(ctx)) ddjvu_message_pop(ctx);
}

// Waits until `done` answers true, draining messages; false on timeout.
template <typename Done>
bool WaitFor(ddjvu_context_t* ctx, Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + kDecodeBound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Drain(ctx);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Drain(ctx);
    return true;
}

}  // namespace

DjVuBackend::~DjVuBackend()
{
    ddjvu_document_release(doc_);
    ddjvu_context_release(ctx_);
}

std::unique_ptr<DjVuBackend> DjVuBackend::Open(const std::string& path, OpenOutcome* outcome)
{
    OpenOutcome local;
    OpenOutcome& out = outcome ? *outcome : local;
    out = {OpenStatus::Failed, {}};
    ddjvu_context_t* ctx = ddjvu_context_create("vellumport");
    if (!ctx) {
        out.message = "out of memory";
        return nullptr;
    }
    ddjvu_document_t* doc = ddjvu_document_create_by_filename_utf8(ctx, path.c_str(), 1);
    if (!doc) {
        ddjvu_context_release(ctx);
        out.message = "the file cannot be opened";
        return nullptr;
    }
    std::unique_ptr<DjVuBackend> backend(new DjVuBackend(ctx, doc));
    if (!WaitFor(ctx, [&] { return ddjvu_document_decoding_done(doc); }) || ddjvu_document_decoding_error(doc)) {
        out.message = "damaged DjVu document";
        return nullptr;
    }
    const int pages = ddjvu_document_get_pagenum(doc);
    for (int i = 0; i < pages; ++i) {
        ddjvu_pageinfo_t info{};
        ddjvu_status_t status = DDJVU_JOB_NOTSTARTED;
        if (!WaitFor(ctx, [&] { return (status = ddjvu_document_get_pageinfo(doc, i, &info)) >= DDJVU_JOB_OK; }) ||
            status != DDJVU_JOB_OK || info.dpi <= 0) {
            out.message = "page " + std::to_string(i + 1) + " of the DjVu document is damaged";
            return nullptr;
        }
        backend->sizes_.push_back({info.width * 72.0 / info.dpi, info.height * 72.0 / info.dpi});
        backend->dpi_.push_back(info.dpi);
    }
    if (pages <= 0) {
        out.message = "the document has no pages";
        return nullptr;
    }
    out.status = OpenStatus::Opened;
    return backend;
}

PageSize DjVuBackend::PageSizeAt(int page)
{
    if (page < 0 || page >= PageCount()) return {};
    return sizes_[static_cast<size_t>(page)];
}

QImage DjVuBackend::RenderPage(int page, double scale)
{
    if (page < 0 || page >= PageCount() || !(scale > 0) || !std::isfinite(scale)) return {};
    std::lock_guard guard(lock_);
    const PageSize size = sizes_[static_cast<size_t>(page)];
    const double longest = std::max(size.width, size.height) * scale;
    if (longest > kMaxDjVuPixels) scale *= kMaxDjVuPixels / longest;
    const int w = std::max(1, static_cast<int>(std::lround(size.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(size.height * scale)));
    ddjvu_page_t* p = ddjvu_page_create_by_pageno(doc_, page);
    if (!p) return {};
    QImage image;
    if (WaitFor(ctx_, [&] { return ddjvu_page_decoding_done(p); }) && !ddjvu_page_decoding_error(p)) {
        ddjvu_format_t* format = ddjvu_format_create(DDJVU_FORMAT_RGB24, 0, nullptr);
        ddjvu_format_set_row_order(format, 1);
        QImage target(w, h, QImage::Format_RGB888);  // null when the memory is not there
        target.fill(Qt::white);
        ddjvu_rect_t rect{0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h)};
        if (!target.isNull() && ddjvu_page_render(p, DDJVU_RENDER_COLOR, &rect, &rect, format, static_cast<unsigned long>(target.bytesPerLine()),
                              reinterpret_cast<char*>(target.bits())))
            image = target;
        ddjvu_format_release(format);
    }
    ddjvu_page_release(p);
    Drain(ctx_);
    return image;
}

int DjVuBackend::CountImages(int page)
{
    // A DjVu page is a scanned picture.
    return page >= 0 && page < PageCount() ? 1 : -1;
}

}  // namespace engine
