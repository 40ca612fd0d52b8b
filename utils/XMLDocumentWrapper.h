// An XML DOM document as a value: load, save, the document element, new elements and
// processing instructions. Copies share the document. Loading never reads outside entities
// or the network. Nothing throws: failures give false, an empty wrapper or E_FAIL.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/xml/DomDocument.h"
#include "utils/XMLNodeWrapper.h"

namespace XML {

class XMLDocumentWrapper {
public:
    // A new, empty document.
    XMLDocumentWrapper();
    explicit XMLDocumentWrapper(vpxml::DomDocument document);
    virtual ~XMLDocumentWrapper();

    const vpxml::DomDocument& Document() const;

    // Loads a file; true only when it was read and is well-formed.
    bool Load(const OLECHAR* path);
    // An empty text clears the document and succeeds.
    bool LoadXML(const OLECHAR* text);
    // Saves to the path, or to the file the document was loaded from when the path is empty.
    bool Save(const OLECHAR* path);
    bool GetXML(BSTR* xml) const;
    // Removes the document element, when there is one.
    void Clear();

    XMLNodeWrapper GetRootNode() const;
    // A new element of that name, not inserted anywhere.
    XMLNodeWrapper CreateNode(const OLECHAR* name);
    // A new element appended to the document (which takes only one element).
    XMLNodeWrapper AppendNode(const OLECHAR* name);
    HRESULT CreateProcessingInstruction(const OLECHAR* target, const OLECHAR* data);

private:
    vpxml::DomDocument m_document;
};

}  // namespace XML
