/*
 * Navigates, edits, serialises and queries a libxml2 tree through light handles, each pairing a
 * node pointer with the document data it shares. A namespace declaration, which libxml2 keeps
 * apart from attributes, is shown as an attribute: such a handle carries the declaration in
 * nsDecl_ and the element holding it in node_, so the methods test nsDecl_ before they look at
 * node_. Nodes taken out of the tree go to the shared detached list instead of being freed, which
 * keeps other handles to them usable. Refused operations return an empty handle or false.
 * Attribute maps read the element afresh on each call, while node lists are snapshots.
 */
#include "platform/xml/DomNode.h"

#include "platform/xml/DomDocumentData.h"

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstring>

namespace vpxml {

namespace {

const char* Str(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

// Takes ownership of a string libxml2 allocated: it is copied, then released with xmlFree. Null
// gives an empty string. Pass only strings the caller owns, never a field of a node.
std::string TakeString(xmlChar* text)
{
    std::string result = Str(text);
    if (text)
        xmlFree(text);
    return result;
}

bool IsDocument(xmlNodePtr node)
{
    return node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE;
}

// A document is its own document here. The cast works because xmlDoc begins with the same fields
// as xmlNode, the type among them.
xmlDocPtr DocOf(xmlNodePtr node) { return IsDocument(node) ? reinterpret_cast<xmlDocPtr>(node) : node->doc; }

// Attributes are left out on purpose: libxml2 stores their value as child text nodes, which would
// otherwise show up as children of the handle.
bool CanHaveChildren(xmlNodePtr node)
{
    return node->type == XML_ELEMENT_NODE || IsDocument(node) || node->type == XML_DOCUMENT_FRAG_NODE;
}

std::string QualifiedName(const xmlChar* name, xmlNsPtr ns)
{
    if (ns != nullptr && ns->prefix != nullptr)
        return std::string(Str(ns->prefix)) + ":" + Str(name);
    return Str(name);
}

// Splits at the first colon: "a:id" gives {"a", "id"} and "id" gives {"", "id"}.
std::pair<std::string, std::string> SplitName(std::string_view qualified)
{
    size_t colon = qualified.find(':');
    if (colon == std::string_view::npos)
        return {std::string(), std::string(qualified)};
    return {std::string(qualified.substr(0, colon)), std::string(qualified.substr(colon + 1))};
}

bool IsNamespaceDeclaration(std::string_view name) { return name == "xmlns" || name.substr(0, 6) == "xmlns:"; }

// Expects a name that IsNamespaceDeclaration accepted. "xmlns:a" has 7 characters and gives "a";
// "xmlns" has 5 and gives the empty prefix, which stands for the default namespace.
std::string DeclaredPrefix(std::string_view name) { return name.size() > 6 ? std::string(name.substr(6)) : std::string(); }

// Looks at the element's own declarations, not at inherited ones. A default declaration has a null
// prefix, which Str turns into "", so an empty prefix finds it.
xmlNsPtr FindNsDecl(xmlNodePtr element, const std::string& prefix)
{
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next) {
        if (prefix == Str(ns->prefix))
            return ns;
    }
    return nullptr;
}

// Compares names as written, prefix included, not by namespace URI. This also finds an attribute
// stored without a namespace under a name such as "p:id", as setAttribute does for an unknown
// prefix.
xmlAttrPtr FindAttribute(xmlNodePtr element, std::string_view name)
{
    for (xmlAttrPtr attr = element->properties; attr; attr = attr->next) {
        if (QualifiedName(attr->name, attr->ns) == name)
            return attr;
    }
    return nullptr;
}

// Links a parentless node as a child of parent before ref (at the end when ref is null),
// never merging text nodes (libxml2's own helpers may merge and free them).
void Link(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr ref)
{
    // The child must already be out of its old sibling list: its links are overwritten here
    // without mending the old neighbours. Its doc pointer is not touched either, so it must belong
    // to the parent's document.
    child->parent = parent;
    if (ref == nullptr) {
        child->prev = parent->last;
        child->next = nullptr;
        if (parent->last)
            parent->last->next = child;
        else
            parent->children = child;
        parent->last = child;
    } else {
        // With children A, C and ref C, linking B gives A, B, C. The parent's last pointer stays
        // right, since ref still follows the new child.
        child->next = ref;
        child->prev = ref->prev;
        if (ref->prev)
            ref->prev->next = child;
        else
            parent->children = child;
        ref->prev = child;
    }
}

// Guards insertBefore against cycles: a node put below itself would cut the subtree off from the
// document and make walks up the parents endless.
bool IsAncestorOrSelf(xmlNodePtr candidate, xmlNodePtr node)
{
    for (xmlNodePtr p = node; p != nullptr; p = p->parent) {
        if (p == candidate)
            return true;
    }
    return false;
}

// Keeps libxml2 from printing XPath errors to its default output. A bad expression then shows only
// as an empty result of selectNodes.
void SilentXPathError(void*, xmlErrorPtr) {}

}  // namespace

NodeType DomNode::nodeType() const
{
    // Has to come first: node_ of a declaration handle is the element that holds it, so the switch
    // below would report an element.
    if (nsDecl_)
        return NodeType::Attribute;
    if (!node_)
        return NodeType::Invalid;
    switch (node_->type) {
    case XML_ELEMENT_NODE: return NodeType::Element;
    case XML_ATTRIBUTE_NODE: return NodeType::Attribute;
    case XML_TEXT_NODE: return NodeType::Text;
    case XML_CDATA_SECTION_NODE: return NodeType::CData;
    case XML_ENTITY_REF_NODE: return NodeType::EntityReference;
    case XML_ENTITY_NODE: return NodeType::Entity;
    case XML_PI_NODE: return NodeType::ProcessingInstruction;
    case XML_COMMENT_NODE: return NodeType::Comment;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return NodeType::Document;
    case XML_DOCUMENT_TYPE_NODE:
    case XML_DTD_NODE: return NodeType::DocumentType;
    case XML_DOCUMENT_FRAG_NODE: return NodeType::DocumentFragment;
    case XML_NOTATION_NODE: return NodeType::Notation;
    default: return NodeType::Invalid;
    }
}

std::string DomNode::nodeName() const
{
    if (nsDecl_)
        return nsDecl_->prefix ? std::string("xmlns:") + Str(nsDecl_->prefix) : std::string("xmlns");
    if (!node_)
        return std::string();
    switch (node_->type) {
    case XML_ELEMENT_NODE: return QualifiedName(node_->name, node_->ns);
    // Goes through xmlAttr, the real type of an attribute node.
    case XML_ATTRIBUTE_NODE: return QualifiedName(node_->name, reinterpret_cast<xmlAttrPtr>(node_)->ns);
    case XML_TEXT_NODE: return "#text";
    case XML_CDATA_SECTION_NODE: return "#cdata-section";
    case XML_COMMENT_NODE: return "#comment";
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return "#document";
    case XML_DOCUMENT_FRAG_NODE: return "#document-fragment";
    default: return Str(node_->name);
    }
}

std::string DomNode::baseName() const
{
    if (nsDecl_)
        return nsDecl_->prefix ? Str(nsDecl_->prefix) : "xmlns";
    if (!node_)
        return std::string();
    if (node_->type == XML_ELEMENT_NODE || node_->type == XML_ATTRIBUTE_NODE || node_->type == XML_PI_NODE ||
        node_->type == XML_ENTITY_REF_NODE)
        return Str(node_->name);
    return std::string();
}

std::string DomNode::prefix() const
{
    if (nsDecl_)
        return nsDecl_->prefix ? "xmlns" : "";
    // The type test comes before ns is read because other node structures, such as a document or a
    // DTD, hold something else at that place. An attribute has ns at the same place as an element,
    // so one read serves both.
    if (node_ && (node_->type == XML_ELEMENT_NODE || node_->type == XML_ATTRIBUTE_NODE) && node_->ns)
        return Str(node_->ns->prefix);
    return std::string();
}

std::string DomNode::namespaceURI() const
{
    if (nsDecl_)
        return "http://www.w3.org/2000/xmlns/";
    if (node_ && (node_->type == XML_ELEMENT_NODE || node_->type == XML_ATTRIBUTE_NODE) && node_->ns)
        return Str(node_->ns->href);
    return std::string();
}

std::string DomNode::nodeValue() const
{
    if (nsDecl_)
        return Str(nsDecl_->href);
    if (!node_)
        return std::string();
    switch (node_->type) {
    case XML_ATTRIBUTE_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return TakeString(xmlNodeGetContent(node_));
    // Elements and documents have no value of their own; their contents come from text().
    default: return std::string();
    }
}

// Accepts the same node types for which nodeValue reads a value, so an element is refused here
// although setText would replace its children.
bool DomNode::setNodeValue(std::string_view value)
{
    if (nsDecl_ || !node_)
        return false;
    switch (node_->type) {
    case XML_ATTRIBUTE_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return setText(value);
    default: return false;
    }
}

std::string DomNode::text() const
{
    if (nsDecl_)
        return Str(nsDecl_->href);
    if (!node_)
        return std::string();
    if (IsDocument(node_)) {
        // The text of a document is that of its document element alone; comments and processing
        // instructions beside it do not count. A document without an element gives an empty
        // string.
        xmlNodePtr root = xmlDocGetRootElement(DocOf(node_));
        return root ? TakeString(xmlNodeGetContent(root)) : std::string();
    }
    return TakeString(xmlNodeGetContent(node_));
}

bool DomNode::setText(std::string_view text)
{
    if (nsDecl_) {
        // The declaration is changed in place, so elements and attributes that point to it take on
        // the new URI at once.
        xmlFree(const_cast<xmlChar*>(nsDecl_->href));
        nsDecl_->href = xmlStrndup(BAD_CAST text.data(), static_cast<int>(text.size()));
        return true;
    }
    if (!node_ || IsDocument(node_))
        return false;
    if (node_->type == XML_ELEMENT_NODE || node_->type == XML_DOCUMENT_FRAG_NODE) {
        // The old children become detached (handles to them stay valid).
        while (xmlNodePtr child = node_->children) {
            // Unlinking moves node_->children on to the next child, which is what ends the loop.
            xmlUnlinkNode(child);
            data_->adoptDetached(child);
        }
        // Empty text leaves the element with no child at all, so hasChildNodes() is false
        // afterwards.
        if (!text.empty()) {
            xmlNodePtr textNode = xmlNewDocTextLen(node_->doc, BAD_CAST text.data(), static_cast<int>(text.size()));
            if (!textNode)
                return false;
            Link(node_, textNode, nullptr);
        }
        return true;
    }
    if (node_->type == XML_ATTRIBUTE_NODE) {
        // The value is kept as one raw text child, never parsed for entity references.
        xmlNodePtr textNode = xmlNewDocTextLen(node_->doc, BAD_CAST text.data(), static_cast<int>(text.size()));
        // The new text is made before the old value is freed, so a failed allocation leaves the
        // attribute as it was.
        if (!textNode)
            return false;
        if (node_->children)
            xmlFreeNodeList(node_->children);
        // Both ends of the child list must point to the new text; the old last pointer refers to
        // freed memory by now.
        node_->children = node_->last = textNode;
        textNode->parent = node_;
        return true;
    }
    xmlNodeSetContentLen(node_, BAD_CAST text.data(), static_cast<int>(text.size()));
    return true;
}

namespace detail {

// Walks the subtree with its own stack rather than by recursion, so deep nesting does not use up
// the call stack. The inner loop follows sibling links from the root too: a caller that wants one
// subtree must cut root->next first, as xml() does.
EscapedNamespaceUris::EscapedNamespaceUris(xmlNodePtr root)
{
    std::vector<xmlNodePtr> pending{root};
    while (!pending.empty()) {
        xmlNodePtr node = pending.back();
        pending.pop_back();
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE && node->type != XML_DOCUMENT_NODE)
                continue;
            for (xmlNsPtr ns = node->type == XML_ELEMENT_NODE ? node->nsDef : nullptr; ns; ns = ns->next) {
                // Most URIs need no change and are skipped without an allocation. "urn:a&b" is
                // caught by its '&' and becomes "urn:a&amp;b".
                if (!ns->href || !std::strpbrk(reinterpret_cast<const char*>(ns->href), "&<\t\n\r"))
                    continue;
                std::string escaped;
                for (const xmlChar* c = ns->href; *c; ++c) {
                    switch (*c) {
                    case '&': escaped += "&amp;"; break;
                    case '<': escaped += "&lt;"; break;
                    // A reader turns a raw tab or line break in an attribute value into a blank.
                    case '\t': escaped += "&#9;"; break;
                    case '\n': escaped += "&#10;"; break;
                    case '\r': escaped += "&#13;"; break;
                    default: escaped += static_cast<char>(*c);
                    }
                }
                // The old pointer is recorded before it is replaced; the destructor needs it to
                // put the very same string back.
                originals_.emplace_back(ns, ns->href);
                ns->href = xmlStrdup(BAD_CAST escaped.c_str());
            }
            if (node->children)
                pending.push_back(node->children);
        }
    }
}

