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
            if (image && !GetAttributeByLocalName(image, "href").empty())
                text += "<coverpage>1</coverpage>";
        }
    }
    if (DomNode publishInfo = ChildByName(description, "publish-info")) {
        if (DomNode publisher = ChildByName(publishInfo, "publisher"))
            text += "<publisher>" + EscapeXmlText(TextOf(publisher)) + "</publisher>";
    }
    metadata_ = text;
}

}  // namespace FB2Converter
