// One node of a DOM document: a cheap handle that keeps its document alive. A default-made
// handle is empty; every operation on an empty handle answers empty, false or "".
#pragma once

#include "platform/xml/DomTypes.h"

#include <memory>
#include <string>
#include <string_view>

typedef struct _xmlNode xmlNode;
typedef struct _xmlNs xmlNs;

namespace vpxml {

namespace detail {
struct DocumentData;
}

class DomNode {
public:
    DomNode() = default;

    bool isNull() const { return node_ == nullptr && nsDecl_ == nullptr; }
    explicit operator bool() const { return !isNull(); }
    bool operator==(const DomNode& other) const { return node_ == other.node_ && nsDecl_ == other.nsDecl_; }
    bool operator!=(const DomNode& other) const { return !(*this == other); }

    NodeType nodeType() const;
    // The qualified name as written ("w:p", "xml:space"), or "#text", "#comment",
    // "#cdata-section", "#document" and the target of a processing instruction.
    std::string nodeName() const;
    // The name without its prefix.
    std::string baseName() const;
    std::string prefix() const;
    std::string namespaceURI() const;

    // Text of a text-like node or attribute value; "" for elements and documents.
    std::string nodeValue() const;
    bool setNodeValue(std::string_view value);
    // The text of the node and all its descendants, joined.
    std::string text() const;
    // Replaces the children of an element by one text node (nothing for an empty text), or
    // sets the value of any other node.
    bool setText(std::string_view text);
    // The node serialised as UTF-8 XML (a document gives its top-level nodes, each ended by
    // "\n").
    std::string xml() const;

    DomNode parentNode() const;
    DomNode firstChild() const;
    DomNode lastChild() const;
    DomNode previousSibling() const;
    DomNode nextSibling() const;
    bool hasChildNodes() const;
    // A snapshot of the children in document order.
    DomNodeList childNodes() const;
    // The child at an index, empty when out of range.
    DomNode childAt(int index) const;
    int childCount() const;
    DomDocument ownerDocument() const;

    // Inserting a node that has a parent moves it. A node of another document is copied in
    // (and removed from its old place); the result is the node now in this tree. Empty when
    // the insertion is not allowed (a node into its own subtree, a second document element,
    // children of a text node).
    DomNode appendChild(const DomNode& child);
    DomNode insertBefore(const DomNode& child, const DomNode& reference);
    DomNode removeChild(const DomNode& child);
    DomNode replaceChild(const DomNode& newChild, const DomNode& oldChild);
    DomNode cloneNode(bool deep) const;

    // Attributes of an element by qualified name as written; namespace declarations
    // ("xmlns", "xmlns:w") count as attributes.
    bool hasAttribute(std::string_view name) const;
    std::string getAttribute(std::string_view name) const;
    bool setAttribute(std::string_view name, std::string_view value);
    bool removeAttribute(std::string_view name);
    DomNamedNodeMap attributes() const;

    // XPath selection from this node. Prefixes resolve through the document's selection
    // namespaces, then through the declarations in scope of this node.
    DomNodeList selectNodes(std::string_view xpath) const;
    DomNode selectSingleNode(std::string_view xpath) const;

    // The underlying libxml2 node (nullptr for a namespace declaration), for platform code.
    xmlNode* raw() const { return node_; }

private:
    friend class DomDocument;
    friend class DomNamedNodeMap;
    friend struct DomAccess;
    DomNode(std::shared_ptr<detail::DocumentData> data, xmlNode* node) : data_(std::move(data)), node_(node) {}
    DomNode(std::shared_ptr<detail::DocumentData> data, xmlNode* owner, xmlNs* ns)
        : data_(std::move(data)), node_(owner), nsDecl_(ns) {}

    std::shared_ptr<detail::DocumentData> data_;
    xmlNode* node_ = nullptr;  // for a namespace declaration: the element declaring it
    xmlNs* nsDecl_ = nullptr;
};

}  // namespace vpxml

#include "platform/xml/DomNodeList.h"
#include "platform/xml/DomNamedNodeMap.h"
#include "platform/xml/DomDocument.h"
