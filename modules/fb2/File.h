// A part of the unpacked DOCX folder: an XML document read from the template folder and
// written to the destination folder at the same relative path.
#pragma once

#include "platform/xml/DomDocument.h"

#include <string>

namespace FB2Converter {

// The part paths, relative to a folder root.
namespace PartPath {
inline constexpr const char* ContentTypes = "/[Content_Types].xml";
inline constexpr const char* DocxRels = "/_rels/.rels";
inline constexpr const char* App = "/docProps/app.xml";
inline constexpr const char* Core = "/docProps/core.xml";
inline constexpr const char* Document = "/word/document.xml";
inline constexpr const char* Theme = "/word/theme/theme1.xml";
inline constexpr const char* Endnotes = "/word/endnotes.xml";
inline constexpr const char* Styles = "/word/styles.xml";
inline constexpr const char* Footnotes = "/word/footnotes.xml";
inline constexpr const char* FontTable = "/word/fontTable.xml";
inline constexpr const char* DocumentRels = "/word/_rels/document.xml.rels";
inline constexpr const char* Settings = "/word/settings.xml";
inline constexpr const char* WebSettings = "/word/webSettings.xml";
inline constexpr const char* Footer = "/word/footer1.xml";
inline constexpr const char* MediaFolder = "/word/media/";
}  // namespace PartPath

class File {
public:
    File(std::string templateFolder, std::string partPath);
    virtual ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Loads template folder + part path; true exactly when the load succeeds.
    virtual bool Read();
    // Saves to destination folder + part path; a failed save raises ComError.
    virtual bool Write(const std::string& destinationFolder);

    vpxml::DomDocument& document() { return doc_; }
    const std::string& templateFolder() const { return templateFolder_; }
    const std::string& partPath() const { return partPath_; }

protected:
    bool Save(const std::string& destinationFolder);

    vpxml::DomDocument doc_;
    std::string templateFolder_;
    std::string partPath_;
};

// A part written back as it was read.
#define FB2_PLAIN_PART(Name, Path)                                                          \
    class Name : public File {                                                              \
    public:                                                                                 \
        explicit Name(const std::string& templateFolder) : File(templateFolder, Path) {} \
    };

FB2_PLAIN_PART(DocxRels, PartPath::DocxRels)
FB2_PLAIN_PART(App, PartPath::App)
FB2_PLAIN_PART(Core, PartPath::Core)
FB2_PLAIN_PART(Theme, PartPath::Theme)
FB2_PLAIN_PART(Settings, PartPath::Settings)
FB2_PLAIN_PART(WebSettings, PartPath::WebSettings)
FB2_PLAIN_PART(FontTable, PartPath::FontTable)

#undef FB2_PLAIN_PART

}  // namespace FB2Converter
