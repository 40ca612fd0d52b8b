// The process-wide MuPDF context with the locks MuPDF asks for when it is used from several
// threads. Each document clones its own context from it: a cloned context shares the resource
// store and font cache but may be used by one thread at a time.
#pragma once

struct fz_context;

namespace engine {

// A new clone of the base context (fz_drop_context it), or null when memory runs out.
fz_context* CloneMuPdfContext();

}  // namespace engine
