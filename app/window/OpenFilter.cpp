/*
 * Builds the list of document families for the open dialog and turns such a list into the dialog's
 * filter text. Entries asks the translation function for each word, passing the English one along,
 * and joins it to the fixed format names; DialogFilter only formats what it is given.
 */
#include "app/window/OpenFilter.h"

namespace OpenFilter {

std::vector<Entry> Entries(const Translate& text)
{
    const std::string file = text("cFile", "File");
    const std::string document = text("cDocument", "Document");
    const std::string presentation = text("cPresentation", "Presentation");
    std::vector<Entry> families = {
        {"PDF " + file, {"*.pdf"}},
        {"DjVu " + file, {"*.djvu", "*.djv"}},
        {"ePUB " + file, {"*.epub"}},
        {"MS Word 97-2003 " + document, {"*.doc"}},
        {"MS Word 2007 " + document, {"*.docx"}},
        {"OpenOffice " + document, {"*.odt", "*.odp"}},
        {"RTF " + document, {"*.rtf"}},
        {text("sWebPage", "Web Page"), {"*.htm", "*.html", "*.mht"}},
        {"TXT " + file, {"*.txt"}},
        {"MS PowerPoint " + presentation, {"*.ppt", "*.pps"}},
        {"MS PowerPoint 2007 " + presentation, {"*.pptx", "*.ppsx"}},
        {"MS XPS " + document, {"*.xps", "*.oxps"}},
        {text("sFileTiff", "Multipage TIFF File"), {"*.tif", "*.tiff"}},
        {"Mobipocket e-book " + file, {"*.prc", "*.mobi", "*.azw"}},
        {"FictionBook e-book " + file, {"*.fb2"}},
    };
    // The patterns are gathered before the catch-all entry is added; otherwise its "*" would make
    // this entry match every file.
    Entry all{text("sAllSupported", "All supported"), {}};
    for (const Entry& family : families) all.patterns.insert(all.patterns.end(), family.patterns.begin(), family.patterns.end());
    families.insert(families.begin(), all);
    families.push_back({text("sAllFiles", "All files"), {"*"}});
    return families;
}

// Separators go only between entries and between patterns: "PDF File" with *.pdf and "All files"
// with * give "PDF File (*.pdf);;All files (*)". An empty list gives an empty text.
std::string DialogFilter(const std::vector<Entry>& entries)
{
    std::string filter;
    for (const Entry& entry : entries) {
        if (!filter.empty()) filter += ";;";
        filter += entry.description + " (";
        for (size_t i = 0; i < entry.patterns.size(); ++i) filter += (i ? " " : "") + entry.patterns[i];
        filter += ")";
    }
    return filter;
}

}  // namespace OpenFilter
