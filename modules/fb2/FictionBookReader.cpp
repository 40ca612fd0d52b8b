#include "modules/fb2/FictionBookReader.h"

#include "modules/fb2/XmlUtils.h"

namespace FB2Converter {

using vpxml::DomNode;

FictionBookReader::FictionBookReader()
{
    // Spaces between inline elements are text of the book; blank text between blocks is
    // skipped by the conversion. Base64 pictures may exceed the parser's default text size.
    doc_.setPreserveWhiteSpace(true);
    doc_.setAllowHugeText(true);
}

bool FictionBookReader::ReadMetadata(const std::string& path)
{
    metadata_.clear();
    if (!doc_.load(path))
        return false;
    BuildMetadata();
    if (!metadata_.empty())
        metadata_ = "<meta>" + metadata_ + "</meta>";
    return doc_.documentElement().nodeName() == "FictionBook";
}

void FictionBookReader::BuildMetadata()
{
    DomNode root = doc_.documentElement();
    if (root.nodeName() != "FictionBook")
        return;
    DomNode description = ChildByName(root, "description");
    if (!description)
        return;
    std::string text;
    if (DomNode titleInfo = ChildByName(description, "title-info")) {
        if (DomNode author = ChildByName(titleInfo, "author")) {
            DomNode last = ChildByName(author, "last-name");
            DomNode first = ChildByName(author, "first-name");
            DomNode middle = ChildByName(author, "middle-name");
            if (last || first || middle) {
                text += "<author>" + EscapeXmlText(last.text());
                if (first)
                    text += " " + EscapeXmlText(first.text());
                if (middle)
                    text += " " + EscapeXmlText(middle.text());
                text += "</author>";
            }
        }
        if (DomNode name = ChildByName(titleInfo, "book-title"))
            text += "<name>" + EscapeXmlText(name.text()) + "</name>";
        if (DomNode annotation = ChildByName(titleInfo, "annotation"))
            text += "<annotation>" + EscapeXmlText(annotation.text()) + "</annotation>";
        if (DomNode coverpage = ChildByName(titleInfo, "coverpage")) {
            DomNode image = ChildByName(coverpage, "image");
            if (image && !GetAttributeByLocalName(image, "href").empty())
                text += "<coverpage>1</coverpage>";
        }
    }
    if (DomNode publishInfo = ChildByName(description, "publish-info")) {
        if (DomNode publisher = ChildByName(publishInfo, "publisher"))
            text += "<publisher>" + EscapeXmlText(publisher.text()) + "</publisher>";
    }
    metadata_ = text;
}

}  // namespace FB2Converter
