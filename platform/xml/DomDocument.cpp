/*
 * Implements document handles over libxml2 trees, with all state in a DocumentData that copies of
 * a handle share. Loading parses into a temporary tree and moves its nodes into the xmlDoc the
 * object has had since it was made, so that document pointer never changes. Nodes outside the
 * tree, whether newly created, imported or pushed out by a load, go to the detached list, which
 * the destructor of DocumentData works off. Names with a prefix are bound through findNamespace,
 * which searches the live tree before the remembered tables.
 */
#include "platform/xml/DomDocument.h"

#include "platform/xml/DomDocumentData.h"
#include "platform/files/ReplacingFile.h"
#include "platform/xml/ParseGuard.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlsave.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <regex>
#include <set>

namespace vpxml {

namespace detail {

DocumentData::DocumentData() : doc(xmlNewDoc(BAD_CAST "1.0")) {}

DocumentData::~DocumentData()
{
    // Parentless detached nodes are the roots of subtrees owned by no tree: free those. Every
    // parent is looked at before anything is freed, since freeing one subtree may free
    // another listed node.
    std::set<xmlNodePtr> roots;
    // A node may be listed more than once; the set makes sure it is freed once.
    for (xmlNodePtr node : detached) {
        if (node->parent == nullptr)
            roots.insert(node);
    }
    for (xmlNodePtr node : roots)
        xmlFreeNode(node);
    // The document goes last, because freeing a node consults the string dictionary of its
    // document.
    xmlFreeDoc(doc);
}

// Searches from the nearest declaration outwards: the scope element and its ancestors, the
// document element, the declarations remembered at load, then the known namespaces. The first hit
// wins, so a declaration in the tree overrides a known one. Returns null when nothing declares the
// prefix.
xmlNsPtr DocumentData::findNamespace(const std::string& prefix, xmlNodePtr scope) const
{
    // libxml2 asks for the default namespace with a null prefix, while the tables store it under
    // the empty string.
    const xmlChar* p = prefix.empty() ? nullptr : BAD_CAST prefix.c_str();
    if (scope != nullptr && scope->type == XML_ELEMENT_NODE) {
        if (xmlNsPtr ns = xmlSearchNs(doc, scope, p))
            return ns;
    }
    if (xmlNodePtr root = xmlDocGetRootElement(doc)) {
        if (xmlNsPtr ns = xmlSearchNs(doc, root, p))
            return ns;
    }
    auto it = rootNamespaces.find(prefix);
    if (it != rootNamespaces.end())
        return it->second;
    auto known = knownNamespaces.find(prefix);
    return known == knownNamespaces.end() ? nullptr : known->second;
}

// Keeps the search order of findNamespace but compares URIs, so the prefix of the result may be
// any that is bound to the URI.
xmlNsPtr DocumentData::findNamespaceByUri(const std::string& uri, xmlNodePtr scope) const
{
    if (scope != nullptr && scope->type == XML_ELEMENT_NODE) {
        if (xmlNsPtr ns = xmlSearchNsByHref(doc, scope, BAD_CAST uri.c_str()))
            return ns;
    }
    if (xmlNodePtr root = xmlDocGetRootElement(doc)) {
        if (xmlNsPtr ns = xmlSearchNsByHref(doc, root, BAD_CAST uri.c_str()))
            return ns;
    }
    for (const auto* table : {&rootNamespaces, &knownNamespaces}) {
        for (const auto& [prefix, ns] : *table) {
            if (ns->href != nullptr && uri == reinterpret_cast<const char*>(ns->href))
                return ns;
        }
    }
    return nullptr;
}

// Records just the declarations on the document element itself, not those further down. It must
// run after the new content is in place, since it reads the root of doc.
void DocumentData::rememberRootNamespaces()
{
    rootNamespaces.clear();
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (root == nullptr)
        return;
    for (xmlNsPtr ns = root->nsDef; ns != nullptr; ns = ns->next) {
        std::string prefix = ns->prefix ? reinterpret_cast<const char*>(ns->prefix) : "";
        rootNamespaces.emplace(prefix, ns);
    }
}

}  // namespace detail

DomDocument::DomDocument() : data_(std::make_shared<detail::DocumentData>()) {}

// Reads from fd when it is 0 or more, otherwise from buffer and size. The old content is dropped
// whether or not the parse succeeds: a failure leaves an empty document with parseError set, a
// success resets parseError.
bool DomDocument::parse(const char* buffer, int size, int fd, const std::string& url)
{
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    xmlDocPtr parsed = nullptr;
    ParseError error;
    if (ctxt != nullptr) {
        // The guard is built on the context and must be gone before the context is freed, hence
        // this inner scope; the error is fetched while it still exists.
        detail::ParseGuard guard(ctxt);
        const int options = detail::ParseGuard::Options(data_->allowHugeText);
        const char* base = url.empty() ? nullptr : url.c_str();
        // xmlCtxtReadFd does not close the descriptor; that stays with the caller.
        if (fd >= 0)
            parsed = xmlCtxtReadFd(ctxt, fd, base, nullptr, options);
        else
            parsed = xmlCtxtReadMemory(ctxt, buffer, size, base, nullptr, options);
        if (parsed == nullptr)
            error = guard.Error(url);
    } else {
        error = ParseError{-1, 0, 0, "the document could not be parsed", url};
    }
    if (ctxt != nullptr)
        xmlFreeParserCtxt(ctxt);

    // The document object stays the same, so that nodes made before the load (and handles
    // into the old tree, which becomes detached) stay usable and join the new tree as they are.
    xmlDocPtr target = data_->doc;
    clearContent();
    data_->parseError = error;
    if (parsed != nullptr) {
        target->standalone = parsed->standalone;
        for (xmlNodePtr child = parsed->children; child != nullptr;) {
            // Taken first, because unlinking clears the child's next pointer.
            xmlNodePtr next = child->next;
            // A DTD is not moved; it is freed together with the parsed document.
            if (child->type != XML_DTD_NODE) {
                // Once unlinked, the child belongs to no tree. Adoption rebinds it and its strings
                // to target, since parsed is freed below; if that fails, nobody else would free
                // the child.
                xmlUnlinkNode(child);
                if (xmlDOMWrapAdoptNode(nullptr, parsed, child, target, nullptr, 0) == 0)
                    xmlAddChild(reinterpret_cast<xmlNodePtr>(target), child);
                else
                    xmlFreeNode(child);
            }
            child = next;
        }
        xmlFreeDoc(parsed);
        // Set only on success: after a failed load the URL is empty, and saving without a path
        // returns false.
        data_->url = url;
        if (!data_->preserveWhiteSpace)
            detail::DropBlankText(reinterpret_cast<xmlNodePtr>(target));
        data_->rememberRootNamespaces();
    }
    return parsed != nullptr;
}

bool DomDocument::load(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Kept at once, since later calls may change errno.
        int err = errno;
        clearContent();
        data_->parseError = ParseError{-1, 0, 0, std::string("cannot open the file: ") + std::strerror(err), path};
        return false;
    }
    struct stat info {};
    // Opening a folder read-only succeeds, so it has to be recognised here rather than by a failed
    // open.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        clearContent();
        data_->parseError = ParseError{-1, 0, 0, "the path is a folder", path};
        return false;
    }
    bool ok = parse(nullptr, 0, fd, path);
    ::close(fd);
    return ok;
}

