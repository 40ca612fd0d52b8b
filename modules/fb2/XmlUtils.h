// Small XML helpers shared by the FB2 reader and the DOCX parts.
#pragma once

#include "platform/xml/DomDocument.h"

#include <string>
#include <string_view>

namespace FB2Converter {

// The namespaces of the skeleton's WordprocessingML parts, so that "w:p" and the like bind
// even in a part document that is not loaded yet.
extern const char* const kWordNamespaces;

// The value of the first attribute (in document order) whose name without prefix is `name`;
// "" when there is none.
std::string GetAttributeByLocalName(const vpxml::DomNode& element, std::string_view name);

// "&", "'", "<", ">" and '"' replaced by their entities (the ampersand first).
std::string EscapeXmlText(std::string_view text);

// The first child element whose name, as written in the file, is `name`.
vpxml::DomNode ChildByName(const vpxml::DomNode& parent, std::string_view name);

// A node the conversion cannot go on without: raises ComError when it is empty.
vpxml::DomNode Required(vpxml::DomNode node, const char* what);

// A new element of the document; raises ComError when it cannot be made.
vpxml::DomNode NewElement(vpxml::DomDocument& doc, std::string_view name);

// A new element with one attribute.
vpxml::DomNode NewElement(vpxml::DomDocument& doc, std::string_view name, std::string_view attribute,
                          std::string_view value);

}  // namespace FB2Converter
