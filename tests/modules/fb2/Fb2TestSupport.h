// Helpers of the FB2 module tests: scratch folders, small books written in the test, runs
// of the import and XPath facts on the produced parts.
#pragma once

#include "modules/fb2/FB2Import.h"
#include "platform/xml/DomDocument.h"

#include <filesystem>
#include <string>

namespace fb2test {

namespace fs = std::filesystem;

// A fresh, empty folder below the test's scratch folder.
fs::path ScratchDir(const std::string& name);
void WriteFile(const fs::path& path, const std::string& bytes);
std::string ReadFile(const fs::path& path);

// A FictionBook document around the given description and body content, plus binaries.
std::string Book(const std::string& description, const std::string& bodies, const std::string& binaries = {});
// A description with title-info holding the given inner XML.
std::string TitleInfo(const std::string& inner);

// Picture files of a given pixel size, Base64-encoded for a binary element.
std::string JpegBase64(int width, int height);
std::string GifBase64(int width, int height);
std::string Base64(const std::string& bytes);

// Imports the book text into a new folder; returns the result and the folder.
struct Converted {
    FB2Converter::ImportResult result;
    fs::path folder;
    // word/document.xml, loaded, with the prefixes w, r, wp, a, pic ready for selections.
    vpxml::DomDocument document() const;
    vpxml::DomDocument part(const std::string& relative) const;
};
Converted Convert(const std::string& name, const std::string& book, bool generateContent = false);

const char* const kGenerateContentOn = "<Options><FB2Options><GenerateContent val=\"1\"/></FB2Options></Options>";

// Text of all w:t below a node, joined.
std::string RunText(const vpxml::DomNode& node);
// Style ids of the body paragraphs, in order ("" for a paragraph without one).
std::vector<std::string> ParagraphStyles(const vpxml::DomDocument& document);

}  // namespace fb2test
