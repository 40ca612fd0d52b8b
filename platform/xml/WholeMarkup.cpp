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

void KeepFirstError(void* user, xmlErrorPtr error)
{
    auto* why = static_cast<std::string*>(user);
    if (!why->empty() || !error || error->level < XML_ERR_ERROR) return;
    *why = error->message ? error->message : "malformed XML";
    while (!why->empty() && why->back() == '\n') why->pop_back();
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

bool IsWholeXml(const std::string& path, std::string* why)
{
    why->clear();
    XmlStreamReader reader;
    if (!reader.Open(path)) {
        *why = "the file cannot be read";
        return false;
    }
    xmlTextReaderSetStructuredErrorHandler(reader.Handle(), KeepFirstError, why);
    int step = 1;
    while ((step = xmlTextReaderRead(reader.Handle())) == 1) {
    }
    if (step == 0 && why->empty()) return true;
    if (why->empty()) *why = "malformed XML";
    return false;
}

bool IsWholeHtml(const std::string& path, std::string* why)
{
    why->clear();
    XslTransform::InitLibraries();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *why = "the file cannot be read";
        return false;
    }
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
            if (n < 0) {
                read = errno == EINTR;
                continue;
            }
            htmlParseChunk(parser, buffer, static_cast<int>(n), 0);
        }
        end.feeding = false;
        htmlParseChunk(parser, nullptr, 0, 1);
        htmlFreeParserCtxt(parser);
    }
    ::close(fd);
    if (!read) *why = "the file cannot be read";
    else if (!end.rootClosed) *why = "the page ends before the end tag of its root element";
    return why->empty();
}

}  // namespace vpxml
