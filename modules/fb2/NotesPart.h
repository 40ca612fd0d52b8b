// The footnotes and endnotes parts: the skeleton's two special notes plus the entries placed
// in the holder, which the writer moves behind them.
#pragma once

#include "modules/fb2/File.h"

namespace FB2Converter {

class NotesPart : public File {
public:
    NotesPart(const std::string& templateFolder, const char* partPath, std::string rootName, std::string entryName);
    bool Write(const std::string& destinationFolder) override;

    // Entries ("w:footnote" or "w:endnote") appended here are written after the skeleton's.
    vpxml::DomNode holder() const { return holder_; }
    const std::string& entryName() const { return entryName_; }

private:
    std::string rootName_;
    std::string entryName_;
    vpxml::DomNode holder_;
};

class Footnotes : public NotesPart {
public:
    explicit Footnotes(const std::string& templateFolder)
        : NotesPart(templateFolder, PartPath::Footnotes, "w:footnotes", "w:footnote") {}
};

class Endnotes : public NotesPart {
public:
    explicit Endnotes(const std::string& templateFolder)
        : NotesPart(templateFolder, PartPath::Endnotes, "w:endnotes", "w:endnote") {}
};

}  // namespace FB2Converter
