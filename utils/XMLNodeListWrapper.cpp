/*
 * Holds an optional DOM node list, where an absent list behaves as an empty one; Start and Next
 * share the position kept by the list itself.
 */
#include "utils/XMLNodeListWrapper.h"

#include "utils/XMLNodeWrapper.h"

namespace XML {

XMLNodeListWrapper::XMLNodeListWrapper() = default;
// The list may arrive partly iterated; the reset makes the first Next return the first node.
XMLNodeListWrapper::XMLNodeListWrapper(vpxml::DomNodeList list) : m_list(std::move(list)) { m_list->reset(); }
XMLNodeListWrapper::~XMLNodeListWrapper() = default;

bool XMLNodeListWrapper::IsEmpty() const { return !m_list.has_value(); }

int XMLNodeListWrapper::GetCount() const { return m_list ? m_list->length() : 0; }

XMLNodeWrapper XMLNodeListWrapper::GetNode(int index) const
{
    if (!m_list)
        return {};
    return XMLNodeWrapper(m_list->item(index));
}

bool XMLNodeListWrapper::Start()
{
    if (!m_list)
        return false;
    m_list->reset();
    return true;
}

XMLNodeWrapper XMLNodeListWrapper::Next()
{
    if (!m_list)
        return {};
    return XMLNodeWrapper(m_list->nextNode());
}

}  // namespace XML
