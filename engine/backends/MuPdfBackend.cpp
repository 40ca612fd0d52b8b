/*
 * Opens paged documents and single pictures through MuPDF, draws their pages, reads their text,
 * finds and extracts their pictures, and writes them out as PDF. Each backend owns a cloned
 * context and one document, and calls into them under one lock, on which viewers' calls go ahead
 * of the long walks. Page sizes sit under a small lock of their own: the walk that counts pictures
 * fills them in, so a viewer can often have a size without waiting for the engine. MuPDF reports
 * errors by jumping, so its calls sit in fz_try blocks, and what they change is kept where the
 * jump leaves it intact.
 */
#include "engine/backends/MuPdfBackend.h"

#include "Externals/ActiveXCtrls/Reason.h"
#include "engine/backends/FormatCodes.h"
#include "engine/backends/MuPdfContext.h"
#include "engine/backends/MuPdfFormats.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <cctype>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace engine {
namespace {

// No side of a rendered page exceeds this many pixels.
constexpr double kMaxPixels = 12000;

// Single pictures open as one-page documents besides the paged formats.
const char* MagicOf(int formatCode)
{
    // A null answer means that the format is not read here; both Open and ReadsFormat go by it, so
    // the two agree.
    switch (formatCode) {
    case FormatJpeg: return "image/jpeg";
    case FormatPng: return "image/png";
    case FormatGif: return "image/gif";
    default: return MuPdfDocumentMagic(formatCode);
    }
}

// A device that hands every picture drawn to `visit`.
using ImageVisitor = void (*)(fz_context* ctx, fz_image* image, void* user);

// `super` must stay the first member: MuPDF allocates and hands back the device as an fz_device,
// and VisitImage casts that pointer to the whole structure.
struct ImageDevice {
    fz_device super;
    ImageVisitor visit;
    void* user;
};

void VisitImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix, float, fz_color_params)
{
    auto* device = reinterpret_cast<ImageDevice*>(dev);
    device->visit(ctx, image, device->user);
}

// Runs page `n` through an image device; its bounds come back in `bounds`. Null when it ran,
// else MuPDF's message. The caller holds the document's lock.
const char* RunPageImages(fz_context* ctx, fz_document* doc, int n, ImageVisitor visit, void* user, fz_rect* bounds)
{
    const char* failure = nullptr;
    fz_page* page = nullptr;
    ImageDevice* dev = nullptr;
    // Both pointers change inside fz_try and are read after a possible jump; without fz_var their
    // values could be lost and the cleanup would drop the wrong thing.
    fz_var(page);
    fz_var(dev);
    fz_try(ctx)
    {
        page = fz_load_page(ctx, doc, n);
        *bounds = fz_bound_page(ctx, page);
        dev = reinterpret_cast<ImageDevice*>(fz_new_device_of_size(ctx, sizeof(ImageDevice)));
        // MuPDF passes over the callbacks left null, so text and paths go by without any work
        // here.
        dev->super.fill_image = VisitImage;
        dev->visit = visit;
        dev->user = user;
        fz_run_page(ctx, page, &dev->super, fz_identity, nullptr);
        // Reached only when the page ran to its end; after an error the device is dropped without
        // being closed.
        fz_close_device(ctx, &dev->super);
    }
    fz_always(ctx)
    {
        if (dev) fz_drop_device(ctx, &dev->super);
        fz_drop_page(ctx, page);
    }
    // The message lies in the context and the next error overwrites it, so a caller that wants it
    // must copy it while still holding the lock.
    fz_catch(ctx) { failure = fz_caught_message(ctx); }
    return failure;
}

// Counts drawings rather than distinct pictures: one picture drawn twice on a page adds two.
void CountImage(fz_context*, fz_image*, void* user) { ++*static_cast<int*>(user); }