// Empties the tree without freeing it: the top-level nodes move to the detached list, so handles
// into them stay usable. The known and selection namespaces and the parse error are not touched.
void DomDocument::clearContent()
{
    xmlDocPtr doc = data_->doc;
    while (xmlNodePtr child = doc->children) {
        xmlUnlinkNode(child);
        data_->adoptDetached(child);
    }
    data_->rootNamespaces.clear();
    data_->url.clear();
}

bool DomDocument::loadXML(std::string_view text)
{
    // The parser takes the size as an int. A larger text is refused before parse runs, so the old
    // content stays.
    if (text.size() > static_cast<size_t>(INT32_MAX)) {
        data_->parseError = ParseError{-1, 0, 0, "the text is too large", ""};
        return false;
    }
    return parse(text.data(), static_cast<int>(text.size()), -1, std::string());
}

const ParseError& DomDocument::parseError() const { return data_->parseError; }
const std::string& DomDocument::url() const { return data_->url; }
bool DomDocument::preserveWhiteSpace() const { return data_->preserveWhiteSpace; }
// Read when a text or file is parsed; a tree that is already loaded does not change.
void DomDocument::setPreserveWhiteSpace(bool preserve) { data_->preserveWhiteSpace = preserve; }
void DomDocument::setAllowHugeText(bool allow) { data_->allowHugeText = allow; }

