// Runs, links and inline picture placeholders inside a paragraph.
#include "modules/fb2/Document.h"

#include "modules/fb2/XmlUtils.h"

namespace FB2Converter {

using vpxml::DomNode;
using vpxml::NodeType;

DomNode Document::MakeTextElement(const std::string& text)
{
    DomNode t = NewElement(doc_, "w:t", "xml:space", "preserve");
    t.appendChild(doc_.createTextNode(text));
    return t;
}

DomNode Document::TextRun(const std::string& text, const char* propertyName, const char* attribute,
                          const std::string& value)
{
    DomNode r = El("w:r");
    if (propertyName) {
        DomNode property = r.appendChild(El("w:rPr")).appendChild(El(propertyName));
        if (attribute)
            property.setAttribute(attribute, value);
    }
    r.appendChild(MakeTextElement(text));
    return r;
}

DomNode Document::ConvertInline(const DomNode& node)
{
    const NodeType type = node.nodeType();
    if (type == NodeType::Text || type == NodeType::CData)
        return TextRun(node.text());
    if (type != NodeType::Element)
        return DomNode();
    const std::string name = node.nodeName();
    if (name == "strong")
        return TextRun(node.text(), "w:b");
    if (name == "sup")
        return TextRun(node.text(), "w:vertAlign", "w:val", "superscript");
    if (name == "sub")
        return TextRun(node.text(), "w:vertAlign", "w:val", "subscript");
    if (name == "strikethrough")
        return TextRun(node.text(), "w:strike");
    if (name == "image")
        return node;
    if (name == "title" || name == "subtitle")
        return DomNode();
    if (name == "a") {
        const std::string href = GetAttributeByLocalName(node, "href");
        DomNode run = TextRun(node.text(), "w:rStyle", "w:val", "Hyperlink");
        if (href.empty())
            return run;  // nothing to link to: the text stays, without a link
        DomNode link = El("w:hyperlink");
        if (href[0] == '#')
            link.setAttribute("w:anchor", href.substr(1));
        else
            link.setAttribute("r:id", documentRels_.AddHyperlinkRelationship(href));
        link.setAttribute("w:history", "1");
        link.appendChild(run);
        return link;
    }
    const std::string style = StyleIdForElement(name);
    if (!style.empty() && name != "cite")
        return TextRun(node.text(), "w:rStyle", "w:val", style);
    // code, style, a stray p or an unknown element: the text is kept as a plain run.
    std::string text = node.text();
    if (text.empty())
        return DomNode();
    return TextRun(text);
}

}  // namespace FB2Converter
