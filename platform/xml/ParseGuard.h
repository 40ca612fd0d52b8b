// What every parse of this layer shares, not part of the public API: the guard against
// hostile documents (no network, no outside DTD, external entities dropped, internal entities
// substituted within a bounded total size) and the dropping of blank text.
#pragma once

#include "platform/xml/DomTypes.h"

#include <libxml/parser.h>

#include <cstddef>
#include <map>
#include <string>

namespace vpxml::detail {

class ParseGuard {
public:
    // Installs itself on the context's own SAX handlers; it must outlive the parse.
    explicit ParseGuard(xmlParserCtxtPtr ctxt);
    ParseGuard(const ParseGuard&) = delete;
    ParseGuard& operator=(const ParseGuard&) = delete;

    // The parser options of every parse; huge text lifts the parser's 10 MB text limit.
    static int Options(bool hugeText);
    // Why the parse failed.
    ParseError Error(const std::string& url) const;

private:
    static ParseGuard* Of(void* ctx);
    static void EntityDecl(void* ctx, const xmlChar* name, int type, const xmlChar* publicId,
                           const xmlChar* systemId, xmlChar* content);
    static xmlEntityPtr GetEntity(void* ctx, const xmlChar* name);
    void Refuse(const std::string& reason);
    size_t ExpandedSize(xmlEntityPtr entity, int nesting);

    xmlParserCtxtPtr ctxt_;
    entityDeclSAXFunc defaultEntityDecl_;
    getEntitySAXFunc defaultGetEntity_;
    std::string refusal_;
    // Expanded size of each internal entity met so far, and the total substituted.
    std::map<std::string, size_t> expandedSize_;
    size_t expanded_ = 0;
};

// Whether a node is a text node of blanks, tabs and line breaks only (or of no text).
bool IsBlankText(xmlNodePtr node);
// Removes the whitespace-only text nodes below a node (a document or an element) outside
// xml:space="preserve".
void DropBlankText(xmlNodePtr node);

}  // namespace vpxml::detail