namespace {
// Reads declarations one after another. "xmlns:a='u' xmlns='v'" gives "a" bound to "u" and the
// empty prefix bound to "v"; a repeated prefix keeps its last URI, and an empty text gives an
// empty map. On failure the map may be partly filled, which is why the callers pass a local one.
bool ParseDeclarations(std::string_view declarations, std::map<std::string, std::string>& parsed)
{
    static const std::regex item(R"re(\s*xmlns(?::([A-Za-z_][\w.\-]*))?\s*=\s*(?:'([^']*)'|"([^"]*)")\s*)re");
    std::string text(declarations);
    auto begin = text.cbegin();
    std::smatch match;
    while (begin != text.cend()) {
        // match_continuous ties each match to the current position, so stray text between
        // declarations fails instead of being skipped.
        if (!std::regex_search(begin, text.cend(), match, item, std::regex_constants::match_continuous))
            return false;
        parsed[match[1].str()] = match[2].matched ? match[2].str() : match[3].str();
        begin = match[0].second;
    }
    return true;
}
}  // namespace

bool DomDocument::setSelectionNamespaces(std::string_view declarations)
{
    std::map<std::string, std::string> parsed;
    if (!ParseDeclarations(declarations, parsed))
        return false;
    // Replaces the whole set, so an empty text removes the selection prefixes.
    data_->selectionNamespaces = std::move(parsed);
    return true;
}

bool DomDocument::setKnownNamespaces(std::string_view declarations)
{
    std::map<std::string, std::string> parsed;
    if (!ParseDeclarations(declarations, parsed))
        return false;
    // An xmlNs needs an element to own it. This one never joins the tree; being listed as
    // detached, it lives until the document data is destroyed.
    if (data_->namespaceHolder == nullptr) {
        data_->namespaceHolder = xmlNewDocNode(data_->doc, nullptr, BAD_CAST "known-namespaces", nullptr);
        data_->adoptDetached(data_->namespaceHolder);
    }
    for (const auto& [prefix, uri] : parsed) {
        // Unlike selection prefixes, these are only added to: nodes may already point at the
        // existing xmlNs, so a prefix keeps its first URI.
        if (data_->knownNamespaces.count(prefix))
            continue;
        xmlNsPtr ns = xmlNewNs(data_->namespaceHolder, BAD_CAST uri.c_str(),
                               prefix.empty() ? nullptr : BAD_CAST prefix.c_str());
        if (ns)
            data_->knownNamespaces.emplace(prefix, ns);
    }
    return true;
}

bool DomDocument::save(const std::string& path) const
{
    const std::string& target = path.empty() ? data_->url : path;
    if (target.empty())
        return false;
    xmlChar* memory = nullptr;
    int size = 0;
    {
        // The escaping object covers the dump alone; its scope ends before the file is written.
        detail::EscapedNamespaceUris escaped(reinterpret_cast<xmlNodePtr>(data_->doc));
        xmlDocDumpMemoryEnc(data_->doc, &memory, &size, "UTF-8");
    }
    if (memory == nullptr)
        return false;

    // Whole or not at all: a full disk never leaves a half-written file in place of the old one.
    const bool ok = files::WriteFileReplacing(
        target, std::string_view(reinterpret_cast<const char*>(memory), static_cast<size_t>(size)),
        files::ModeUnderUmask());
    // The view passed to the writer points into this buffer, so it is freed only now.
    xmlFree(memory);
    return ok;
}

bool DomDocument::release(DomNode& node)
{
    xmlNodePtr root = node.node_;
    // An attribute, the document itself and the holder of the known namespaces are refused too;
    // freeing the holder would leave the pointers in knownNamespaces dangling.
    if (root == nullptr || node.nsDecl_ != nullptr || node.data_ != data_ || root->parent != nullptr ||
        root->type == XML_DOCUMENT_NODE || root->type == XML_ATTRIBUTE_NODE || root == data_->namespaceHolder)
        return false;
    // Every node without a parent is listed; a listed node that has a parent now needs no
    // entry (unlinking it again lists it again), so the list sheds those and the root.
    std::vector<xmlNodePtr>& listed = data_->detached;
    listed.erase(std::remove_if(listed.begin(), listed.end(),
                                [root](xmlNodePtr entry) { return entry == root || entry->parent != nullptr; }),
                 listed.end());
    // The order matters: listed nodes inside this subtree have a parent and were dropped above.
    // Left in the list, they would be freed memory that the destructor reads.
    xmlFreeNode(root);
    node = DomNode();
    return true;
}

std::string DomDocument::xml() const { return asNode().xml(); }

DomNode DomDocument::documentElement() const
{
    xmlNodePtr root = xmlDocGetRootElement(data_->doc);
    return root ? DomNode(data_, root) : DomNode();
}

DomNode DomDocument::asNode() const { return DomNode(data_, reinterpret_cast<xmlNodePtr>(data_->doc)); }

namespace {
// Splits at the first colon: "w:p" gives "w" and "p", while "p" gives an empty prefix and "p".
std::pair<std::string, std::string> SplitName(std::string_view qualified)
{
    size_t colon = qualified.find(':');
    if (colon == std::string_view::npos)
        return {std::string(), std::string(qualified)};
    return {std::string(qualified.substr(0, colon)), std::string(qualified.substr(colon + 1))};
}

bool ValidName(std::string_view name)
{
    if (name.empty())
        return false;
    // libxml2 needs a terminated string, which a string_view does not promise.
    std::string copy(name);
    return xmlValidateQName(BAD_CAST copy.c_str(), 0) == 0;
}
}  // namespace

// With a known prefix the node gets the local name and the namespace. With an unknown one it keeps
// the whole name, such as "w:p", and no namespace. A name without a prefix gets no namespace, even
// if the document element declares a default one.
DomNode DomDocument::createElement(std::string_view qualifiedName)
{
    if (!ValidName(qualifiedName))
        return DomNode();
    auto [prefix, local] = SplitName(qualifiedName);
    xmlNodePtr node = nullptr;
    if (!prefix.empty()) {
        if (xmlNsPtr ns = data_->findNamespace(prefix, nullptr))
            node = xmlNewDocNode(data_->doc, ns, BAD_CAST local.c_str(), nullptr);
    }
    if (node == nullptr)
        node = xmlNewDocNode(data_->doc, nullptr, BAD_CAST std::string(qualifiedName).c_str(), nullptr);
    if (node == nullptr)
        return DomNode();
    data_->adoptDetached(node);
    return DomNode(data_, node);
}

DomNode DomDocument::createElementNS(std::string_view namespaceURI, std::string_view qualifiedName)
{
    if (namespaceURI.empty())
        return createElement(qualifiedName);
    if (!ValidName(qualifiedName))
        return DomNode();
    auto [prefix, local] = SplitName(qualifiedName);
    std::string uri(namespaceURI);
    xmlNsPtr ns = data_->findNamespace(prefix, nullptr);
    // The prefix may already stand for another URI. If "w" means A and B is asked for, the new
    // element gets its own declaration of "w" for B.
    if (ns != nullptr && (ns->href == nullptr || uri != reinterpret_cast<const char*>(ns->href)))
        ns = nullptr;
    xmlNodePtr node = xmlNewDocNode(data_->doc, ns, BAD_CAST local.c_str(), nullptr);
    if (node == nullptr)
        return DomNode();
    if (ns == nullptr)
        xmlSetNs(node, xmlNewNs(node, BAD_CAST uri.c_str(), prefix.empty() ? nullptr : BAD_CAST prefix.c_str()));
    data_->adoptDetached(node);
    return DomNode(data_, node);
}

DomNode DomDocument::createTextNode(std::string_view text)
{
    xmlNodePtr node = xmlNewDocTextLen(data_->doc, BAD_CAST text.data(), static_cast<int>(text.size()));
    if (node == nullptr)
        return DomNode();
    data_->adoptDetached(node);
    return DomNode(data_, node);
}

DomNode DomDocument::createCDATASection(std::string_view text)
{
    xmlNodePtr node = xmlNewCDataBlock(data_->doc, BAD_CAST text.data(), static_cast<int>(text.size()));
    if (node == nullptr)
        return DomNode();
    data_->adoptDetached(node);
    return DomNode(data_, node);
}

DomNode DomDocument::createComment(std::string_view text)
{
    // This call takes no length, so the text is copied to get a terminator; a zero byte inside the
    // text would end the comment there.
    xmlNodePtr node = xmlNewDocComment(data_->doc, BAD_CAST std::string(text).c_str());
    if (node == nullptr)
        return DomNode();
    data_->adoptDetached(node);
    return DomNode(data_, node);
}

DomNode DomDocument::createProcessingInstruction(std::string_view target, std::string_view data)
{
    if (!ValidName(target))
        return DomNode();
    xmlNodePtr node = xmlNewDocPI(data_->doc, BAD_CAST std::string(target).c_str(), BAD_CAST std::string(data).c_str());
    if (node == nullptr)
        return DomNode();
    data_->adoptDetached(node);
    return DomNode(data_, node);
}

DomNode DomDocument::importNode(const DomNode& node, bool deep)
{
    if (node.isNull() || node.nsDecl_ != nullptr)
        return DomNode();
    xmlNodePtr source = node.node_;
    if (source->type == XML_DOCUMENT_NODE || source->type == XML_HTML_DOCUMENT_NODE)
        return DomNode();
    xmlNodePtr copy = nullptr;
    // Attributes need their own copy call. Without a target element the copy does not take this
    // document, so it is assigned below.
    if (source->type == XML_ATTRIBUTE_NODE)
        copy = reinterpret_cast<xmlNodePtr>(xmlCopyProp(nullptr, reinterpret_cast<xmlAttrPtr>(source)));
    else
        copy = xmlDocCopyNode(source, data_->doc, deep ? 1 : 2);
    if (copy == nullptr)
        return DomNode();
    if (copy->type == XML_ATTRIBUTE_NODE)
        xmlSetTreeDoc(copy, data_->doc);
    data_->adoptDetached(copy);
    return DomNode(data_, copy);
}

}  // namespace vpxml
