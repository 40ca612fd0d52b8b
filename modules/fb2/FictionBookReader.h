// Reads an FB2 book piece by piece and builds its metadata text.
#pragma once

#include "platform/xml/DomDocument.h"

#include <functional>
#include <string>

namespace FB2Converter {

class FictionBookReader {
public:
    FictionBookReader();

    using PieceHandler = std::function<void(const vpxml::DomNode&)>;

    // Reads the book and builds the metadata text from its description, handing each piece
    // to `piece` as soon as it is read: every element below FictionBook, except that a body
    // comes empty and is followed by its children one by one. A piece is freed after the
    // call. False when the file cannot be read or is no FB2 book (its document element is not
    // FictionBook); the metadata text is empty then.
    bool ReadBook(const std::string& path, const PieceHandler& piece);
    // Reads the book for its metadata text only.
    bool ReadMetadata(const std::string& path) { return ReadBook(path, PieceHandler()); }

    const std::string& metadata() const { return metadata_; }
    const vpxml::ParseError& loadError() const { return doc_.parseError(); }

private:
    void BuildMetadata(const vpxml::DomNode& description);

    vpxml::DomDocument doc_;
    std::string metadata_;
};

}  // namespace FB2Converter
