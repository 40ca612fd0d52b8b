// Converts the top level of an FB2 book into the DOCX package, piece by piece as the reader
// hands them over: the description (cover, annotation, place of the table of contents), the
// start of each body and its children, and the binaries.
#pragma once

#include "modules/fb2/DocxPackage.h"
#include "modules/fb2/FictionBookReader.h"

namespace FB2Converter {

class FictionBookConverter {
public:
    explicit FictionBookConverter(bool generateContent) : generateContent_(generateContent) {}

    // One piece of FictionBookReader::ReadBook.
    void ConvertPiece(const vpxml::DomNode& piece, DocxPackage& package);

private:
    void ConvertDescription(const vpxml::DomNode& description, DocxPackage& package);
    void StartBody(DocxPackage& package);
    void ConvertBinaryElement(const vpxml::DomNode& binary, DocxPackage& package);
    void FindAnnotations(const vpxml::DomNode& element, DocxPackage& package);

    bool generateContent_;
    bool firstBody_ = true;
    bool contentsPlaced_ = false;
};

}  // namespace FB2Converter
