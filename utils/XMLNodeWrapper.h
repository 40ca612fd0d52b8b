// One node of the XML DOM as a value: navigation, XPath selection, editing and attributes.
// Texts come in as zero-terminated UTF-16 and go out as BSTRs, which an operation frees and
// replaces only when it succeeds. Nothing throws: failures give false, 0 or an empty wrapper.
#pragma once

#include "platform/com/Variant.h"
#include "platform/xml/DomNode.h"
#include "utils/XMLNodeListWrapper.h"

namespace XML {

class XMLNodeWrapper {
public:
    // An empty wrapper.
    XMLNodeWrapper();
    explicit XMLNodeWrapper(vpxml::DomNode node);
    virtual ~XMLNodeWrapper();

    bool IsEmpty() const;
    const vpxml::DomNode& Node() const;

    // Child nodes of every kind (text and comments included).
    int GetNodesCount() const;
    XMLNodeWrapper GetParent() const;
    XMLNodeWrapper GetPreviousSibling() const;
    XMLNodeWrapper GetNextSibling() const;
    // The name without its namespace prefix.
    bool GetName(BSTR* name) const;

    // The first node the XPath expression selects from this node.
    XMLNodeWrapper GetNode(const OLECHAR* xpath) const;
    XMLNodeWrapper FindNode(const OLECHAR* xpath) const;
    // The child at the index, counted over child nodes of every kind.
    XMLNodeWrapper GetNode(int index) const;

    bool GetXML(BSTR* xml) const;
    bool GetText(BSTR* text) const;
    bool SetText(const OLECHAR* text);

    // A new element made by this node's document, appended as the last child.
    XMLNodeWrapper AppendNode(const OLECHAR* name);
    // A deep copy of the other node appended as the last child.
    XMLNodeWrapper AppendNode(const XMLNodeWrapper& other);
    XMLNodeWrapper RemoveNode(const XMLNodeWrapper& child);
    // Removes every node the expression selects from its own parent, in list order.
    void RemoveNodes(const OLECHAR* xpath);
    XMLNodeListWrapper FindNodes(const OLECHAR* xpath) const;

    // Attributes by index (namespace declarations count as attributes).
    int GetAttributesCount() const;
    void RemoveAttribute(int index);
    void RemoveAllAttributes();
    bool GetAttributeValue(int index, BSTR* value) const;
    // The attribute's value as a string VARIANT (value is taken as uninitialised).
    bool GetAttributeValue(int index, VARIANT* value) const;
    bool GetAttributeName(int index, BSTR* name) const;

    // True with the attribute's text when the node has it; otherwise value becomes a copy of
    // defaultValue and the result is false.
    bool GetAttributeValue(const OLECHAR* name, BSTR* value, const OLECHAR* defaultValue) const;
    // False when the node is no element. A missing attribute is no failure: the result is
    // true and the VARIANT is VT_NULL.
    bool GetAttributeValue(const OLECHAR* name, VARIANT* value) const;

    // False when the node is no element or the value cannot be written as text.
    bool SetAttributeValue(const OLECHAR* name, const VARIANT& value);
    bool SetAttributeValue(const OLECHAR* name, int value);
    bool SetAttributeValue(const OLECHAR* name, double value);
    bool SetAttributeValue(const OLECHAR* name, const OLECHAR* value);

private:
    vpxml::DomNode m_node;
};

// UTF-16 text <-> the DOM's UTF-8; a null text reads as empty.
std::string ToUtf8(const OLECHAR* text);
// Frees *out (when set) and replaces it with a new BSTR of the text; false when out is null.
bool ReplaceBStr(BSTR* out, const std::string& utf8);

}  // namespace XML
