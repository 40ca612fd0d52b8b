#include "engine/backends/MuPdfContext.h"

extern "C" {
#include <mupdf/fitz.h>
}

#include <mutex>

namespace engine {
namespace {

std::mutex g_locks[FZ_LOCK_MAX];

void Lock(void*, int lock) { g_locks[lock].lock(); }
void Unlock(void*, int lock) { g_locks[lock].unlock(); }

fz_context* BaseContext()
{
    static fz_locks_context locks{nullptr, Lock, Unlock};
    // Lives as long as the process: clones may outlive any owner we could name.
    static fz_context* base = [] {
        fz_context* ctx = fz_new_context(nullptr, &locks, FZ_STORE_DEFAULT);
        if (ctx) {
            fz_try(ctx) { fz_register_document_handlers(ctx); }
            fz_catch(ctx) {}
            // MuPDF prints warnings and errors of damaged files to stderr by default.
            fz_set_warning_callback(ctx, [](void*, const char*) {}, nullptr);
            fz_set_error_callback(ctx, [](void*, const char*) {}, nullptr);
        }
        return ctx;
    }();
    return base;
}

}  // namespace

fz_context* CloneMuPdfContext()
{
    fz_context* base = BaseContext();
    fz_context* ctx = base ? fz_clone_context(base) : nullptr;
    if (ctx) {
        fz_set_warning_callback(ctx, [](void*, const char*) {}, nullptr);
        fz_set_error_callback(ctx, [](void*, const char*) {}, nullptr);
    }
    return ctx;
}

}  // namespace engine
