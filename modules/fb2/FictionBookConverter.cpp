#include "modules/fb2/FictionBookConverter.h"

#include "modules/fb2/XmlUtils.h"

namespace FB2Converter {

using vpxml::DomNode;
using vpxml::NodeType;

bool FictionBookConverter::ConvertFictionBook(FictionBookReader& reader, DocxPackage& package)
{
    DomNode root = reader.document().documentElement();
    if (root.nodeName() != "FictionBook")
        return true;
    bool firstBody = true;
    bool contentsPlaced = false;
    for (const DomNode& child : root.childNodes()) {
        if (child.nodeType() != NodeType::Element)
            continue;
        const std::string name = child.nodeName();
        if (name == "description") {
            ConvertDescription(child, package, !contentsPlaced);
            contentsPlaced = true;
        } else if (name == "body") {
            // A book without a description still gets the table of contents it asked for,
            // before its text.
            if (!contentsPlaced && generateContent_) {
                package.document().AddContentPlaceholder();
                contentsPlaced = true;
            }
            package.document().firstBody = firstBody;
            firstBody = false;
            ConvertBodyElement(child, package);
        } else if (name == "binary") {
            ConvertBinaryElement(child, package);
        }
    }
    return true;
}

void FictionBookConverter::ConvertDescription(const DomNode& description, DocxPackage& package, bool placeContents)
{
    for (const DomNode& child : description.childNodes()) {
        if (child.nodeType() != NodeType::Element || child.nodeName() != "title-info")
            continue;
        DomNode image = ChildByName(ChildByName(child, "coverpage"), "image");
        if (image) {
            image.setAttribute("QELCover", "true");
            package.ConvertBody(image);
        }
        FindAnnotations(child, package);
    }
    if (generateContent_ && placeContents)
        package.document().AddContentPlaceholder();
}

void FictionBookConverter::FindAnnotations(const DomNode& element, DocxPackage& package, int depth)
{
    if (depth > 100)
        return;
    for (const DomNode& child : element.childNodes()) {
        if (child.nodeType() != NodeType::Element)
            continue;
        if (child.nodeName() == "annotation")
            package.ConvertAnnotation(child);
        else
            FindAnnotations(child, package, depth + 1);
    }
}

void FictionBookConverter::ConvertBodyElement(const DomNode& body, DocxPackage& package)
{
    for (const DomNode& child : body.childNodes()) {
        package.document().firstTitleOfBlock = true;
        package.ConvertBody(child);
    }
}

void FictionBookConverter::ConvertBinaryElement(const DomNode& binary, DocxPackage& package)
{
    package.SaveBinary(binary, GetAttributeByLocalName(binary, "id"));
}

}  // namespace FB2Converter
