// A node list of the XML DOM as a value: its nodes by index and its own iteration.
#pragma once

#include "platform/xml/DomNode.h"

#include <optional>

namespace XML {

class XMLNodeWrapper;

class XMLNodeListWrapper {
public:
    // An empty wrapper.
    XMLNodeListWrapper();
    explicit XMLNodeListWrapper(vpxml::DomNodeList list);
    virtual ~XMLNodeListWrapper();

    bool IsEmpty() const;
    // The number of nodes; 0 for an empty wrapper.
    int GetCount() const;
    // The node at the index (empty when out of range); does not move the iteration.
    XMLNodeWrapper GetNode(int index) const;
    // Goes back to before the first node; false for an empty wrapper.
    bool Start();
    // The next node of the iteration, empty after the last.
    XMLNodeWrapper Next();

private:
    std::optional<vpxml::DomNodeList> m_list;
};

}  // namespace XML
