// Helpers of the FO module tests: package fragments written in a few lines, the carried
// stylesheet applied to them, and XPath facts read from the FO output.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fotest {

constexpr const char* kWordNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:w10=\"urn:schemas-microsoft-com:office:word\"";

// word/document.xml with the given body content (a final sectPr is added unless the content
// has its own).
std::string Document(const std::string& body);
// word/styles.xml with the given styles content.
std::string Styles(const std::string& content);
// word/numbering.xml.
std::string Numbering(const std::string& content);
// A relationships part with (id, type suffix, target) entries.
std::string Rels(const std::vector<std::vector<std::string>>& entries);
// A root element of a part (w:hdr, w:ftr, w:footnotes, ...) with the word namespaces.
std::string WordPart(const std::string& root, const std::string& content);

using Parts = std::vector<std::pair<std::string, std::string>>;
// The package document of the parts, with the property part naming the source folder.
std::string Package(const Parts& parts, const std::string& sourceDir = "/src");

// The FO text of a package, through the carried stylesheet; fails the test on an error.
std::string Transform(const std::string& package);

// XPath over an FO text, with the prefixes fo and w bound.
class FoOutput {
public:
    explicit FoOutput(const std::string& text);
    ~FoOutput();
    FoOutput(const FoOutput&) = delete;
    FoOutput& operator=(const FoOutput&) = delete;
    bool Parsed() const { return doc_ != nullptr; }
    // The string value of the expression ("" when nothing matches).
    std::string Str(const std::string& xpath) const;
    double Num(const std::string& xpath) const;
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    void* doc_ = nullptr;
};

// Writes files below a folder (creating sub-folders).
void WriteFiles(const std::string& folder, const std::map<std::string, std::string>& files);
std::string ScratchFolder(const std::string& name);
std::string ReadFile(const std::string& path);

}  // namespace fotest
