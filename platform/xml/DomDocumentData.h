// Private state shared by a document and every handle into it. Not part of the public API.
#pragma once

#include "platform/xml/DomTypes.h"

#include <libxml/tree.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vpxml::detail {

struct DocumentData {
    DocumentData();
    ~DocumentData();
    DocumentData(const DocumentData&) = delete;
    DocumentData& operator=(const DocumentData&) = delete;

    xmlDocPtr doc = nullptr;
    // Nodes created and not inserted, removed from their parent or replaced by a load: freed
    // with the document when they still have no parent then.
    std::vector<xmlNodePtr> detached;

    bool preserveWhiteSpace = false;
    bool allowHugeText = false;
    std::string url;  // where the document was loaded from
    ParseError parseError;
    // prefix -> namespace URI, registered for every selection from this document.
    std::map<std::string, std::string> selectionNamespaces;
    // Namespaces of the last loaded document element, for binding prefixed names of new
    // nodes while the document element is detached.
    std::map<std::string, xmlNsPtr> rootNamespaces;
    // Namespaces given by the program for prefixed names of new nodes, consulted last; owned
    // by a detached holder element.
    std::map<std::string, xmlNsPtr> knownNamespaces;
    xmlNodePtr namespaceHolder = nullptr;

    void adoptDetached(xmlNodePtr node) { detached.push_back(node); }
    // Finds the namespace a prefix stands for in the document (document element first).
    xmlNsPtr findNamespace(const std::string& prefix, xmlNodePtr scope) const;
    xmlNsPtr findNamespaceByUri(const std::string& uri, xmlNodePtr scope) const;
    void rememberRootNamespaces();
};

using DocumentDataPtr = std::shared_ptr<DocumentData>;

// While it lives, the namespace URIs declared in a subtree stand escaped ('&', '<', tab, line
// feed and carriage return as references): the serialiser writes them as they are, and a URI
// read from "&amp;" would otherwise come out as a bare '&' that no reader loads, one read from
// "&#10;" as a line break that the next reader turns into a blank.
class EscapedNamespaceUris {
public:
    explicit EscapedNamespaceUris(xmlNodePtr root);
    ~EscapedNamespaceUris();
    EscapedNamespaceUris(const EscapedNamespaceUris&) = delete;
    EscapedNamespaceUris& operator=(const EscapedNamespaceUris&) = delete;

private:
    std::vector<std::pair<xmlNsPtr, const xmlChar*>> originals_;
};

}  // namespace vpxml::detail