// Frees the escaped copies and restores the original pointers. The declarations must still exist
// and keep the escaped strings until then, so nothing may remove or change them during this
// object's life.
EscapedNamespaceUris::~EscapedNamespaceUris()
{
    for (auto& [ns, href] : originals_) {
        xmlFree(const_cast<xmlChar*>(ns->href));
        ns->href = href;
    }
}

}  // namespace detail

std::string DomNode::xml() const
{
    // Encoding turns the value a"b into a&quot;b, so it cannot end the quoted value early.
    if (nsDecl_)
        return nodeName() + "=\"" + TakeString(xmlEncodeSpecialChars(nullptr, nsDecl_->href)) + "\"";
    if (!node_)
        return std::string();
    if (IsDocument(node_)) {
        std::string result;
        // Each top-level node is written by its own call and followed by a line feed. No XML
        // declaration is added, since the loop visits just the children.
        for (xmlNodePtr child = node_->children; child; child = child->next)
            result += DomNode(data_, child).xml() + "\n";
        return result;
    }
    if (node_->type == XML_ATTRIBUTE_NODE)
        return nodeName() + "=\"" + TakeString(xmlEncodeSpecialChars(nullptr, BAD_CAST nodeValue().c_str())) + "\"";
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer)
        return std::string();
    // Written as UTF-8 throughout, as a saved document is: libxml2 turns the non-ASCII
    // characters of attribute values into references when the document names no encoding.
    xmlDocPtr doc = node_->doc;
    // A node without a document counts as named, which keeps the code below from dereferencing a
    // null doc.
    const bool named = doc == nullptr || doc->encoding != nullptr;
    if (!named)
        doc->encoding = BAD_CAST "UTF-8";
    {
        // Only this node's own subtree: its siblings are not written.
        const xmlNodePtr next = node_->next;
        // The escaping object would follow next into the siblings. The link is needed only while
        // the constructor runs and is restored before the node is written.
        node_->next = nullptr;
        detail::EscapedNamespaceUris escaped(node_);
        node_->next = next;
        // Has to stay inside this block: at its end the escaped URIs are swapped back.
        xmlNodeDump(buffer, doc, node_, 0, 0);
    }
    // The borrowed encoding is a string literal. It must be taken off again, because libxml2 frees
    // this field together with the document.
    if (!named)
        doc->encoding = nullptr;
    std::string result(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return result;
}

