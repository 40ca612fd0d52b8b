// The streaming reader role over libxml2's xmlTextReader: reads one XML file node by node.
// No network access, no outside DTD, no entity substitution; a document type declaration is
// refused, since the documents read here never need one.
#pragma once

#include <memory>
#include <string>

typedef struct _xmlTextReader xmlTextReader;

namespace vpxml {

class XmlStreamReader {
public:
    XmlStreamReader();
    ~XmlStreamReader();
    XmlStreamReader(const XmlStreamReader&) = delete;
    XmlStreamReader& operator=(const XmlStreamReader&) = delete;

    // Opens a file; false when it cannot be opened.
    bool Open(const std::string& path);
    bool IsOpen() const;

    // For the writer's node copy.
    xmlTextReader* Handle() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace vpxml
