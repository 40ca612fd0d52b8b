/*
 * Streams a file through a libxml2 parser and judges it by what the parser reports, keeping no
 * tree. For XML the verdict rests on the reader's last step and the first error kept by a
 * callback; for HTML, on whether the root's end was reported before the end of input was
 * announced.
 */
#include "platform/xml/WholeMarkup.h"

#include "platform/xml/XmlStreamReader.h"
#include "platform/xml/XslTransform.h"

#include <libxml/HTMLparser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vpxml {
namespace {

struct XmlErrors {
    bool failed = false;
    std::string first;
};

void KeepFirstError(void* user, xmlErrorPtr error)
{
    auto* errors = static_cast<XmlErrors*>(user);
    // Warnings do not count, and later errors are ignored because they often follow from the
    // first.
    if (errors->failed || !error || error->level < XML_ERR_ERROR) return;
    errors->failed = true;
    if (error->message) errors->first = error->message;
    while (!errors->first.empty() && errors->first.back() == '\n') errors->first.pop_back();
}

struct HtmlEnd {
    bool feeding = true;
    bool rootClosed = false;  // by its end tag, while the page was still being read
};

void EndElement(void* user, const xmlChar* name)
{
    auto* end = static_cast<HtmlEnd*>(user);
    if (end->feeding && std::strcmp(reinterpret_cast<const char*>(name), "html") == 0) end->rootClosed = true;
}

}  // namespace

MarkupFault XmlFault(const std::string& path, std::string* parserWords)
{
    parserWords->clear();
    XmlStreamReader reader;
    if (!reader.Open(path)) return MarkupFault::Unreadable;
    XmlErrors errors;
    xmlTextReaderSetStructuredErrorHandler(reader.Handle(), KeepFirstError, &errors);
    int step = 1;
    while ((step = xmlTextReaderRead(reader.Handle())) == 1) {
    }
    // Both tests are needed: the reader can reach the end (0) after an error it recovered from,
    // while -1 means it stopped early.
    if (step == 0 && !errors.failed) return MarkupFault::None;
    *parserWords = errors.first;
    return MarkupFault::Malformed;
}

MarkupFault HtmlFault(const std::string& path)
{
    XslTransform::InitLibraries();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return MarkupFault::Unreadable;
    // Only the end of elements is wanted: no tree is built.
    htmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = 1;
    sax.endElement = EndElement;
    HtmlEnd end;
    htmlParserCtxtPtr parser = htmlCreatePushParserCtxt(&sax, &end, nullptr, 0, path.c_str(), XML_CHAR_ENCODING_NONE);
    bool read = parser != nullptr;
    if (parser) {
        htmlCtxtUseOptions(parser, HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
        char buffer[64 * 1024];
        // A parse that stopped (at a NUL byte, say) reads nothing more.
        for (ssize_t n; read && parser->instate != XML_PARSER_EOF && (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
            // An interrupted read is tried again; any other error clears `read`, which ends the
            // loop and makes the file Unreadable whatever was parsed.
            if (n < 0) {
                read = errno == EINTR;
                continue;
            }
            htmlParseChunk(parser, buffer, static_cast<int>(n), 0);
        }
        // Must precede the final chunk, in which the parser closes open elements itself. A page
        // cut off inside a paragraph gets its html end reported only then, so rootClosed stays
        // false and the result is Unclosed.
        end.feeding = false;
        htmlParseChunk(parser, nullptr, 0, 1);
        htmlFreeParserCtxt(parser);
    }
    ::close(fd);
    if (!read) return MarkupFault::Unreadable;
    return end.rootClosed ? MarkupFault::None : MarkupFault::Unclosed;
}

}  // namespace vpxml
