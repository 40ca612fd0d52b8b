/*
 * Builds an XML document in a memory buffer through libxml2's text writer. The small methods
 * forward one call each and pass its result to Check, which latches the first failure so that
 * later calls return false without touching the writer. WriteNode pulls nodes from an
 * XmlStreamReader and replays them on the same writer, between whatever the caller writes before
 * and after it. Text returns what has reached the buffer.
 */
#include "platform/xml/XmlStreamWriter.h"

#include "platform/xml/XmlStreamReader.h"
#include "platform/xml/XslTransform.h"

#include <libxml/xmlreader.h>
#include <libxml/xmlwriter.h>

namespace vpxml {
namespace {

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

}  // namespace

struct XmlStreamWriter::Private {
    xmlBufferPtr buffer = nullptr;
    xmlTextWriterPtr writer = nullptr;
    bool failed = false;

    // A failed allocation is not thrown but recorded in failed, so the methods that use the writer
    // must test that flag before they touch the pointer.
    Private() {
        buffer = xmlBufferCreate();
        if (buffer) writer = xmlNewTextWriterMemory(buffer, 0);
        if (writer) xmlTextWriterSetIndent(writer, 0);
        failed = writer == nullptr;
    }
    ~Private() {
        // The writer must go before the buffer, since freeing it may still flush pending output
        // there.
        if (writer) xmlFreeTextWriter(writer);
        if (buffer) xmlBufferFree(buffer);
    }
    // libxml2's writer calls return a byte count or -1, so only a negative value is an error. Once
    // failed is set, a later good result still gives false.
    bool Check(int rc) {
        if (rc < 0) failed = true;
        return !failed;
    }
};

XmlStreamWriter::XmlStreamWriter() : d(std::make_unique<Private>()) { XslTransform::InitLibraries(); }
XmlStreamWriter::~XmlStreamWriter() = default;

bool XmlStreamWriter::StartDocument(bool standalone) {
    if (d->failed) return false;
    return d->Check(xmlTextWriterStartDocument(d->writer, "1.0", "UTF-8", standalone ? "yes" : nullptr));
}

bool XmlStreamWriter::StartElement(std::string_view qualifiedName, std::string_view namespaceUri) {
    if (d->failed) return false;
    const std::string name(qualifiedName);
    if (!d->Check(xmlTextWriterStartElement(d->writer, X(name)))) return false;
    if (namespaceUri.empty()) return true;
    const auto colon = name.find(':');
    // The declaration is bound to the element's own prefix: "a:b" yields xmlns:a, and a plain "b"
    // yields the default xmlns. It must follow the start tag at once, while attributes can still
    // be added.
    const std::string attr = colon == std::string::npos ? "xmlns" : "xmlns:" + name.substr(0, colon);
    return WriteAttribute(attr, namespaceUri);
}

bool XmlStreamWriter::WriteAttribute(std::string_view qualifiedName, std::string_view value) {
    if (d->failed) return false;
    // The temporary strings supply the terminating null that a string_view lacks, and they live
    // until the whole call is done.
    return d->Check(xmlTextWriterWriteAttribute(d->writer, X(std::string(qualifiedName)), X(std::string(value))));
}

bool XmlStreamWriter::WriteString(std::string_view text) {
    if (d->failed) return false;
    return d->Check(xmlTextWriterWriteString(d->writer, X(std::string(text))));
}

bool XmlStreamWriter::FullEndElement() {
    if (d->failed) return false;
    return d->Check(xmlTextWriterFullEndElement(d->writer));
}

bool XmlStreamWriter::EndDocument() {
    if (d->failed) return false;
    return d->Check(xmlTextWriterEndDocument(d->writer));
}

bool XmlStreamWriter::Flush() {
    if (d->failed) return false;
    return d->Check(xmlTextWriterFlush(d->writer));
}

// Runs the reader to its end, so the source has to be opened again before another copy. Any
// failure, even one of the reader, marks the writer failed, because the output may already hold
// half a document.
bool XmlStreamWriter::WriteNode(XmlStreamReader& source, std::string* error) {
    auto fail = [&](const char* why) {
        d->failed = true;
        if (error) *error = why;
        return false;
    };
    if (d->failed) return fail("writer already failed");
    xmlTextReaderPtr r = source.Handle();
    if (!r) return fail("reader not open");
    xmlTextWriterPtr w = d->writer;
    int rc;
    while ((rc = xmlTextReaderRead(r)) == 1) {
        const int type = xmlTextReaderNodeType(r);
        int wrc = 0;
        switch (type) {
        case XML_READER_TYPE_ELEMENT: {
            // Has to be asked before moving to the attributes, as the answer is about the node the
            // reader currently stands on.
            const bool empty = xmlTextReaderIsEmptyElement(r) == 1;
            wrc = xmlTextWriterStartElement(w, xmlTextReaderConstName(r));
            if (wrc >= 0 && xmlTextReaderMoveToFirstAttribute(r) == 1) {
                do {
                    wrc = xmlTextWriterWriteAttribute(w, xmlTextReaderConstName(r), xmlTextReaderConstValue(r));
                } while (wrc >= 0 && xmlTextReaderMoveToNextAttribute(r) == 1);
                // Puts the reader back on the element after the attribute walk.
                xmlTextReaderMoveToElement(r);
            }
            // The reader reports no end node for <a/>, so the element is closed here; without
            // this, what follows would be nested in it. <a></a> does get an end node and keeps its
            // separate end tag.
            if (wrc >= 0 && empty) wrc = xmlTextWriterEndElement(w);
            break;
        }
        case XML_READER_TYPE_END_ELEMENT:
            wrc = xmlTextWriterFullEndElement(w);
            break;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
            wrc = xmlTextWriterWriteString(w, xmlTextReaderConstValue(r));
            break;
        case XML_READER_TYPE_CDATA:
            wrc = xmlTextWriterWriteCDATA(w, xmlTextReaderConstValue(r));
            break;
        case XML_READER_TYPE_COMMENT:
            wrc = xmlTextWriterWriteComment(w, xmlTextReaderConstValue(r));
            break;
        case XML_READER_TYPE_PROCESSING_INSTRUCTION:
            wrc = xmlTextWriterWritePI(w, xmlTextReaderConstName(r), xmlTextReaderConstValue(r));
            break;
        case XML_READER_TYPE_DOCUMENT_TYPE:
            return fail("document type declarations are not accepted");
        case XML_READER_TYPE_ENTITY_REFERENCE:
            return fail("entity references are not accepted");
        default:
            break;
        }
        if (wrc < 0) return fail("writer error");
    }
    // A result of 0 is the normal end of the document; a negative one is a parse error, found
    // perhaps after many nodes were copied.
    if (rc < 0) return fail("source is not well-formed XML");
    return true;
}

std::string XmlStreamWriter::Text() const {
    if (!d->buffer) return {};
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(d->buffer)),
                       static_cast<size_t>(xmlBufferLength(d->buffer)));
}

bool XmlStreamWriter::Failed() const { return d->failed; }

}  // namespace vpxml