DomNode DomNode::parentNode() const
{
    // An attribute reports no parent, although libxml2 stores its element in the parent field.
    if (!node_ || nsDecl_ || node_->type == XML_ATTRIBUTE_NODE || !node_->parent)
        return DomNode();
    return DomNode(data_, node_->parent);
}

DomNode DomNode::firstChild() const
{
    if (!node_ || nsDecl_ || !CanHaveChildren(node_) || !node_->children)
        return DomNode();
    return DomNode(data_, node_->children);
}

DomNode DomNode::lastChild() const
{
    if (!node_ || nsDecl_ || !CanHaveChildren(node_) || !node_->last)
        return DomNode();
    return DomNode(data_, node_->last);
}

DomNode DomNode::previousSibling() const
{
    // Attributes are chained through prev and next as well; without the type test this would step
    // from one attribute to another.
    if (!node_ || nsDecl_ || node_->type == XML_ATTRIBUTE_NODE || !node_->prev)
        return DomNode();
    return DomNode(data_, node_->prev);
}

DomNode DomNode::nextSibling() const
{
    if (!node_ || nsDecl_ || node_->type == XML_ATTRIBUTE_NODE || !node_->next)
        return DomNode();
    return DomNode(data_, node_->next);
}

bool DomNode::hasChildNodes() const { return !firstChild().isNull(); }

