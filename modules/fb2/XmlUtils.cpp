/*
 * Small DOM helpers shared by the reader, the converter and the parts. Lookups report a miss with
 * an empty string or node, while Required and NewElement throw ComError, so their callers can use
 * the result unchecked.
 */
#include "modules/fb2/XmlUtils.h"

#include "modules/fb2/ComError.h"
#include "platform/xml/XmlEscape.h"

namespace FB2Converter {

// Adjacent literals join without a gap, so each one but the last ends in a space to keep the
// declarations apart.
const char* const kWordNamespaces =
    "xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main' "
    "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships' "
    "xmlns:wp='http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing' "
    "xmlns:a='http://schemas.openxmlformats.org/drawingml/2006/main' "
    "xmlns:pic='http://schemas.openxmlformats.org/drawingml/2006/picture'";

std::string GetAttributeByLocalName(const vpxml::DomNode& element, std::string_view name)
{
    vpxml::DomNamedNodeMap attributes = element.attributes();
    for (int i = 0, n = attributes.length(); i < n; ++i) {
        vpxml::DomNode attribute = attributes.item(i);
        // The prefix is ignored and the first match wins. A missing attribute and an empty one
        // look the same to the caller.
        if (attribute.baseName() == name)
            return attribute.text();
    }
    return std::string();
}

std::string EscapeXmlText(std::string_view text) { return vpxml::EscapeText(text); }

vpxml::DomNode ChildByName(const vpxml::DomNode& parent, std::string_view name)
{
    // Direct children only, first match. nodeName includes a prefix, so unlike the attribute
    // lookup above, the prefix counts here.
    for (vpxml::DomNode child = parent.firstChild(); child; child = child.nextSibling()) {
        if (child.nodeType() == vpxml::NodeType::Element && child.nodeName() == name)
            return child;
    }
    return vpxml::DomNode();
}

vpxml::DomNode Required(vpxml::DomNode node, const char* what)
{
    // Passing the node through lets a query be checked within one expression.
    if (node.isNull())
        throw ComError(E_FAIL, std::string("missing ") + what);
    return node;
}

vpxml::DomNode NewElement(vpxml::DomDocument& doc, std::string_view name)
{
    vpxml::DomNode node = doc.createElement(name);
    if (node.isNull())
        throw ComError(E_FAIL, "cannot create the element " + std::string(name));
    return node;
}

vpxml::DomNode NewElement(vpxml::DomDocument& doc, std::string_view name, std::string_view attribute,
                          std::string_view value)
{
    vpxml::DomNode node = NewElement(doc, name);
    node.setAttribute(attribute, value);
    return node;
}

}  // namespace FB2Converter
