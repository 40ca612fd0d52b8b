// An XML document: load from a file or a text, save, create nodes, select by XPath.
// Copies share one document (handle semantics). Parsing never touches the network or
// external entities; internal entities are substituted within a bounded total size.
#pragma once

#include "platform/xml/DomNode.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vpxml {

class DomDocument {
public:
    // A new, empty document.
    DomDocument();

    // Loading. Whitespace-only text nodes are dropped unless preserveWhiteSpace is set or an
    // xml:space="preserve" is in scope. The file's encoding declaration is honoured.
    bool load(const std::string& path);
    // Loads a file too large to hold as one tree, piece by piece. The document element is
    // made at once, empty. Each of its children is handed to onPiece as soon as it is read
    // completely, in document order and as a child of the document element, and freed when
    // the call returns: no handle into it may be kept. A child for which split answers true
    // (asked with the child still empty) is handed over at once, empty, and stays; its own
    // children follow one by one in the same way. A document that declares entities is read
    // completely before its pieces are handed over. The result is load()'s; pieces handed
    // over before an error stay handed over, and an exception of onPiece ends the load.
    bool loadInPieces(const std::string& path, const std::function<bool(const DomNode&)>& split,
                      const std::function<void(const DomNode&)>& onPiece);
    bool loadXML(std::string_view text);
    const ParseError& parseError() const;
    const std::string& url() const;

    bool preserveWhiteSpace() const;
    void setPreserveWhiteSpace(bool preserve);
    // Allows text nodes above the parser's 10 MB limit (large embedded binaries). Entity
    // expansion stays bounded as for every document.
    void setAllowHugeText(bool allow);
    // "xmlns:a='uri' xmlns:b='uri'": prefixes for selections. False on a malformed text.
    bool setSelectionNamespaces(std::string_view declarations);

    // "xmlns:w='uri' ...": namespaces that prefixed names of new nodes bind to when neither
    // the document element nor the insertion point declares the prefix (a part built before
    // its file is loaded). False on a malformed text.
    bool setKnownNamespaces(std::string_view declarations);

    // Saves as UTF-8 with an XML declaration; an empty path saves to url(). False when the
    // file cannot be written completely.
    bool save(const std::string& path) const;
    std::string xml() const;

    DomNode documentElement() const;
    // The document node itself: the parent of the document element.
    DomNode asNode() const;

    // New nodes belong to this document and have no parent yet. A prefixed name binds to
    // the namespace its prefix has on the document element.
    DomNode createElement(std::string_view qualifiedName);
    DomNode createElementNS(std::string_view namespaceURI, std::string_view qualifiedName);
    DomNode createTextNode(std::string_view text);
    DomNode createCDATASection(std::string_view text);
    DomNode createComment(std::string_view text);
    DomNode createProcessingInstruction(std::string_view target, std::string_view data);
    // A copy of a node of any document, owned by this one, without a parent.
    DomNode importNode(const DomNode& node, bool deep);
    // Frees a node of this document that has no parent, with its subtree, at once instead
    // of with the document, and empties the handle. No other handle into the subtree may be
    // used afterwards. False (and nothing freed) for a node with a parent or of another
    // document.
    bool release(DomNode& node);

    DomNode appendChild(const DomNode& child) { return asNode().appendChild(child); }
    DomNode removeChild(const DomNode& child) { return asNode().removeChild(child); }
    DomNodeList childNodes() const { return asNode().childNodes(); }
    DomNodeList selectNodes(std::string_view xpath) const { return asNode().selectNodes(xpath); }
    DomNode selectSingleNode(std::string_view xpath) const { return asNode().selectSingleNode(xpath); }

    bool operator==(const DomDocument& other) const { return data_ == other.data_; }

private:
    friend class DomNode;
    class PieceLoader;
    explicit DomDocument(std::shared_ptr<detail::DocumentData> data) : data_(std::move(data)) {}
    bool parse(const char* buffer, int size, int fd, const std::string& url);
    void clearContent();

    std::shared_ptr<detail::DocumentData> data_;
};

}  // namespace vpxml