// Collects the children as they are now. Later insertions and removals do not change the list, so
// it can be walked while the tree is edited.
DomNodeList DomNode::childNodes() const
{
    std::vector<DomNode> nodes;
    if (node_ && !nsDecl_ && CanHaveChildren(node_)) {
        for (xmlNodePtr child = node_->children; child; child = child->next)
            nodes.push_back(DomNode(data_, child));
    }
    return DomNodeList(std::move(nodes));
}

// Walks from the first child on each call, so a loop over all indexes takes quadratic time;
// nextSibling() or childNodes() avoids that. An index past the end gives an empty handle.
DomNode DomNode::childAt(int index) const
{
    if (index < 0 || !node_ || nsDecl_ || !CanHaveChildren(node_))
        return DomNode();
    xmlNodePtr child = node_->children;
    for (int i = 0; child && i < index; ++i)
        child = child->next;
    return child ? DomNode(data_, child) : DomNode();
}

int DomNode::childCount() const
{
    if (!node_ || nsDecl_ || !CanHaveChildren(node_))
        return 0;
    int count = 0;
    for (xmlNodePtr child = node_->children; child; child = child->next)
        ++count;
    return count;
}

DomDocument DomNode::ownerDocument() const { return data_ ? DomDocument(data_) : DomDocument(); }

