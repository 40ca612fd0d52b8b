// The streaming writer role over libxml2's xmlTextWriter, writing UTF-8 into memory without
// indentation. Every call reports failure; after the first failure the writer stays failed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vpxml {

class XmlStreamReader;

class XmlStreamWriter {
public:
    XmlStreamWriter();
    ~XmlStreamWriter();
    XmlStreamWriter(const XmlStreamWriter&) = delete;
    XmlStreamWriter& operator=(const XmlStreamWriter&) = delete;

    // XML declaration, version 1.0, encoding UTF-8, with standalone "yes" when asked.
    bool StartDocument(bool standalone);
    // Element by qualified name; a namespace URI, when given, is declared on it.
    bool StartElement(std::string_view qualifiedName, std::string_view namespaceUri = {});
    bool WriteAttribute(std::string_view qualifiedName, std::string_view value);
    bool WriteString(std::string_view text);
    // Closes the open element with an end tag even when it is empty.
    bool FullEndElement();
    // Closes every open element and ends the document.
    bool EndDocument();
    bool Flush();

    // Copies the rest of the reader's document (elements, attributes with their namespace
    // declarations, text, CDATA, comments, processing instructions) below the open element.
    // The reader's XML declaration is not copied. False on a reader or writer error, with
    // the reason in error.
    bool WriteNode(XmlStreamReader& reader, std::string* error = nullptr);

    // The bytes written so far (after Flush).
    std::string Text() const;
    bool Failed() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace vpxml
