/*
 * Compiles an XSLT stylesheet from text and runs it over documents, giving the serialised result
 * as a string. Load parses the stylesheet with ParseXmlText and keeps the compiled form; Apply
 * runs it in a fresh context, and ApplyToText parses its source first. Library messages are
 * gathered during a call in an ErrorSink on the stack and joined to the caller's error text. Load
 * must succeed before either apply method can.
 */
#include "platform/xml/XslTransform.h"

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <memory>
#include <mutex>

namespace vpxml {
namespace {

constexpr int kSafeParseOptions = XML_PARSE_NONET | XML_PARSE_HUGE;

// Collects libxml2/libxslt messages of one call into a string instead of stderr.
struct ErrorSink {
    std::string text;
    static void Collect(void* context, const char* format, ...) {
        auto* self = static_cast<ErrorSink*>(context);
        char buffer[1024];
        va_list args;
        va_start(args, format);
        vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        // Bounds the report: a message is cut to 1023 characters, and none is added once 4096 are
        // held, so the text ends at 5118 at most.
        if (self->text.size() < 4096) self->text += buffer;
    }
};

// libxml2 keeps its error handler per thread; libxslt's generic one is process-wide, so it is
// only set while compiling, under a lock. Transforms report through their own context.
std::mutex& CompileLock() {
    static std::mutex lock;
    return lock;
}

class ScopedErrorSink {
public:
    // The sink is kept by address, so it must be declared before this object and thus outlive it.
    // Scopes do not nest: the destructor puts back the library default, not the previous handler.
    ScopedErrorSink(ErrorSink& sink, bool xslt) : xslt_(xslt) {
        xmlSetGenericErrorFunc(&sink, &ErrorSink::Collect);
        if (xslt_) xsltSetGenericErrorFunc(&sink, &ErrorSink::Collect);
    }
    ~ScopedErrorSink() {
        xmlSetGenericErrorFunc(nullptr, nullptr);
        if (xslt_) xsltSetGenericErrorFunc(nullptr, nullptr);
    }

private:
    bool xslt_;
};

void SetError(std::string* error, const std::string& what, const ErrorSink& sink) {
    if (!error) return;
    *error = what;
    if (!sink.text.empty()) *error += ": " + sink.text;
}

// Freed with the static objects: a module that carries this code is unloaded and loaded again.
xsltSecurityPrefsPtr ForbiddingPrefs() {
    // Built on first use and shared by later transforms; initialisation of a function's static is
    // thread-safe.
    static const std::unique_ptr<xsltSecurityPrefs, decltype(&xsltFreeSecurityPrefs)> prefs(
        [] {
            xsltSecurityPrefsPtr p = xsltNewSecurityPrefs();
            xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
            xsltSetSecurityPrefs(p, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
            xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
            xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
            return p;
        }(),
        &xsltFreeSecurityPrefs);
    return prefs.get();
}

}  // namespace

xmlDoc* ParseXmlText(std::string_view text, std::string* error) {
    XslTransform::InitLibraries();
    ErrorSink sink;
    ScopedErrorSink scope(sink, false);
    // The file name is only a label for messages; nothing is opened under it.
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "noname.xml", nullptr,
                                kSafeParseOptions);
    if (!doc) SetError(error, "XML text does not parse", sink);
    // The caller owns the document and frees it with xmlFreeDoc, unless a stylesheet takes it
    // over.
    return doc;
}

struct XslTransform::Private {
    xsltStylesheetPtr sheet = nullptr;
    ~Private() { Reset(); }
    void Reset() {
        if (sheet) xsltFreeStylesheet(sheet);  // frees its document too
        sheet = nullptr;
    }
};

XslTransform::XslTransform() : d(std::make_unique<Private>()) { InitLibraries(); }
XslTransform::~XslTransform() = default;

void XslTransform::InitLibraries() {
    static std::once_flag once;
    // Both calls change process-wide tables, so concurrent first users wait here until they are
    // done.
    std::call_once(once, [] {
        xmlInitParser();
        exsltRegisterAll();
    });
}

bool XslTransform::Load(std::string_view stylesheetText, std::string* error) {
    d->Reset();
    // Parsed before the lock is taken, since parsing touches only the per-thread handler.
    xmlDoc* doc = ParseXmlText(stylesheetText, error);
    if (!doc) return false;
    // Declared before the scope, so the process-wide handler is reset before the lock is released.
    std::lock_guard<std::mutex> guard(CompileLock());
    ErrorSink sink;
    ScopedErrorSink scope(sink, true);
    d->sheet = xsltParseStylesheetDoc(doc);
    // A stylesheet may come back with errors counted in it, so a non-null pointer alone is no
    // success. On success the sheet owns doc. On failure doc is freed through the sheet if there
    // is one, and directly if not; doing both would free it twice.
    if (!d->sheet || d->sheet->errors > 0) {
        if (d->sheet) {
            xsltFreeStylesheet(d->sheet);
            d->sheet = nullptr;
        } else {
            xmlFreeDoc(doc);
        }
        SetError(error, "stylesheet does not compile", sink);
        return false;
    }
    return true;
}

bool XslTransform::IsLoaded() const { return d->sheet != nullptr; }

bool XslTransform::Apply(xmlDoc* source, std::string& output, std::string* error,
                         const std::function<void(xmlDoc*)>& finish) const {
    if (!d->sheet) {
        if (error) *error = "no stylesheet loaded";
        return false;
    }
    if (!source) {
        if (error) *error = "no source document";
        return false;
    }
    ErrorSink sink;
    ScopedErrorSink scope(sink, false);
    xsltTransformContextPtr context = xsltNewTransformContext(d->sheet, source);
    if (!context) {
        SetError(error, "cannot create transform context", sink);
        return false;
    }
    xsltSetTransformErrorFunc(context, &sink, &ErrorSink::Collect);
    // Must be set before the run, as the preferences are consulted while the stylesheet executes.
    xsltSetCtxtSecurityPrefs(ForbiddingPrefs(), context);
    xmlDoc* result = xsltApplyStylesheetUser(d->sheet, source, nullptr, nullptr, nullptr, context);
    // A result document can exist although the run went wrong, for example when xsl:message with
    // terminate="yes" stops it, so the context's state is checked too and must be read before the
    // context is freed.
    const bool failed = !result || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED;
    xsltFreeTransformContext(context);
    if (failed) {
        if (result) xmlFreeDoc(result);
        SetError(error, "transform failed", sink);
        return false;
    }
    // The callback only borrows the result, which is freed below.
    if (finish) finish(result);
    xmlChar* bytes = nullptr;
    int length = 0;
    const int rc = xsltSaveResultToString(&bytes, &length, result, d->sheet);
    xmlFreeDoc(result);
    if (rc != 0) {
        xmlFree(bytes);
        SetError(error, "cannot serialise the result", sink);
        return false;
    }
    // An empty result may leave bytes null with length 0; the output then becomes an empty string.
    // On the failure paths output is left as it was.
    output.assign(reinterpret_cast<const char*>(bytes ? bytes : BAD_CAST ""), static_cast<size_t>(length));
    xmlFree(bytes);
    return true;
}

bool XslTransform::ApplyToText(std::string_view sourceText, std::string& output, std::string* error) const {
    xmlDoc* doc = ParseXmlText(sourceText, error);
    if (!doc) return false;
    // Apply does not take over the source, so it is freed here whether or not the transform
    // worked.
    const bool ok = Apply(doc, output, error);
    xmlFreeDoc(doc);
    return ok;
}

}  // namespace vpxml
