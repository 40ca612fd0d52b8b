/*
 * Sorts the pieces of a book by kind and drives the package with them. A child of a body goes
 * straight to the body conversion, while a top-level element changes state, places the front
 * matter or stores a picture. The two flags carry over from piece to piece, so one converter
 * serves one book and needs its pieces in document order.
 */
#include "modules/fb2/FictionBookConverter.h"

#include "modules/fb2/XmlUtils.h"

#include <vector>

namespace FB2Converter {

using vpxml::DomNode;
using vpxml::NodeType;

void FictionBookConverter::ConvertPiece(const DomNode& piece, DocxPackage& package)
{
    // This test comes before the element check, so a body's text nodes are passed on as well.
    if (piece.parentNode().nodeName() == "body") {
        package.document().firstTitleOfBlock = true;
        package.ConvertBody(piece);
        return;
    }
    if (piece.nodeType() != NodeType::Element)
        return;
    const std::string name = piece.nodeName();
    if (name == "description")
        ConvertDescription(piece, package);
    else if (name == "body")
        StartBody(package);
    else if (name == "binary")
        ConvertBinaryElement(piece, package);
}

void FictionBookConverter::ConvertDescription(const DomNode& description, DocxPackage& package)
{
    for (const DomNode& child : description.childNodes()) {
        if (child.nodeType() != NodeType::Element || child.nodeName() != "title-info")
            continue;
        DomNode image = ChildByName(ChildByName(child, "coverpage"), "image");
        if (image) {
            // The mark has to be on the node before ConvertBody receives it.
            image.setAttribute("QELCover", "true");
            package.ConvertBody(image);
        }
        FindAnnotations(child, package);
    }
    if (generateContent_ && !contentsPlaced_)
        package.document().AddContentPlaceholder();
    // Set even when no contents were asked for; a second description then adds no second
    // placeholder.
    contentsPlaced_ = true;
}

void FictionBookConverter::StartBody(DocxPackage& package)
{
    // A book without a description still gets the table of contents it asked for, before
    // its text.
    if (!contentsPlaced_ && generateContent_) {
        package.document().AddContentPlaceholder();
        contentsPlaced_ = true;
    }
    package.document().firstBody = firstBody_;
    // Three bodies in a row get true, false, false.
    firstBody_ = false;
}

void FictionBookConverter::FindAnnotations(const DomNode& element, DocxPackage& package)
{
    // In document order, however deep; an annotation's own content is not searched.
    std::vector<DomNode> next{element.firstChild()};
    // Each entry is the next node to visit on one level, so deep nesting uses heap and not call
    // stack. If a and b are siblings and a holds c, the order is a, c, b.
    while (!next.empty()) {
        DomNode child = next.back();
        if (!child) {
            next.pop_back();
            continue;
        }
        // Step this level on before the push below puts the child's level on top.
        next.back() = child.nextSibling();
        if (child.nodeType() != NodeType::Element)
            continue;
        if (child.nodeName() == "annotation")
            package.ConvertAnnotation(child);
        else
            next.push_back(child.firstChild());
    }
}

void FictionBookConverter::ConvertBinaryElement(const DomNode& binary, DocxPackage& package)
{
    package.SaveBinary(binary, GetAttributeByLocalName(binary, "id"));
}

}  // namespace FB2Converter
