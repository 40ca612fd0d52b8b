/*
 * Forwards navigation, XPath queries, edits and attribute access to one DOM node, converting text
 * between UTF-16 and UTF-8 on the way. Methods test the node first, so calls on an empty wrapper
 * do nothing and can be chained, as in GetNode followed by GetText. Strings returned as BSTR pass
 * through ReplaceBStr, while the VARIANT getters allocate theirs directly. The attribute methods
 * also require the node to be an element.
 */
#include "utils/XMLNodeWrapper.h"

#include "platform/com/BStr.h"

#include <cmath>
#include <cstdio>

namespace XML {

std::string ToUtf8(const OLECHAR* text)
{
    return text ? vpcom::Utf16ToUtf8(std::u16string_view(text)) : std::string();
}

// The caller must set *out to null or to a BSTR it owns before the call, because a non-null value
// is freed.
bool ReplaceBStr(BSTR* out, const std::string& utf8)
{
    if (!out)
        return false;
    // Allocated before the old string is freed, so a failed allocation leaves the caller's value
    // intact.
    BSTR fresh = vpcom::AllocBStr(utf8);
    if (!fresh)
        return false;
    if (*out)
        SysFreeString(*out);
    *out = fresh;
    return true;
}

XMLNodeWrapper::XMLNodeWrapper() = default;
XMLNodeWrapper::XMLNodeWrapper(vpxml::DomNode node) : m_node(std::move(node)) {}
XMLNodeWrapper::~XMLNodeWrapper() = default;

bool XMLNodeWrapper::IsEmpty() const { return m_node.isNull(); }
const vpxml::DomNode& XMLNodeWrapper::Node() const { return m_node; }

int XMLNodeWrapper::GetNodesCount() const { return m_node ? m_node.childCount() : 0; }
XMLNodeWrapper XMLNodeWrapper::GetParent() const { return XMLNodeWrapper(m_node ? m_node.parentNode() : vpxml::DomNode()); }
XMLNodeWrapper XMLNodeWrapper::GetPreviousSibling() const
{
    return XMLNodeWrapper(m_node ? m_node.previousSibling() : vpxml::DomNode());
}
XMLNodeWrapper XMLNodeWrapper::GetNextSibling() const
{
    return XMLNodeWrapper(m_node ? m_node.nextSibling() : vpxml::DomNode());
}

// On an empty node the test stops before ReplaceBStr, so the caller's string is left alone.
bool XMLNodeWrapper::GetName(BSTR* name) const { return m_node && ReplaceBStr(name, m_node.baseName()); }

XMLNodeWrapper XMLNodeWrapper::GetNode(const OLECHAR* xpath) const
{
    if (!m_node || !xpath)
        return {};
    return XMLNodeWrapper(m_node.selectSingleNode(ToUtf8(xpath)));
}

XMLNodeWrapper XMLNodeWrapper::FindNode(const OLECHAR* xpath) const { return GetNode(xpath); }

XMLNodeWrapper XMLNodeWrapper::GetNode(int index) const
{
    if (!m_node)
        return {};
    return XMLNodeWrapper(m_node.childAt(index));
}

bool XMLNodeWrapper::GetXML(BSTR* xml) const { return m_node && ReplaceBStr(xml, m_node.xml()); }
bool XMLNodeWrapper::GetText(BSTR* text) const { return m_node && ReplaceBStr(text, m_node.text()); }
bool XMLNodeWrapper::SetText(const OLECHAR* text) { return m_node && m_node.setText(ToUtf8(text)); }

XMLNodeWrapper XMLNodeWrapper::AppendNode(const OLECHAR* name)
{
    if (!m_node || !name || !*name)
        return {};
    // An element has to be made by the document that will hold it, hence the detour through
    // ownerDocument.
    vpxml::DomNode element = m_node.ownerDocument().createElement(ToUtf8(name));
    if (!element)
        return {};
    return XMLNodeWrapper(m_node.appendChild(element));
}

XMLNodeWrapper XMLNodeWrapper::AppendNode(const XMLNodeWrapper& other)
{
    if (!m_node || !other.m_node)
        return {};
    // The clone leaves the other node in its own tree; appending the node itself would move it.
    return XMLNodeWrapper(m_node.appendChild(other.m_node.cloneNode(true)));
}

XMLNodeWrapper XMLNodeWrapper::RemoveNode(const XMLNodeWrapper& child)
{
    if (!m_node || !child.m_node)
        return {};
    return XMLNodeWrapper(m_node.removeChild(child.m_node));
}

void XMLNodeWrapper::RemoveNodes(const OLECHAR* xpath)
{
    if (!m_node || !xpath)
        return;
    // The selection is made once, before the first removal. When both a node and its descendant
    // match, the descendant is still removed from its parent, even if that parent has already been
    // detached.
    for (const vpxml::DomNode& node : m_node.selectNodes(ToUtf8(xpath))) {
        vpxml::DomNode parent = node.parentNode();
        if (parent)
            parent.removeChild(node);
    }
}

XMLNodeListWrapper XMLNodeWrapper::FindNodes(const OLECHAR* xpath) const
{
    if (!m_node || !xpath)
        return {};
    return XMLNodeListWrapper(m_node.selectNodes(ToUtf8(xpath)));
}

int XMLNodeWrapper::GetAttributesCount() const
{
    if (!m_node || m_node.nodeType() != vpxml::NodeType::Element)
        return 0;
    return m_node.attributes().length();
}

void XMLNodeWrapper::RemoveAttribute(int index)
{
    if (!m_node || m_node.nodeType() != vpxml::NodeType::Element)
        return;
    // The DOM removes attributes by name, so the index is first resolved to one. An index with no
    // attribute changes nothing.
    const vpxml::DomNode attribute = m_node.attributes().item(index);
    if (attribute)
        m_node.removeAttribute(attribute.nodeName());
}

void XMLNodeWrapper::RemoveAllAttributes()
{
    // Later attributes move down after each removal, so index 0 is removed as often as there were
    // attributes at the start. Counting upwards over a, b, c would remove a, then c, and leave b
    // behind.
    for (int i = GetAttributesCount(); i > 0; --i)
        RemoveAttribute(0);
}

bool XMLNodeWrapper::GetAttributeValue(int index, BSTR* value) const
{
    if (!m_node || m_node.nodeType() != vpxml::NodeType::Element)
        return false;
    const vpxml::DomNode attribute = m_node.attributes().item(index);
    return attribute && ReplaceBStr(value, attribute.nodeValue());
}

bool XMLNodeWrapper::GetAttributeValue(int index, VARIANT* value) const
{
    if (!value || !m_node || m_node.nodeType() != vpxml::NodeType::Element)
        return false;
    const vpxml::DomNode attribute = m_node.attributes().item(index);
    if (!attribute)
        return false;
    // Initialised without being cleared: anything the VARIANT owned before must already have been
    // released by the caller.
    VariantInit(value);
    value->vt = VT_BSTR;
    value->bstrVal = vpcom::AllocBStr(attribute.nodeValue());
    return true;
}

bool XMLNodeWrapper::GetAttributeName(int index, BSTR* name) const
{
    if (!m_node || m_node.nodeType() != vpxml::NodeType::Element)
        return false;
    const vpxml::DomNode attribute = m_node.attributes().item(index);
    return attribute && ReplaceBStr(name, attribute.nodeName());
}

bool XMLNodeWrapper::GetAttributeValue(const OLECHAR* name, BSTR* value, const OLECHAR* defaultValue) const
{
    const std::string key = ToUtf8(name);
    // A null name converts to an empty key and counts as a missing attribute. The default also
    // applies when the value's string cannot be stored.
    if (m_node && m_node.nodeType() == vpxml::NodeType::Element && !key.empty() && m_node.hasAttribute(key) &&
        ReplaceBStr(value, m_node.getAttribute(key)))
        return true;
    ReplaceBStr(value, ToUtf8(defaultValue));
    return false;
}

// Three outcomes: false for unusable arguments or a node that is no element, true with VT_NULL for
// a missing attribute, and true with VT_BSTR for one that is present, even if its text is empty.
bool XMLNodeWrapper::GetAttributeValue(const OLECHAR* name, VARIANT* value) const
{
    const std::string key = ToUtf8(name);
    if (!value || !m_node || m_node.nodeType() != vpxml::NodeType::Element || key.empty())
        return false;
    // Comes after the argument checks, so a false result leaves value untouched.
    VariantInit(value);
    if (!m_node.hasAttribute(key)) {
        value->vt = VT_NULL;
        return true;
    }
    value->vt = VT_BSTR;
    value->bstrVal = vpcom::AllocBStr(m_node.getAttribute(key));
    return true;
}

bool XMLNodeWrapper::SetAttributeValue(const OLECHAR* name, const VARIANT& value)
{
    const std::string key = ToUtf8(name);
    if (!m_node || m_node.nodeType() != vpxml::NodeType::Element || key.empty())
        return false;
    // Strings are written directly; other types are converted into a temporary VARIANT, so the
    // caller's value is not altered.
    if (value.vt == VT_BSTR)
        return m_node.setAttribute(key, vpcom::BStrToUtf8(value.bstrVal));
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
        return false;
    const bool ok = m_node.setAttribute(key, vpcom::BStrToUtf8(text.bstrVal));
    // Frees the string made by the conversion, which is why the result of setAttribute is kept in
    // ok first.
    VariantClear(&text);
    return ok;
}

// Goes through the VARIANT overload so that numbers share one conversion to text; 42 is stored as
// "42".
bool XMLNodeWrapper::SetAttributeValue(const OLECHAR* name, int value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return SetAttributeValue(name, v);
}

bool XMLNodeWrapper::SetAttributeValue(const OLECHAR* name, double value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = value;
    return SetAttributeValue(name, v);
}

bool XMLNodeWrapper::SetAttributeValue(const OLECHAR* name, const OLECHAR* value)
{
    const std::string key = ToUtf8(name);
    if (!m_node || m_node.nodeType() != vpxml::NodeType::Element || key.empty())
        return false;
    // A null value converts to empty text, so the attribute is set to an empty string, not
    // removed.
    return m_node.setAttribute(key, ToUtf8(value));
}

}  // namespace XML
