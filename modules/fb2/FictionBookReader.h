// Loads an FB2 book and builds its metadata text.
#pragma once

#include "platform/xml/DomDocument.h"

#include <string>

namespace FB2Converter {

class FictionBookReader {
public:
    FictionBookReader();

    // Loads the book and builds the metadata text; false when the file cannot be loaded or
    // is no FB2 book (its document element is not FictionBook).
    bool ReadMetadata(const std::string& path);

    const std::string& metadata() const { return metadata_; }
    vpxml::DomDocument& document() { return doc_; }
    const vpxml::ParseError& loadError() const { return doc_.parseError(); }

private:
    void BuildMetadata();

    vpxml::DomDocument doc_;
    std::string metadata_;
};

}  // namespace FB2Converter
