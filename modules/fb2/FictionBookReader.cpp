/*
 * Loads the book through the DOM parser in pieces and looks at each one before passing it on. The
 * first description directly below the root is turned into the metadata text while its node still
 * exists, and then the caller's handler gets the same node. The text is cleared at the start and
 * again on failure, so nothing from an earlier book survives.
 */
#include "modules/fb2/FictionBookReader.h"

#include "modules/fb2/XmlUtils.h"

namespace FB2Converter {

using vpxml::DomNode;

namespace {
// The text of an element as the metadata gives it: its descendants' text joined, without the
// blank text that only indents the file.
std::string TextOf(const DomNode& element)
{
    std::string text;
    for (const DomNode& piece : element.selectNodes(".//text()")) {
        std::string value = piece.text();
        // A blank run is dropped whole, but other runs keep their own spaces: "\n  " adds nothing,
        // "War " stays "War ".
        if (value.find_first_not_of(" \t\r\n") != std::string::npos)
            text += value;
    }
    return text;
}
}  // namespace

FictionBookReader::FictionBookReader()
{
    // Spaces between inline elements are text of the book; blank text between blocks is
    // skipped by the conversion. Base64 pictures may exceed the parser's default text size.
    doc_.setPreserveWhiteSpace(true);
    doc_.setAllowHugeText(true);
}

bool FictionBookReader::ReadBook(const std::string& path, const PieceHandler& piece)
{
    metadata_.clear();
    bool described = false;
    // Splitting bodies alone leaves the description whole, which BuildMetadata needs to search its
    // subtree.
    const auto splitBodies = [](const DomNode& element) { return element.nodeName() == "body"; };
    const auto onPiece = [&](const DomNode& node) {
        // The callback cannot stop the load, so pieces of a foreign document are dropped here one
        // by one.
        if (doc_.documentElement().nodeName() != "FictionBook")
            return;
        // The parent test keeps out an element of the same name inside a body.
        if (!described && node.nodeName() == "description" && node.parentNode() == doc_.documentElement()) {
            described = true;
            BuildMetadata(node);
        }
        // ReadMetadata passes an empty function, and calling that would throw.
        if (piece)
            piece(node);
    };
    // The root is tested again because a document that yields no pieces never reaches the test in
    // the callback. Pieces handed over before a late parse error are not taken back, so the caller
    // has to discard what it made of them.
    if (!doc_.loadInPieces(path, splitBodies, onPiece) || doc_.documentElement().nodeName() != "FictionBook") {
        metadata_.clear();
        return false;
    }
    return true;
}

void FictionBookReader::BuildMetadata(const DomNode& description)
{
    std::string text;
    if (DomNode titleInfo = ChildByName(description, "title-info")) {
        if (DomNode author = ChildByName(titleInfo, "author")) {
            DomNode last = ChildByName(author, "last-name");
            DomNode first = ChildByName(author, "first-name");
            DomNode middle = ChildByName(author, "middle-name");
            if (last || first || middle) {
                // Last, first, middle: Doe, Jane and Q give "<author>Doe Jane Q</author>". Later
                // authors are ignored, as ChildByName stops at the first.
                text += "<author>" + EscapeXmlText(TextOf(last));
                if (first)
                    text += " " + EscapeXmlText(TextOf(first));
                if (middle)
                    text += " " + EscapeXmlText(TextOf(middle));
                text += "</author>";
            }
        }
        if (DomNode name = ChildByName(titleInfo, "book-title"))
            text += "<name>" + EscapeXmlText(TextOf(name)) + "</name>";
        if (DomNode annotation = ChildByName(titleInfo, "annotation"))
            text += "<annotation>" + EscapeXmlText(TextOf(annotation)) + "</annotation>";
        if (DomNode coverpage = ChildByName(titleInfo, "coverpage")) {
            DomNode image = ChildByName(coverpage, "image");
            // Matched by local name, so l:href and xlink:href both count.
            if (image && !GetAttributeByLocalName(image, "href").empty())
                text += "<coverpage>1</coverpage>";
        }
    }
    if (DomNode publishInfo = ChildByName(description, "publish-info")) {
        if (DomNode publisher = ChildByName(publishInfo, "publisher"))
            text += "<publisher>" + EscapeXmlText(TextOf(publisher)) + "</publisher>";
    }
    // No wrapper around nothing, so empty() tells that no field was found.
    metadata_ = text.empty() ? text : "<meta>" + text + "</meta>";
}

}  // namespace FB2Converter
