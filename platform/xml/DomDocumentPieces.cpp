// Loading a document piece by piece: libxml2's push parser builds the tree chunk by chunk,
// and every piece that is complete moves into the document, goes to the caller and is freed.
#include "platform/xml/DomDocument.h"

#include "platform/xml/DomDocumentData.h"
#include "platform/xml/ParseGuard.h"

#include <libxml/hash.h>
#include <libxml/parserInternals.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vpxml {

namespace {

constexpr size_t kChunkSize = 64 * 1024;

// The parse state of one load; frees the parser's context and its tree.
struct PieceParse {
    xmlParserCtxtPtr ctxt = nullptr;
    int fd = -1;
    ~PieceParse()
    {
        if (ctxt) {
            xmlDocPtr tree = ctxt->myDoc;
            ctxt->myDoc = nullptr;
            xmlFreeParserCtxt(ctxt);
            if (tree)
                xmlFreeDoc(tree);
        }
        if (fd >= 0)
            ::close(fd);
    }
};

bool DeclaresEntities(xmlDocPtr tree)
{
    return tree->intSubset != nullptr && tree->intSubset->entities != nullptr &&
           xmlHashSize(static_cast<xmlHashTablePtr>(tree->intSubset->entities)) > 0;
}

}  // namespace

// Hands the complete pieces of the parser's tree over. A piece is complete when it is not
// being read; the last child of an element being read stays too, since the parser may still
// append text to it.
class DomDocument::PieceLoader {
public:
    PieceLoader(DomDocument& target, detail::DocumentData& data, const std::function<bool(const DomNode&)>& split,
                const std::function<void(const DomNode&)>& onPiece)
        : target_(target), data_(data), split_(split), onPiece_(onPiece)
    {
    }

    void HandOver(xmlParserCtxtPtr ctxt, bool finished)
    {
        xmlDocPtr tree = ctxt->myDoc;
        xmlNodePtr root = tree ? xmlDocGetRootElement(tree) : nullptr;
        if (root == nullptr)
            return;
        if (rootShell_ == nullptr) {
            rootShell_ = xmlDocCopyNode(root, data_.doc, 2);
            if (rootShell_ == nullptr)
                return;
            xmlAddChild(reinterpret_cast<xmlNodePtr>(data_.doc), rootShell_);
            data_.rememberRootNamespaces();
            holdPieces_ = DeclaresEntities(tree);
        }
        if (holdPieces_ && !finished)
            return;
        // The elements being read below the document element, outermost first.
        const bool rootClosed = finished || ctxt->node == nullptr;
        xmlNodePtr openChild = nullptr;
        xmlNodePtr openGrandchild = nullptr;
        for (xmlNodePtr open = rootClosed ? nullptr : ctxt->node; open && open != root; open = open->parent) {
            openGrandchild = openChild;
            openChild = open;
        }
        if (openChild == nullptr || openChild->parent != root)
            openGrandchild = nullptr;

        for (xmlNodePtr child = root->children; child != nullptr;) {
            xmlNodePtr next = child->next;
            const bool open = child == openChild;
            const bool complete = !open && (next != nullptr || rootClosed);
            if (child->type == XML_ELEMENT_NODE && child != asked_) {
                asked_ = child;
                Ask(child);
            }
            if (child == splitSource_) {
                HandOverChildren(child, open ? openGrandchild : nullptr, !open);
                if (!complete)
                    return;
                splitSource_ = nullptr;
                xmlUnlinkNode(child);
                xmlFreeNode(child);
            } else {
                if (!complete)
                    return;
                HandOverPiece(tree, child, rootShell_);
            }
            // Freed: a later node may be made at the same address.
            if (asked_ == child)
                asked_ = nullptr;
            child = next;
        }
    }

private:
    // Whether the new child of the document element is split: then it goes over at once,
    // empty, and its children follow.
    void Ask(xmlNodePtr child)
    {
        xmlNodePtr shell = xmlDocCopyNode(child, data_.doc, 2);
        if (shell == nullptr)
            return;
        xmlAddChild(rootShell_, shell);
        if (split_(DomNode(target_.data_, shell))) {
            splitSource_ = child;
            splitShell_ = shell;
            onPiece_(DomNode(target_.data_, shell));
        } else {
            xmlUnlinkNode(shell);
            xmlFreeNode(shell);
        }
    }

