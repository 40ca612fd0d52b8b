// The main document part (word/document.xml) and owner of the other word/ parts. FB2 blocks
// are converted into a generated body apart from the skeleton's document; Write moves them
// in front of the skeleton's section properties, building pictures, tables and the table of
// contents on the way.
#pragma once

#include "modules/fb2/BodySpool.h"
#include "modules/fb2/DocumentRels.h"
#include "modules/fb2/File.h"
#include "modules/fb2/NotesPart.h"
#include "modules/fb2/Styles.h"
#include "modules/fb2/XmlUtils.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace FB2Converter {

class Document : public File {
public:
    Document(const std::string& templateFolder, bool keepContentsBlock, bool generateContent);

    // Loads document.xml, then the word/ parts; stops at the first that fails.
    bool Read() override;
    bool Write(const std::string& destinationFolder) override;

    // Block entry points of the FB2 walk.
    bool ConvertBody(const vpxml::DomNode& element);
    bool ConvertAnnotationBlock(const vpxml::DomNode& annotation);
    bool StoreBinary(const vpxml::DomNode& binary, const std::string& id);
    void AddContentPlaceholder();

    // The paragraph style of a context element name; "" for a context without one.
    static std::string StyleIdForElement(std::string_view name);
    // Picture extent in EMU for a pixel size, shrunk in proportion to fit an A4 page.
    static std::pair<int64_t, int64_t> FitImageToPage(double width, double height);
    // The cover's extent: as large as the page holds, in the picture's own proportions.
    static std::pair<int64_t, int64_t> FitCoverToPage(double width, double height);

    bool firstBody = true;
    bool firstTitleOfBlock = true;

    NotesPart& footnotes() { return footnotes_; }
    NotesPart& endnotes() { return endnotes_; }
    DocumentRels& documentRels() { return documentRels_; }
    // Names of the pictures the last Write copied to the destination's media folder.
    const std::vector<std::string>& writtenMedia() const { return writtenMedia_; }
    std::string mediaFolder() const { return templateFolder_ + PartPath::MediaFolder; }

private:
    // Block conversion.
    void ConvertNode(const vpxml::DomNode& node, const std::string& context, vpxml::DomNode container, int depth);
    void ConvertChildren(const vpxml::DomNode& element, const std::string& context, vpxml::DomNode container, int depth);
    void ConvertInlineRun(const std::vector<vpxml::DomNode>& run, const std::string& context, vpxml::DomNode container);
    void ConvertFlattened(const vpxml::DomNode& node, const std::string& context, vpxml::DomNode container);
    void ConvertParagraph(const std::string& context, const vpxml::DomNode& element, vpxml::DomNode container,
                          bool mayBeListed = true);
    void AddTextParagraph(const std::string& text, const std::string& context, vpxml::DomNode container);
    void AddEmptyLine(vpxml::DomNode container);
    void AddPageBreakParagraph(vpxml::DomNode container);
    void ConvertSectionWithId(const vpxml::DomNode& section, const std::string& id, vpxml::DomNode container,
                              int depth);
    void ConvertPoem(const vpxml::DomNode& poem, vpxml::DomNode container, int depth);
    void ConvertStanza(const vpxml::DomNode& stanza, vpxml::DomNode container);
    void ConvertTable(const vpxml::DomNode& table, vpxml::DomNode container, int depth);
    void FinishBlock(const vpxml::DomNode& block, vpxml::DomNode target, const std::string& destinationFolder);
    // Finishes the blocks converted so far into the spool, keeping back those that wait for
    // the pictures or the table of contents.
    void SpoolConverted();
    // The finished blocks, serialised and freed.
    std::string TakeFinished();
    void ReleaseDetached(vpxml::DomNode node);
    vpxml::DomNode Bookmark(const char* name, const std::string& id, const std::string& bookmarkName = {});

    // Inline runs and links.
    // What the inline elements around a piece of text give its run.
    struct RunFormat {
        bool bold = false;
        bool emphasis = false;
        bool strike = false;
        std::string vertAlign;  // "superscript", "subscript" or none
        std::string style;      // the character style of the innermost styled element
        bool link = false;       // inside a link: shown as one
        bool insideLink = false; // inside a w:hyperlink already: no second one
        int depth = 0;           // inline elements around the piece
    };
    // The runs, links and picture placeholders one child of a paragraph becomes, in order.
    std::vector<vpxml::DomNode> ConvertInline(const vpxml::DomNode& node);
    void AppendInline(const vpxml::DomNode& node, RunFormat format, std::vector<vpxml::DomNode>& out);
    vpxml::DomNode FormattedRun(const std::string& text, const RunFormat& format);
    vpxml::DomNode MakeTextElement(const std::string& text);

    // Pictures.
    // The drawing of a stored picture, copied into the destination's media folder; a null
    // node when the picture is missing or unreadable. A failed copy raises ComError.
    vpxml::DomNode BuildDrawing(const vpxml::DomNode& placeholder, bool asBlock, const std::string& destinationFolder);
    bool CopyMedia(const std::string& name, const std::string& destinationFolder);

    // Table of contents.
    std::string AddTocEntry(const std::string& level, const vpxml::DomNode& element);
    void ExpandContentPlaceholder(vpxml::DomNode target, bool breakBefore);
    vpxml::DomNode FieldCharRun(const char* type);
    vpxml::DomNode InstructionRun(const std::string& text);
    vpxml::DomNode TabRun();
    vpxml::DomNode PageBreakRun();

    vpxml::DomNode El(std::string_view name) { return NewElement(doc_, name); }

    vpxml::DomNode generatedBody_;
    vpxml::DomNode finished_;  // holder of blocks between their final pass and the spool
    BodySpool spool_;
    // Blocks finished only when the document is written, each with the spool size before it.
    std::vector<std::pair<uint64_t, vpxml::DomNode>> deferred_;
    vpxml::DomNode contents_;
    int bookmarkCounter_ = 0;
    bool keepContentsBlock_;
    Footnotes footnotes_;
    Endnotes endnotes_;
    DocumentRels documentRels_;
    Theme theme_;
    Settings settings_;
    WebSettings webSettings_;
    Styles styles_;
    FontTable fontTable_;
    bool nothingWritten_ = true;
    bool afterTitle_ = false;
    // The converted content so far ends a page (none yet, the cover, the table of contents).
    bool pageEnded_ = true;
    bool titleBookmarkPending_ = true;
    bool generateContent_;
    int drawingCounter_ = 0;
    int tableNesting_ = 0;  // tables being converted, one inside the other
    std::vector<std::string> writtenMedia_;
};

}  // namespace FB2Converter