// MuPDF leaves a failing call with a jump: no C++ object is alive across its calls here. A
// picture that cannot be decoded fails alone: the page's other pictures are still taken.
void CollectImage(fz_context* ctx, fz_image* image, void* user)
{
    auto* images = static_cast<std::vector<ExtractedImage>*>(user);
    fz_compressed_buffer* stored = fz_compressed_image_buffer(ctx, image);
    // A picture stored as JPEG is handed on with its bytes as they are, which loses no quality;
    // every other kind is decoded and written as PNG.
    const bool jpeg = stored && stored->params.type == FZ_IMAGE_JPEG && stored->buffer;
    fz_buffer* png = nullptr;
    fz_var(png);
    fz_try(ctx)
    {
        if (!jpeg) png = fz_new_buffer_from_image_as_png(ctx, image, fz_default_color_params);
    }
    fz_catch(ctx)
    {
        // The failed picture still gets an entry, with no data and with the message, so the
        // receiver learns of it.
        images->push_back({{}, ".png", false, fz_caught_message(ctx)});
        return;
    }
    unsigned char* data = nullptr;
    // `data` points into the buffer, so the string copies the bytes before the buffer is dropped.
    const size_t size = fz_buffer_storage(ctx, jpeg ? stored->buffer : png, &data);
    images->push_back({std::string(reinterpret_cast<const char*>(data), size), jpeg ? ".jpg" : ".png", jpeg, {}});
    // For a JPEG this is null, which MuPDF accepts. The stored buffer belongs to the picture and
    // is not dropped here.
    fz_drop_buffer(ctx, png);
}

// Whether a content stream holds the "BI" of an inline picture, the one kind of picture drawn
// without an object of its own. The same two letters inside a string count too: the caller then
// reads the page in full.
bool HasInlineImageToken(const unsigned char* data, size_t size)
{
    // With these boundaries "q BI /W 8" holds the token, while "ABI" and "BIG" do not.
    auto boundary = [](unsigned char c) { return c == 0 || std::isspace(c) || std::strchr("()<>[]{}/%", c); };
    // Written as i + 1 < size because size - 1 would wrap round for an empty stream.
    for (size_t i = 0; i + 1 < size; ++i)
        if (data[i] == 'B' && data[i + 1] == 'I' && (i == 0 || boundary(data[i - 1])) &&
            (i + 2 == size || boundary(data[i + 2])))
            return true;
    return false;
}

bool StreamHasInlineImage(fz_context* ctx, pdf_obj* stream)
{
    // The stream comes decompressed. If loading fails, the jump leaves before there is a buffer,
    // and nothing after it throws, so no fz_try is needed to drop it.
    fz_buffer* buffer = pdf_load_stream(ctx, stream);
    unsigned char* data = nullptr;
    const size_t size = fz_buffer_storage(ctx, buffer, &data);
    const bool found = HasInlineImageToken(data, size);
    fz_drop_buffer(ctx, buffer);
    return found;
}

// What is still to be looked at of a page's objects; it lives outside the error jumps.
struct ImageSearch {
    // The pointers in both lists are borrowed from the document: the search neither keeps nor
    // drops them.
    std::vector<pdf_obj*> pending;   // dictionaries and arrays
    std::vector<pdf_obj*> contents;  // content streams: the page's, its forms' and patterns'
    std::unordered_set<int> seen;    // numbers of the objects already looked at
};

// Past this many objects the page is read in full instead.
constexpr size_t kSearchLimit = 20000;

// Whether anything a page draws may be a picture: a picture object among the objects its
// resources reach, a Type 3 font (its glyphs may draw pictures), or an inline picture in a content
// stream. Throws in MuPDF's way on a broken object.
bool SearchFindsPictures(fz_context* ctx, ImageSearch* search)
{
    size_t looked = 0;
    // A stack in place of recursion, so deeply nested objects cannot exhaust the call stack.
    while (!search->pending.empty()) {
        pdf_obj* object = search->pending.back();
        search->pending.pop_back();
        // True means "may", so giving up here costs only a full reading of the page, never a
        // missed picture.
        if (++looked > kSearchLimit) return true;
        // Only objects with a number are remembered. That is enough to stop endless rounds, since
        // a loop among PDF objects has to pass through a numbered reference.
        if (pdf_is_indirect(ctx, object) && !search->seen.insert(pdf_to_num(ctx, object)).second) continue;
        if (pdf_is_array(ctx, object)) {
            for (int i = 0, n = pdf_array_len(ctx, object); i < n; ++i) search->pending.push_back(pdf_array_get(ctx, object, i));
            continue;
        }
        // Names, numbers and the null of a page without resources, which may all have been pushed,
        // end here.
        if (!pdf_is_dict(ctx, object)) continue;
        pdf_obj* subtype = pdf_dict_get(ctx, object, PDF_NAME(Subtype));
        if (pdf_name_eq(ctx, subtype, PDF_NAME(Image)) || pdf_name_eq(ctx, subtype, PDF_NAME(Type3))) return true;
        // Forms and tiling patterns have content of their own, which may hold inline pictures. It
        // is only noted here; the resources they name are reached by the loop below, as they hang
        // on the same dictionary.
        if (pdf_is_stream(ctx, object) &&
            (pdf_name_eq(ctx, subtype, PDF_NAME(Form)) || pdf_dict_get(ctx, object, PDF_NAME(PatternType))))
            search->contents.push_back(object);
        for (int i = 0, n = pdf_dict_len(ctx, object); i < n; ++i) {
            // Links back up the page tree would reach every other page.
            pdf_obj* key = pdf_dict_get_key(ctx, object, i);
            if (pdf_name_eq(ctx, key, PDF_NAME(Parent)) || pdf_name_eq(ctx, key, PDF_NAME(P))) continue;
            pdf_obj* value = pdf_dict_get_val(ctx, object, i);
            if (pdf_is_array(ctx, value) || pdf_is_dict(ctx, value)) search->pending.push_back(value);
        }
    }
    // Streams have to be decompressed to be read, so they wait until the objects alone have given
    // no answer.
    for (pdf_obj* stream : search->contents)
        if (StreamHasInlineImage(ctx, stream)) return true;
    return false;
}

}  // namespace

