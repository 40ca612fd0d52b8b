// The attributes of an element in document order: namespace declarations first (as the
// element declares them), then the other attributes.
#pragma once

#include "platform/xml/DomNode.h"

#include <string_view>

namespace vpxml {

class DomNamedNodeMap {
public:
    DomNamedNodeMap() = default;
    explicit DomNamedNodeMap(DomNode element) : element_(std::move(element)) {}

    int length() const;
    DomNode item(int index) const;
    DomNode getNamedItem(std::string_view name) const;
    // Removes the attribute and returns it, empty when there is none of that name.
    DomNode removeNamedItem(std::string_view name);

private:
    DomNode element_;
};

}  // namespace vpxml
