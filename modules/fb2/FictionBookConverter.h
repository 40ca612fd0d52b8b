// Walks the top level of a loaded FB2 book into the DOCX package: the description (cover,
// annotation, place of the table of contents), the bodies and the binaries.
#pragma once

#include "modules/fb2/DocxPackage.h"
#include "modules/fb2/FictionBookReader.h"

namespace FB2Converter {

class FictionBookConverter {
public:
    explicit FictionBookConverter(bool generateContent) : generateContent_(generateContent) {}

    bool ConvertFictionBook(FictionBookReader& reader, DocxPackage& package);

private:
    void ConvertDescription(const vpxml::DomNode& description, DocxPackage& package, bool placeContents);
    void ConvertBodyElement(const vpxml::DomNode& body, DocxPackage& package);
    void ConvertBinaryElement(const vpxml::DomNode& binary, DocxPackage& package);
    void FindAnnotations(const vpxml::DomNode& element, DocxPackage& package, int depth = 0);

    bool generateContent_;
};

}  // namespace FB2Converter