    void HandOverChildren(xmlNodePtr parent, xmlNodePtr openChild, bool parentClosed)
    {
        for (xmlNodePtr child = parent->children; child != nullptr;) {
            xmlNodePtr next = child->next;
            if (child == openChild || (next == nullptr && !parentClosed))
                return;
            HandOverPiece(parent->doc, child, splitShell_);
            child = next;
        }
    }

    void HandOverPiece(xmlDocPtr tree, xmlNodePtr node, xmlNodePtr shell)
    {
        xmlUnlinkNode(node);
        if ((!data_.preserveWhiteSpace && detail::IsBlankText(node)) ||
            xmlDOMWrapAdoptNode(nullptr, tree, node, data_.doc, shell, 0) != 0) {
            xmlFreeNode(node);
            return;
        }
        // A text piece may merge into a text piece the handler kept there.
        if (xmlAddChild(shell, node) != node)
            return;
        if (!data_.preserveWhiteSpace)
            detail::DropBlankText(node);
        onPiece_(DomNode(target_.data_, node));
        if (node->parent == shell) {
            xmlUnlinkNode(node);
            DomNode piece(target_.data_, node);
            target_.release(piece);
        }
    }

    DomDocument& target_;
    detail::DocumentData& data_;
    const std::function<bool(const DomNode&)>& split_;
    const std::function<void(const DomNode&)>& onPiece_;
    xmlNodePtr rootShell_ = nullptr;
    bool holdPieces_ = false;
    xmlNodePtr asked_ = nullptr;
    xmlNodePtr splitSource_ = nullptr;
    xmlNodePtr splitShell_ = nullptr;
};

bool DomDocument::loadInPieces(const std::string& path, const std::function<bool(const DomNode&)>& split,
                               const std::function<void(const DomNode&)>& onPiece)
{
    clearContent();
    PieceParse parse;
    parse.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (parse.fd < 0) {
        data_->parseError = ParseError{-1, 0, 0, std::string("cannot open the file: ") + std::strerror(errno), path};
        return false;
    }
    struct stat info {};
    if (::fstat(parse.fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        data_->parseError = ParseError{-1, 0, 0, "the path is a folder", path};
        return false;
    }
    std::vector<char> buffer(kChunkSize);
    // The first bytes tell the parser the encoding before the declaration names it.
    ssize_t read = ::read(parse.fd, buffer.data(), 4);
    parse.ctxt = xmlCreatePushParserCtxt(nullptr, nullptr, buffer.data(), read > 0 ? static_cast<int>(read) : 0,
                                         path.c_str());
    if (parse.ctxt == nullptr) {
        data_->parseError = ParseError{-1, 0, 0, "the document could not be parsed", path};
        return false;
    }
    detail::ParseGuard guard(parse.ctxt);
    xmlCtxtUseOptions(parse.ctxt, detail::ParseGuard::Options(data_->allowHugeText));
    PieceLoader loader(*this, *data_, split, onPiece);
    bool ok = read >= 0;
    while (ok) {
        read = ::read(parse.fd, buffer.data(), buffer.size());
        if (read < 0 && errno == EINTR)
            continue;
        // Only a document that is not well-formed fails, as in load(): a namespace error
        // (an undeclared prefix) is no failure.
        ok = read >= 0;
        if (ok) {
            xmlParseChunk(parse.ctxt, buffer.data(), static_cast<int>(read), read == 0);
            ok = parse.ctxt->wellFormed != 0;
        }
        if (!ok || read == 0)
            break;
        loader.HandOver(parse.ctxt, false);
    }
    if (ok)
        loader.HandOver(parse.ctxt, true);
    data_->parseError = ok ? ParseError{} : guard.Error(path);
    if (ok)
        data_->url = path;
    return ok;
}

}  // namespace vpxml
