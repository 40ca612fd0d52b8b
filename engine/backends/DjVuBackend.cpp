/*
 * Opens DjVu files through djvulibre and answers page sizes, page pictures and recognised text
 * from them. Opening waits for the document's structure and reads every page's size and resolution
 * once, so later questions about these need neither the engine nor the lock. Drawing a page and
 * reading its text do go to the engine, and hold the document's lock while they do. As djvulibre
 * decodes on threads of its own, each request is polled until it finishes or a time bound passes,
 * and the context's messages are emptied along the way.
 */
#include "engine/backends/DjVuBackend.h"

#include "Externals/ActiveXCtrls/Reason.h"

#include <libdjvu/ddjvuapi.h>
#include <libdjvu/miniexp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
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
    // The bound starts anew with each wait, so in a long document every page gets the full time,
    // whatever the pages before it took.
    const auto deadline = std::chrono::steady_clock::now() + kDecodeBound;
    // The answer is asked for before the clock is looked at, so work already finished succeeds at
    // once, without a sleep.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Drain(ctx);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Drain(ctx);
    return true;
}

// A page's text layer nests page, column, region, paragraph, line, word and character zones.
constexpr int kDeepestZone = 8;

// The lines of a zone of a page's text layer, `(kind x0 y0 x1 y1 "text")` or
// `(kind x0 y0 x1 y1 zone...)`, in pixels from the page's lower-left corner; `height` is the
// page's, `dpi` its resolution.
void CollectLines(miniexp_t zone, double height, double dpi, std::vector<TextLine>* lines, int depth = 0)
{
    // Six items are the least a zone can have: its kind, four edges and one text or child.
    // Anything else, such as the empty list of a page without text, adds no lines.
    if (depth > kDeepestZone || !miniexp_consp(zone) || !miniexp_symbolp(miniexp_car(zone)) || miniexp_length(zone) < 6)
        return;
    int box[4];
    miniexp_t rest = miniexp_cdr(zone);
    for (int& edge : box) {
        if (!miniexp_numberp(miniexp_car(rest))) return;
        edge = miniexp_to_int(miniexp_car(rest));
        rest = miniexp_cdr(rest);
    }
    if (!miniexp_stringp(miniexp_car(rest))) {
        for (; miniexp_consp(rest); rest = miniexp_cdr(rest))
            CollectLines(miniexp_car(rest), height, dpi, lines, depth + 1);
        return;
    }
    // A zone kept whole (a page or a paragraph without lines) is shared out among its lines.
    std::vector<std::string> texts;
    const std::string text = miniexp_to_str(miniexp_car(rest));
    // For "a", an empty line and "b" (four characters) the pieces start at 0, 2 and 3. The empty
    // one is dropped, and `start` ends at 5, past the size.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) texts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // A text of nothing but line breaks ends here, which also keeps the division by the number of
    // lines from meeting zero.
    if (texts.empty()) return;
    const double toPoints = 72.0 / dpi;
    const double size = (box[3] - box[1]) * toPoints / static_cast<double>(texts.size());
    for (size_t n = 0; n < texts.size(); ++n) {
        TextLine line;
        line.x = box[0] * toPoints;
        line.width = (box[2] - box[0]) * toPoints;
        line.size = size;
        // DjVu measures up from the bottom, a TextLine down from the top. With a height of 3300,
        // 300 dpi and one line boxed from 3000 to 3050, the size is 12 points, the top lies 250
        // pixels or 60 points down, and the baseline is 60 + 12 * 0.8 = 69.6.
        line.baseline = (height - box[3]) * toPoints + size * (static_cast<double>(n) + 0.8);
        line.text = texts[n];
        lines->push_back(std::move(line));
    }
}