// Takes over both the context and the document; the destructor drops them.
MuPdfBackend::MuPdfBackend(fz_context* ctx, fz_document* doc) : ctx_(ctx), doc_(doc) {}

MuPdfBackend::~MuPdfBackend()
{
    // The document goes first, because dropping it still needs the context.
    fz_drop_document(ctx_, doc_);
    fz_drop_context(ctx_);
}

namespace {

// What opening found; kept in memory that the error jump cannot clobber.
struct OpenState {
    // Set as soon as the document is open, so that Open can drop it even when a later step failed.
    fz_document* doc = nullptr;
    // Stays true for a document that asks for no password.
    bool authenticated = true;
    int pages = 0;
    uint32_t permissions = kAllPermissions;
    fz_rect firstPage{};
};

// Makes all the calls that may fail while opening and leaves its findings in `state`. It cleans up
// its page and stream and then throws the error on to OpenCaught, which turns it into a message.
void OpenInto(fz_context* ctx, const char* path, const char* magic, const char* password, OpenState* state)
{
    fz_stream* stream = nullptr;
    fz_page* page = nullptr;
    fz_var(stream);
    fz_var(page);
    fz_try(ctx)
    {
        // The document takes a reference of its own to the stream, so the one held here is dropped
        // whether opening succeeds or not.
        stream = fz_open_file(ctx, path);
        state->doc = fz_open_document_with_stream(ctx, magic, stream);
        if (fz_needs_password(ctx, state->doc))
            state->authenticated = fz_authenticate_password(ctx, state->doc, password) != 0;
        // With a wrong password nothing more is read, and `pages` stays at 0.
        if (state->authenticated) {
            // A reflowable document, such as a book, has no fixed pages until it is laid out, so
            // this comes before the count.
            if (fz_is_document_reflowable(ctx, state->doc))
                fz_layout_document(ctx, state->doc, kLayoutWidth, kLayoutHeight, kLayoutEm);
            state->pages = fz_count_pages(ctx, state->doc);
            // Only an encrypted PDF carries restrictions; everything else keeps all permissions.
            if (pdf_document* pdf = pdf_specifics(ctx, state->doc); pdf && pdf->crypt)
                state->permissions = static_cast<uint32_t>(pdf_document_permissions(ctx, pdf));
            // Some engines read lazily: the first page proves the file is readable.
            if (state->pages > 0) {
                page = fz_load_page(ctx, state->doc, 0);
                state->firstPage = fz_bound_page(ctx, page);
            }
        }
    }
    fz_always(ctx)
    {
        fz_drop_page(ctx, page);
        fz_drop_stream(ctx, stream);
    }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

// Null when opened, else the engine's message.
const char* OpenCaught(fz_context* ctx, const char* path, const char* magic, const char* password, OpenState* state)
{
    // The jump ends in this function, so it never passes through Open, whose strings would then
    // not be destroyed.
    fz_try(ctx) { OpenInto(ctx, path, magic, password, state); }
    fz_catch(ctx) { return fz_caught_message(ctx); }
    return nullptr;
}

}  // namespace

std::unique_ptr<MuPdfBackend> MuPdfBackend::Open(const std::string& path, int formatCode,
                                                 const std::string& password, OpenOutcome* outcome)
{
    OpenOutcome local;
    OpenOutcome& out = outcome ? *outcome : local;
    out = {OpenStatus::Failed, {}};
    const char* magic = MagicOf(formatCode);
    if (!magic) {
        out.message = Reason("format not read by this engine");
        return nullptr;
    }
    fz_context* ctx = CloneMuPdfContext();
    if (!ctx) {
        out.message = Reason("out of memory");
        return nullptr;
    }
    OpenState state;
    const char* caught = OpenCaught(ctx, path.c_str(), magic, password.c_str(), &state);
    // Copied at once, as the message lies in the context, which is dropped below on failure.
    std::string error = caught ? caught : "";
    if (error.empty()) {
        // This must be tested before the number of pages: a refused password leaves that at 0 and
        // would be reported as a document without pages.
        if (!state.authenticated) {
            out.status = OpenStatus::PasswordRequired;
            error = Reason("the document is protected by a password");
        } else if (state.pages <= 0) {
            error = Reason("the document has no pages");
        } else if (fz_is_empty_rect(state.firstPage)) {
            error = Reason("the first page cannot be read");
        }
    }
    if (!error.empty()) {
        out.message = error;
        // The document may be null here, when it could not be opened at all; MuPDF accepts that.
        fz_drop_document(ctx, state.doc);
        fz_drop_context(ctx);
        return nullptr;
    }
    std::unique_ptr<MuPdfBackend> backend(new MuPdfBackend(ctx, state.doc));
    backend->pageCount_ = state.pages;
    backend->permissions_ = state.permissions;
    out.status = OpenStatus::Opened;
    return backend;
}

bool MuPdfBackend::ReadsFormat(int formatCode) { return MagicOf(formatCode) != nullptr; }

// Needs no lock, like Permissions: Open sets both values before it hands the backend out, and
// nothing in this file changes them later.
int MuPdfBackend::PageCount() { return pageCount_; }

uint32_t MuPdfBackend::Permissions() { return permissions_; }

PageSize MuPdfBackend::PageSizeAt(int page)
{
    if (page < 0 || page >= pageCount_) return {};
    // Answered without the document's lock where possible. A width of zero means "not known", so a
    // page that failed before is tried again.
    if (const PageSize known = KnownSize(page); known.width > 0) return known;
    ForegroundLock::Foreground guard(lock_);
    PageSize size;
    fz_page* p = nullptr;
    fz_var(p);
    fz_try(ctx_)
    {
        p = fz_load_page(ctx_, doc_, page);
        const fz_rect r = fz_bound_page(ctx_, p);
        size = {r.x1 - r.x0, r.y1 - r.y0};
    }
    fz_always(ctx_) { fz_drop_page(ctx_, p); }
    fz_catch(ctx_) { size = {}; }
    NoteSize(page, size);
    return size;
}

// The caller has checked the page number. The list is empty until the first size is noted, and
// then has room for every page, with zero for those still unknown.
PageSize MuPdfBackend::KnownSize(int page)
{
    std::lock_guard guard(sizesLock_);
    return sizes_.empty() ? PageSize{} : sizes_[static_cast<size_t>(page)];
}

void MuPdfBackend::NoteSize(int page, PageSize size)
{
    // May be taken while the document's lock is held, as no other lock is ever taken under this
    // one.
    std::lock_guard guard(sizesLock_);
    if (sizes_.empty()) sizes_.resize(static_cast<size_t>(pageCount_));
    sizes_[static_cast<size_t>(page)] = size;
}

QImage MuPdfBackend::RenderPage(int page, double requestedScale)
{
    if (page < 0 || page >= pageCount_ || !(requestedScale > 0)) return {};
    ForegroundLock::Foreground guard(lock_);
    // Volatile, as it changes between fz_try and a possible jump.
    volatile double scale = requestedScale;
    QImage image;
    fz_page* p = nullptr;
    fz_pixmap* pix = nullptr;
    fz_var(p);
    fz_var(pix);
    fz_try(ctx_)
    {
        p = fz_load_page(ctx_, doc_, page);
        const fz_rect r = fz_bound_page(ctx_, p);
        const double longest = std::max(r.x1 - r.x0, r.y1 - r.y0) * scale;
        // The longer side is brought to the limit: a page of 595 by 842 points at scale 20 would
        // be 16840 pixels high, so the scale becomes about 14.25.
        if (longest > kMaxPixels) scale = scale * kMaxPixels / longest;
        const float s = static_cast<float>(scale);
        // The last argument asks for no alpha, which gives a white ground and three bytes per
        // pixel, as Format_RGB888 expects.
        pix = fz_new_pixmap_from_page(ctx_, p, fz_scale(s, s), fz_device_rgb(ctx_), 0);
        const int w = fz_pixmap_width(ctx_, pix);
        const int h = fz_pixmap_height(ctx_, pix);
        QImage wrapped(fz_pixmap_samples(ctx_, pix), w, h, fz_pixmap_stride(ctx_, pix), QImage::Format_RGB888);
        // `wrapped` only borrows the pixmap's memory, so the pixels are copied before the pixmap
        // is dropped.
        image = wrapped.copy();
    }
    fz_always(ctx_)
    {
        fz_drop_pixmap(ctx_, pix);
        fz_drop_page(ctx_, p);
    }
    fz_catch(ctx_) { image = QImage(); }
    return image;
}

std::vector<TextLine> MuPdfBackend::PageText(int page)
{
    std::vector<TextLine> lines;
    if (page < 0 || page >= pageCount_) return lines;
    ForegroundLock::Foreground guard(lock_);
    fz_page* p = nullptr;
    fz_stext_page* text = nullptr;
    fz_var(p);
    fz_var(text);
    fz_try(ctx_)
    {
        p = fz_load_page(ctx_, doc_, page);
        const fz_rect bounds = fz_bound_page(ctx_, p);
        text = fz_new_stext_page_from_page(ctx_, p, nullptr);
        for (fz_stext_block* block = text->first_block; block; block = block->next) {
            if (block->type != FZ_STEXT_BLOCK_TEXT) continue;
            for (fz_stext_line* line = block->u.t.first_line; line; line = line->next) {
                // The baseline and the size both come from the first character, so a line without
                // one has nothing to give.
                if (!line->first_char) continue;
                TextLine out;
                // A page's box need not start at zero: with a left edge of 10, text at 82 lies 72
                // points into the page.
                out.x = line->bbox.x0 - bounds.x0;
                out.width = line->bbox.x1 - line->bbox.x0;
                out.baseline = line->first_char->origin.y - bounds.y0;
                out.size = line->first_char->size;
                for (fz_stext_char* c = line->first_char; c; c = c->next) {
                    char utf8[FZ_UTFMAX];
                    // fz_runetochar writes no closing zero, so its answer, the number of bytes,
                    // sets how much is appended.
                    out.text.append(utf8, static_cast<size_t>(fz_runetochar(utf8, c->c)));
                }
                if (out.width > 0 && out.size > 0) lines.push_back(std::move(out));
            }
        }
    }
    fz_always(ctx_)
    {
        fz_drop_stext_page(ctx_, text);
        fz_drop_page(ctx_, p);
    }
    // An error half way through gives no lines rather than part of them.
    fz_catch(ctx_) { lines.clear(); }
    return lines;
}

int MuPdfBackend::CountImages(int page)
{
    if (page < 0 || page >= pageCount_) return -1;
    ForegroundLock::Background guard(lock_);
    int count = 0;
    fz_rect bounds{};
    // Any answer but null is a failure; its message is not used, as -1 says enough to the caller.
    if (RunPageImages(ctx_, doc_, page, CountImage, &count, &bounds)) return -1;
    // The viewers ask for the sizes of the pages the parse has read: they are known by now.
    NoteSize(page, {bounds.x1 - bounds.x0, bounds.y1 - bounds.y0});
    return count;
}

bool MuPdfBackend::MayDrawImages(int page)
{
    if (page < 0 || page >= pageCount_) return true;
    ForegroundLock::Background guard(lock_);
    pdf_document* pdf = pdf_specifics(ctx_, doc_);
    // Only a PDF has objects that can be searched without drawing the page.
    if (!pdf) return true;
    // Lives outside fz_try, so its lists are still freed in the usual way after a jump.
    ImageSearch search;
    bool may = true;
    fz_rect bounds = fz_empty_rect;
    fz_var(may);
    fz_var(bounds);
    fz_try(ctx_)
    {
        pdf_obj* object = pdf_lookup_page_obj(ctx_, pdf, page);
        fz_rect box;
        fz_matrix ctm;
        pdf_page_obj_transform(ctx_, object, &box, &ctm);
        // The size as displayed: a page of 612 by 792 turned by 90 degrees comes out as 792 by
        // 612. It is noted below whichever way the search ends.
        bounds = fz_transform_rect(box, ctm);
        // Annotations are drawn with the page, and may hold pictures of their own.
        if (pdf_array_len(ctx_, pdf_dict_get(ctx_, object, PDF_NAME(Annots))) == 0) {
            // Resources may stand on a parent in the page tree instead of on the page itself.
            search.pending.push_back(pdf_dict_get_inheritable(ctx_, object, PDF_NAME(Resources)));
            pdf_obj* contents = pdf_dict_get(ctx_, object, PDF_NAME(Contents));
            if (pdf_is_array(ctx_, contents)) {
                for (int i = 0, n = pdf_array_len(ctx_, contents); i < n; ++i)
                    search.contents.push_back(pdf_array_get(ctx_, contents, i));
            } else if (contents) {
                search.contents.push_back(contents);
            }
            may = SearchFindsPictures(ctx_, &search);
        }
    }
    fz_catch(ctx_) { may = true; }
    // An error before the box was known leaves the empty rectangle, and then no size is noted.
    if (!fz_is_empty_rect(bounds)) NoteSize(page, {bounds.x1 - bounds.x0, bounds.y1 - bounds.y0});
    return may;
}

WalkStatus MuPdfBackend::WritePdf(const std::string& target, const std::atomic<bool>& cancel, std::string* error)
{
    ForegroundLock::Background guard(lock_);
    fz_document_writer* writer = nullptr;
    fz_page* page = nullptr;
    bool stopped = false;
    fz_var(writer);
    fz_var(page);
    fz_var(stopped);
    fz_try(ctx_)
    {
        writer = fz_new_pdf_writer(ctx_, target.c_str(), "compress");
        for (int n = 0; n < pageCount_; ++n) {
            // Looked at between pages only, so a page once begun is finished before the walk
            // stops.
            if (cancel.load()) {
                stopped = true;
                break;
            }
            page = fz_load_page(ctx_, doc_, n);
            const fz_rect box = fz_bound_page(ctx_, page);
            // The device belongs to the writer, and fz_end_page finishes with it, so it is not
            // dropped here.
            fz_device* dev = fz_begin_page(ctx_, writer, box);
            fz_run_page(ctx_, page, dev, fz_identity, nullptr);
            fz_end_page(ctx_, writer);
            fz_drop_page(ctx_, page);
            // Cleared so that the cleanup below does not drop the same page a second time.
            page = nullptr;
        }
        // Closing writes the end of the PDF. After a cancelled or failed walk the writer is only
        // dropped, so what stands at `target` then is not a finished document.
        if (!stopped) fz_close_document_writer(ctx_, writer);
    }
    fz_always(ctx_)
    {
        fz_drop_page(ctx_, page);
        fz_drop_document_writer(ctx_, writer);
    }
    fz_catch(ctx_)
    {
        *error = fz_caught_message(ctx_);
        return WalkStatus::Failed;
    }
    return stopped ? WalkStatus::Cancelled : WalkStatus::Done;
}

// Gathers one page's pictures under the lock and hands them to `found` after letting it go, so no
// more than one page's pictures are in memory at a time. A false answer from `found` stops the
// walk and counts as cancelling. A page that cannot be run ends it as failed, though the pictures
// of earlier pages have been handed over by then.
WalkStatus MuPdfBackend::ExtractImages(const std::atomic<bool>& cancel,
                                       const std::function<bool(const ExtractedImage&)>& found, std::string* error)
{
    for (int n = 0; n < pageCount_; ++n) {
        if (cancel.load()) return WalkStatus::Cancelled;
        std::vector<ExtractedImage> images;
        {
            ForegroundLock::Background guard(lock_);
            fz_rect bounds{};
            if (const char* failure = RunPageImages(ctx_, doc_, n, CollectImage, &images, &bounds)) {
                *error = Reason("page %1 cannot be read: %2", {n + 1, failure});
                return WalkStatus::Failed;
            }
        }
        // Outside the lock: the pages keep being drawn while the pictures are written.
        for (const ExtractedImage& image : images)
            if (!found(image)) return WalkStatus::Cancelled;
    }
    return WalkStatus::Done;
}

}  // namespace engine
