// A list of nodes (children or a selection), taken as a snapshot, with the DOM's own
// iteration: reset() goes before the first node, nextNode() gives the next one or empty.
#pragma once

#include "platform/xml/DomNode.h"

#include <vector>

namespace vpxml {

class DomNodeList {
public:
    DomNodeList() = default;
    explicit DomNodeList(std::vector<DomNode> nodes) : nodes_(std::move(nodes)) {}

    int length() const { return static_cast<int>(nodes_.size()); }
    bool empty() const { return nodes_.empty(); }
    // Empty when the index is out of range; does not move the iteration.
    DomNode item(int index) const;
    void reset() { next_ = 0; }
    DomNode nextNode();

    std::vector<DomNode>::const_iterator begin() const { return nodes_.begin(); }
    std::vector<DomNode>::const_iterator end() const { return nodes_.end(); }

private:
    std::vector<DomNode> nodes_;
    size_t next_ = 0;
};

}  // namespace vpxml