// Whether every pixel of an RGB888 picture is grey (a grey scan, or black on white).
bool IsGrey(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* pixel = picture.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x, pixel += 3)
            if (pixel[0] != pixel[1] || pixel[1] != pixel[2]) return false;
    }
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
        out.message = Reason("out of memory");
        return nullptr;
    }
    ddjvu_document_t* doc = ddjvu_document_create_by_filename_utf8(ctx, path.c_str(), 1);
    if (!doc) {
        ddjvu_context_release(ctx);
        out.message = Reason("the file cannot be opened");
        return nullptr;
    }
    // The backend owns the context and the document from here on, so the early returns below
    // release both through its destructor.
    std::unique_ptr<DjVuBackend> backend(new DjVuBackend(ctx, doc));
    if (!WaitFor(ctx, [&] { return ddjvu_document_decoding_done(doc); }) || ddjvu_document_decoding_error(doc)) {
        out.message = Reason("damaged DjVu document");
        return nullptr;
    }
    const int pages = ddjvu_document_get_pagenum(doc);
    for (int i = 0; i < pages; ++i) {
        ddjvu_pageinfo_t info{};
        ddjvu_status_t status = DDJVU_JOB_NOTSTARTED;
        // The statuses above DDJVU_JOB_OK are failed and stopped jobs. The wait ends on those too,
        // so the status is tested again after it.
        if (!WaitFor(ctx, [&] { return (status = ddjvu_document_get_pageinfo(doc, i, &info)) >= DDJVU_JOB_OK; }) ||
            status != DDJVU_JOB_OK || info.dpi <= 0) {
            out.message = Reason("page %1 of the DjVu document is damaged", {i + 1});
            return nullptr;
        }
        // Both lists grow together, so one index serves them. A scan of 2550 by 3300 pixels at 300
        // dpi becomes 612 by 792 points.
        backend->sizes_.push_back({info.width * 72.0 / info.dpi, info.height * 72.0 / info.dpi});
        backend->dpi_.push_back(info.dpi);
    }
    if (pages <= 0) {
        out.message = Reason("the document has no pages");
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

QImage DjVuBackend::RenderPage(int page, double scale) { return Render(page, scale, false); }

QImage DjVuBackend::RenderPicture(int page)
{
    const int dpi = PictureDpi(page);
    // This scale gives one pixel for each pixel of the scan: 612 points at 300 / 72 are 2550
    // pixels again, unless the size limit in Render steps in.
    return dpi > 0 ? Render(page, dpi / 72.0, true) : QImage();
}

QImage DjVuBackend::Render(int page, double scale, bool ownKind)
{
    // Written as !(scale > 0) so that a NaN is refused as well.
    if (page < 0 || page >= PageCount() || !(scale > 0) || !std::isfinite(scale)) return {};
    std::lock_guard guard(lock_);
    const PageSize size = sizes_[static_cast<size_t>(page)];
    const double longest = std::max(size.width, size.height) * scale;
    // The longer side is brought to the limit and the shape kept: 792 points at scale 20 would be
    // 15840 pixels, so the scale drops to about 15.15.
    if (longest > kMaxDjVuPixels) scale *= kMaxDjVuPixels / longest;
    const int w = std::max(1, static_cast<int>(std::lround(size.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(size.height * scale)));
    ddjvu_page_t* p = ddjvu_page_create_by_pageno(doc_, page);
    if (!p) return {};
    QImage image;
    if (WaitFor(ctx_, [&] { return ddjvu_page_decoding_done(p); }) && !ddjvu_page_decoding_error(p)) {
        // The page's type is asked for only here, after decoding, because it is not known before.
        const bool bilevel = ownKind && ddjvu_page_get_type(p) == DDJVU_PAGETYPE_BITONAL;
        ddjvu_format_t* format = ddjvu_format_create(bilevel ? DDJVU_FORMAT_MSBTOLSB : DDJVU_FORMAT_RGB24, 0, nullptr);
        // Rows run from the top down, as QImage keeps them.
        ddjvu_format_set_row_order(format, 1);
        // Null when the memory is not there.
        QImage target(w, h, bilevel ? QImage::Format_Mono : QImage::Format_RGB888);
        if (bilevel) {
            target.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});  // djvulibre's 1 is black
            target.fill(0);
        } else {
            target.fill(Qt::white);
        }
        ddjvu_rect_t rect{0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h)};
        if (!target.isNull() && ddjvu_page_render(p, DDJVU_RENDER_COLOR, &rect, &rect, format, static_cast<unsigned long>(target.bytesPerLine()),
                              reinterpret_cast<char*>(target.bits())))
            image = ownKind && !bilevel && IsGrey(target) ? target.convertToFormat(QImage::Format_Grayscale8) : target;
        ddjvu_format_release(format);
    }
    ddjvu_page_release(p);
    Drain(ctx_);
    return image;
}

std::vector<TextLine> DjVuBackend::PageText(int page)
{
    std::vector<TextLine> lines;
    if (page < 0 || page >= PageCount()) return lines;
    std::lock_guard guard(lock_);
    miniexp_t text = miniexp_dummy;
    // miniexp_dummy means that the text is not decoded yet; any other value, an empty one too,
    // ends the wait.
    if (!WaitFor(ctx_, [&] { return (text = ddjvu_document_get_pagetext(doc_, page, "line")) != miniexp_dummy; }))
        return lines;
    const double dpi = dpi_[static_cast<size_t>(page)];
    // The height goes back from points to the pixels the zones are measured in: 792 * 300 / 72 =
    // 3300.
    CollectLines(text, sizes_[static_cast<size_t>(page)].height * dpi / 72.0, dpi, &lines);
    ddjvu_miniexp_release(doc_, text);
    Drain(ctx_);
    return lines;
}

int DjVuBackend::PictureDpi(int page)
{
    return page >= 0 && page < PageCount() ? dpi_[static_cast<size_t>(page)] : 0;
}

int DjVuBackend::CountImages(int page)
{
    // A DjVu page is a scanned picture.
    return page >= 0 && page < PageCount() ? 1 : -1;
}

}  // namespace engine
