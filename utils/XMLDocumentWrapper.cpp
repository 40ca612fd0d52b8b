/*
 * Turns UTF-16 arguments into the DOM's UTF-8, passes each call to the held document and wraps the
 * resulting nodes in XMLNodeWrapper. Content comes from Load or LoadXML, or is built with
 * CreateProcessingInstruction and AppendNode, and then leaves through Save or GetXML.
 */
#include "utils/XMLDocumentWrapper.h"

#include "platform/com/BStr.h"

namespace XML {

XMLDocumentWrapper::XMLDocumentWrapper() = default;
XMLDocumentWrapper::XMLDocumentWrapper(vpxml::DomDocument document) : m_document(std::move(document)) {}
XMLDocumentWrapper::~XMLDocumentWrapper() = default;

const vpxml::DomDocument& XMLDocumentWrapper::Document() const { return m_document; }

// A null or empty path is refused before the document is touched.
bool XMLDocumentWrapper::Load(const OLECHAR* path)
{
    const std::string file = ToUtf8(path);
    if (file.empty())
        return false;
    try {
        return m_document.load(file);
    } catch (...) {
        return false;
    }
}

bool XMLDocumentWrapper::LoadXML(const OLECHAR* text)
{
    const std::string xml = ToUtf8(text);
    if (xml.empty()) {
        Clear();
        return true;
    }
    // Exceptions from the parser stop here and become the same false as an ordinary load failure.
    try {
        return m_document.loadXML(xml);
    } catch (...) {
        return false;
    }
}

bool XMLDocumentWrapper::Save(const OLECHAR* path)
{
    try {
        return m_document.save(ToUtf8(path));
    } catch (...) {
        return false;
    }
}

bool XMLDocumentWrapper::GetXML(BSTR* xml) const { return ReplaceBStr(xml, m_document.xml()); }

void XMLDocumentWrapper::Clear()
{
    const vpxml::DomNode root = m_document.documentElement();
    if (root)
        m_document.removeChild(root);
}

XMLNodeWrapper XMLDocumentWrapper::GetRootNode() const { return XMLNodeWrapper(m_document.documentElement()); }

XMLNodeWrapper XMLDocumentWrapper::CreateNode(const OLECHAR* name)
{
    const std::string element = ToUtf8(name);
    if (element.empty())
        return {};
    return XMLNodeWrapper(m_document.createElement(element));
}

// CreateNode rejects an empty name, and the wrapper returned holds what appendChild gave back, not
// the created node.
XMLNodeWrapper XMLDocumentWrapper::AppendNode(const OLECHAR* name)
{
    const XMLNodeWrapper created = CreateNode(name);
    if (created.IsEmpty())
        return {};
    return XMLNodeWrapper(m_document.appendChild(created.Node()));
}

// The instruction goes after whatever the document already holds, so one that must precede the
// document element has to be added before it.
HRESULT XMLDocumentWrapper::CreateProcessingInstruction(const OLECHAR* target, const OLECHAR* data)
{
    const vpxml::DomNode pi = m_document.createProcessingInstruction(ToUtf8(target), ToUtf8(data));
    if (!pi)
        return E_FAIL;
    return m_document.appendChild(pi) ? S_OK : E_FAIL;
}

}  // namespace XML