// Moves the child when it belongs to this document and copies it when it does not. In the second
// case the returned handle names the copy while the argument still names the old node, so callers
// should go on with the return value.
DomNode DomNode::insertBefore(const DomNode& child, const DomNode& reference)
{
    if (!node_ || nsDecl_ || child.isNull() || child.nsDecl_ || !CanHaveChildren(node_))
        return DomNode();
    xmlNodePtr newNode = child.node_;
    if (IsDocument(newNode) || newNode->type == XML_ATTRIBUTE_NODE)
        return DomNode();
    xmlNodePtr ref = nullptr;
    if (!reference.isNull()) {
        // The reference must be a direct child of this node, otherwise Link would join two sibling
        // lists.
        if (reference.nsDecl_ || reference.node_->parent != node_)
            return DomNode();
        ref = reference.node_;
    }
    xmlDocPtr target = DocOf(node_);
    if (IsDocument(node_) && newNode->type == XML_ELEMENT_NODE) {
        xmlNodePtr root = xmlDocGetRootElement(target);
        // Moving the present document element within its own document is still allowed, hence the
        // comparison with newNode.
        if (root && root != newNode)
            return DomNode();  // a document holds one element
    }
    if (IsDocument(node_) && (newNode->type == XML_TEXT_NODE || newNode->type == XML_CDATA_SECTION_NODE))
        return DomNode();

    if (child.data_ != data_ || newNode->doc != target) {
        // A node of another document is copied in and taken out of its old place.
        xmlNodePtr copy = xmlDocCopyNode(newNode, target, 1);
        // Nothing has changed yet at this point, so a failed copy leaves the source document
        // intact.
        if (!copy)
            return DomNode();
        if (newNode->parent) {
            xmlUnlinkNode(newNode);
            // The original goes to the detached list of its own document, not of this one, because
            // that document frees it.
            child.data_->adoptDetached(newNode);
        }
        Link(node_, copy, ref);
        return DomNode(data_, copy);
    }
    if (IsAncestorOrSelf(newNode, node_))
        return DomNode();
    // The node already stands where it is wanted. Going on would unlink it and then link it before
    // itself.
    if (ref == newNode)
        return child;
    // A node without a parent may still be in the detached list; its entry does no harm once the
    // node has a parent again.
    if (newNode->parent)
        xmlUnlinkNode(newNode);
    Link(node_, newNode, ref);
    return child;
}

