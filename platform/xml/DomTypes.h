// Shared declarations of the XML DOM: node kinds and the parse error record.
#pragma once

#include <string>

namespace vpxml {

// Node kinds, numbered as the DOM numbers them.
enum class NodeType {
    Invalid = 0,
    Element = 1,
    Attribute = 2,
    Text = 3,
    CData = 4,
    EntityReference = 5,
    Entity = 6,
    ProcessingInstruction = 7,
    Comment = 8,
    Document = 9,
    DocumentType = 10,
    DocumentFragment = 11,
    Notation = 12,
};

// Why the last load failed; errorCode 0 after a successful load.
struct ParseError {
    int errorCode = 0;
    int line = 0;
    int column = 0;
    std::string reason;
    std::string url;
};

class DomDocument;
class DomNode;
class DomNodeList;
class DomNamedNodeMap;

}  // namespace vpxml
