// The top-level parts of the DOCX folder and the document part, read from the template
// folder and written to a destination folder.
#pragma once

#include "modules/fb2/ContentTypes.h"
#include "modules/fb2/Document.h"
#include "modules/fb2/File.h"

#include <string>

namespace FB2Converter {

class DocxPackage {
public:
    DocxPackage(const std::string& templateFolder, bool keepContentsBlock, bool generateContent);

    // Reads content types, package relationships, app, core and the document part, stopping
    // at the first that fails.
    bool ReadParts();
    // Creates the part folders and writes every part. A failed save raises ComError.
    bool WriteParts(const std::string& destinationFolder);

    bool ConvertBody(const vpxml::DomNode& element) { return document_.ConvertBody(element); }
    bool SaveBinary(const vpxml::DomNode& element, const std::string& id) { return document_.StoreBinary(element, id); }
    bool ConvertAnnotation(const vpxml::DomNode& element) { return document_.ConvertAnnotationBlock(element); }

    Document& document() { return document_; }

private:
    std::string templateFolder_;
    ContentTypes contentTypes_;
    DocxRels docxRels_;
    App app_;
    Core core_;
    Document document_;
};

}  // namespace FB2Converter