DomNode DomNode::appendChild(const DomNode& child) { return insertBefore(child, DomNode()); }

DomNode DomNode::removeChild(const DomNode& child)
{
    if (!node_ || nsDecl_ || child.isNull() || child.nsDecl_ || child.node_->parent != node_ ||
        child.node_->type == XML_ATTRIBUTE_NODE)
        return DomNode();
    xmlUnlinkNode(child.node_);
    // From here the document data owns the node, so the returned handle stays usable and the node
    // can be inserted again.
    data_->adoptDetached(child.node_);
    return child;
}

DomNode DomNode::replaceChild(const DomNode& newChild, const DomNode& oldChild)
{
    if (oldChild.isNull() || oldChild.nsDecl_ || oldChild.node_->parent != node_ || newChild == oldChild)
        return newChild == oldChild ? oldChild : DomNode();
    // The new node goes in before the old one leaves, because the old one marks the place: A, B, C
    // becomes A, X, B, C and then A, X, C. When the insertion is refused, the old child stays. The
    // result is the removed child, not the new one.
    if (insertBefore(newChild, oldChild).isNull())
        return DomNode();
    return removeChild(oldChild);
}

DomNode DomNode::cloneNode(bool deep) const
{
    if (!node_ || nsDecl_ || IsDocument(node_))
        return DomNode();
    return ownerDocument().importNode(*this, deep);
}

bool DomNode::hasAttribute(std::string_view name) const
{
    if (!node_ || nsDecl_ || node_->type != XML_ELEMENT_NODE)
        return false;
    if (IsNamespaceDeclaration(name))
        return FindNsDecl(node_, DeclaredPrefix(name)) != nullptr;
    return FindAttribute(node_, name) != nullptr;
}

// A missing attribute and an empty one both give an empty string; hasAttribute tells them apart.
std::string DomNode::getAttribute(std::string_view name) const
{
    if (!node_ || nsDecl_ || node_->type != XML_ELEMENT_NODE)
        return std::string();
    if (IsNamespaceDeclaration(name)) {
        xmlNsPtr ns = FindNsDecl(node_, DeclaredPrefix(name));
        return ns ? Str(ns->href) : std::string();
    }
    xmlAttrPtr attr = FindAttribute(node_, name);
    return attr ? TakeString(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr))) : std::string();
}

