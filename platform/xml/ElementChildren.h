// The element children of a node, in document order (text, comments and the like left out).
#pragma once

#include "platform/xml/DomNode.h"

#include <vector>

namespace vpxml {

inline std::vector<DomNode> ElementChildren(const DomNode& parent)
{
    std::vector<DomNode> elements;
    for (DomNode child = parent.firstChild(); child; child = child.nextSibling())
        if (child.nodeType() == NodeType::Element) elements.push_back(child);
    return elements;
}

}  // namespace vpxml