bool DomNode::setAttribute(std::string_view name, std::string_view value)
{
    if (!node_ || nsDecl_ || node_->type != XML_ELEMENT_NODE || name.empty())
        return false;
    // A string_view need not end in a null character, which the libxml2 calls below rely on.
    std::string text(value);
    if (IsNamespaceDeclaration(name)) {
        std::string prefix = DeclaredPrefix(name);
        // An existing declaration gets the new URI in place, because nodes may point to it. The
        // prefix is declared anew only when this element has no such declaration, even if an
        // ancestor has one.
        if (xmlNsPtr ns = FindNsDecl(node_, prefix)) {
            xmlFree(const_cast<xmlChar*>(ns->href));
            ns->href = xmlStrdup(BAD_CAST text.c_str());
            return true;
        }
        return xmlNewNs(node_, BAD_CAST text.c_str(), prefix.empty() ? nullptr : BAD_CAST prefix.c_str()) != nullptr;
    }
    // The attribute node is kept and only its text replaced, so handles to it see the new value.
    if (xmlAttrPtr existing = FindAttribute(node_, name))
        return DomNode(data_, reinterpret_cast<xmlNodePtr>(existing)).setText(value);
    // Zero means the name is valid. Names such as "a b" or "a:b:c" are refused here, so SplitName
    // meets one colon at most.
    if (xmlValidateQName(BAD_CAST std::string(name).c_str(), 0) != 0)
        return false;
    auto [prefix, local] = SplitName(name);
    // A name without a prefix gets no namespace, even under a default declaration, which does not
    // apply to attributes.
    if (!prefix.empty()) {
        xmlNsPtr ns = data_->findNamespace(prefix, node_);
        if (ns)
            return xmlNewNsProp(node_, ns, BAD_CAST local.c_str(), BAD_CAST text.c_str()) != nullptr;
    }
    // No namespace known for the prefix: the name is kept as written.
    return xmlNewNsProp(node_, nullptr, BAD_CAST std::string(name).c_str(), BAD_CAST text.c_str()) != nullptr;
}

bool DomNode::removeAttribute(std::string_view name) { return !attributes().removeNamedItem(name).isNull(); }

DomNamedNodeMap DomNode::attributes() const
{
    // The map reads nsDef and properties without checking the node type, so only elements may be
    // passed to it.
    if (!node_ || nsDecl_ || node_->type != XML_ELEMENT_NODE)
        return DomNamedNodeMap();
    return DomNamedNodeMap(*this);
}

// Evaluates the expression with this node as context. An invalid expression, or one that yields a
// number, string or boolean such as count(a), gives an empty list.
DomNodeList DomNode::selectNodes(std::string_view xpath) const
{
    std::vector<DomNode> nodes;
    if (!node_ || nsDecl_)
        return DomNodeList();
    xmlDocPtr doc = DocOf(node_);
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    if (!context)
        return DomNodeList();
    context->error = SilentXPathError;
    context->node = node_;
    // Declarations in scope of the node (the document element's for the document), then the
    // document's own selection namespaces, which win.
    xmlNodePtr scope = IsDocument(node_) ? xmlDocGetRootElement(doc) : node_;
    // An attribute holds no declarations itself, so those in scope of its element are used.
    if (scope && scope->type == XML_ATTRIBUTE_NODE)
        scope = scope->parent;
    if (scope && scope->type == XML_ELEMENT_NODE) {
        if (xmlNsPtr* list = xmlGetNsList(doc, scope)) {
            for (xmlNsPtr* ns = list; *ns; ++ns) {
                // XPath 1.0 has no default namespace: a name without a prefix matches elements in
                // no namespace. Elements under a default declaration are reached through a prefix
                // from selectionNamespaces.
                if ((*ns)->prefix)
                    xmlXPathRegisterNs(context, (*ns)->prefix, (*ns)->href);
            }
            // Only the array is ours; the declarations in it belong to the tree.
            xmlFree(list);
        }
    }
    for (const auto& [prefix, uri] : data_->selectionNamespaces) {
        // Registering a prefix a second time replaces its URI, so this loop must follow the one
        // above.
        if (!prefix.empty())
            xmlXPathRegisterNs(context, BAD_CAST prefix.c_str(), BAD_CAST uri.c_str());
    }
    std::string expression(xpath);
    xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST expression.c_str(), context);
    if (result && result->type == XPATH_NODESET && result->nodesetval) {
        xmlNodeSetPtr set = result->nodesetval;
        for (int i = 0; i < set->nodeNr; ++i) {
            xmlNodePtr found = set->nodeTab[i];
            // Namespace nodes in a result are copies that die with the result object, so a handle
            // to one would dangle. The other nodes belong to the tree and outlive it.
            if (found && found->type != XML_NAMESPACE_DECL)
                nodes.push_back(DomNode(data_, found));
        }
    }
    if (result)
        xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return DomNodeList(std::move(nodes));
}

// Evaluates the whole expression and then takes the first node; no match gives an empty handle.
DomNode DomNode::selectSingleNode(std::string_view xpath) const { return selectNodes(xpath).item(0); }

// --- node list and named node map ---

DomNode DomNodeList::item(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= nodes_.size())
        return DomNode();
    return nodes_[static_cast<size_t>(index)];
}

// Moves a cursor that item() neither uses nor changes. At the end it stays there and keeps
// returning empty handles.
DomNode DomNodeList::nextNode()
{
    if (next_ >= nodes_.size())
        return DomNode();
    return nodes_[next_++];
}

int DomNamedNodeMap::length() const
{
    xmlNodePtr element = element_.node_;
    if (!element)
        return 0;
    int count = 0;
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next)
        ++count;
    for (xmlAttrPtr attr = element->properties; attr; attr = attr->next)
        ++count;
    return count;
}

// One index runs through both lists. With xmlns, xmlns:a and id, item(2) counts down to 0 over the
// two declarations and returns id. Removing an entry shifts those after it, so a loop that removes
// by index should run from the end.
DomNode DomNamedNodeMap::item(int index) const
{
    xmlNodePtr element = element_.node_;
    if (!element || index < 0)
        return DomNode();
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next) {
        // The handle keeps the element next to the declaration, since an xmlNs has no link back to
        // the element that holds it.
        if (index-- == 0)
            return DomNode(element_.data_, element, ns);
    }
    for (xmlAttrPtr attr = element->properties; attr; attr = attr->next) {
        if (index-- == 0)
            return DomNode(element_.data_, reinterpret_cast<xmlNodePtr>(attr));
    }
    return DomNode();
}

DomNode DomNamedNodeMap::getNamedItem(std::string_view name) const
{
    xmlNodePtr element = element_.node_;
    if (!element)
        return DomNode();
    if (IsNamespaceDeclaration(name)) {
        xmlNsPtr ns = FindNsDecl(element, DeclaredPrefix(name));
        return ns ? DomNode(element_.data_, element, ns) : DomNode();
    }
    xmlAttrPtr attr = FindAttribute(element, name);
    return attr ? DomNode(element_.data_, reinterpret_cast<xmlNodePtr>(attr)) : DomNode();
}

DomNode DomNamedNodeMap::removeNamedItem(std::string_view name)
{
    xmlNodePtr element = element_.node_;
    if (!element)
        return DomNode();
    if (IsNamespaceDeclaration(name)) {
        // Taken off the list but kept allocated: nodes may still refer to it.
        xmlNsPtr ns = FindNsDecl(element, DeclaredPrefix(name));
        if (!ns)
            return DomNode();
        // Walks the links rather than the entries, so the first declaration needs no special case.
        // FindNsDecl has just found ns in this list, so the loop is sure to meet it.
        xmlNsPtr* link = &element->nsDef;
        while (*link != ns)
            link = &(*link)->next;
        *link = ns->next;
        // Without this the holder would also own the declarations that followed, and they would be
        // freed twice.
        ns->next = nullptr;
        // Parked on a detached holder element that is freed with the document.
        xmlNodePtr holder = xmlNewDocNode(element->doc, nullptr, BAD_CAST "removed-namespaces", nullptr);
        holder->nsDef = ns;
        element_.data_->adoptDetached(holder);
        // The handle names the holder as its element, because the declaration no longer belongs to
        // the old one.
        return DomNode(element_.data_, holder, ns);
    }
    xmlAttrPtr attr = FindAttribute(element, name);
    if (!attr)
        return DomNode();
    // For an attribute, xmlUnlinkNode also mends the element's properties list. The attribute
    // keeps its value, so the returned handle can still be read.
    xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(attr));
    element_.data_->adoptDetached(reinterpret_cast<xmlNodePtr>(attr));
    return DomNode(element_.data_, reinterpret_cast<xmlNodePtr>(attr));
}

}  // namespace vpxml
