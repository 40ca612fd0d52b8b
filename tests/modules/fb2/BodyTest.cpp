// Conversion of FB2 blocks, runs, links, pictures and the table of contents, checked by
// XPath facts on the written document.xml.
#include "Fb2TestSupport.h"

#include <gtest/gtest.h>

using namespace fb2test;
using Styles = std::vector<std::string>;

namespace {
const std::string kNoDescription;

// Title and content go in as raw markup, so calls can be nested to build subsections, and special
// characters must already be escaped. An empty title or id leaves out its element or attribute
// instead of writing an empty one.
std::string Section(const std::string& title, const std::string& content, const std::string& id = {})
{
    return "<section" + (id.empty() ? "" : " id=\"" + id + "\"") + ">" +
           (title.empty() ? "" : "<title><p>" + title + "</p></title>") + content + "</section>";
}

// Looks only at runs directly in the paragraph and wants exactly one break. A paragraph with two
// breaks is not taken for a page break, so it would show up in the shape strings below.
bool IsPageBreak(const vpxml::DomNode& p) { return p.selectNodes("w:r/w:br[@w:type='page']").length() == 1; }
}  // namespace

// The first title opens the document, so a break before it would leave an empty page. The list of
// three styles shows that no extra paragraph was written ahead of it.
TEST(Body, SectionTitleAndParagraphsWithoutPageBreakAtTheStart)
{
    Converted c = Convert("section", Book(kNoDescription, "<body>" + Section("T", "<p>one</p><p>two</p>") + "</body>"));
    ASSERT_EQ(c.result.result, S_OK) << c.result.error;
    vpxml::DomDocument doc = c.document();
    EXPECT_EQ(ParagraphStyles(doc), (Styles{"Heading1", "ParagraphStyle", "ParagraphStyle"}));
    vpxml::DomNode body = doc.selectSingleNode("/w:document/w:body");
    // WordprocessingML wants the section properties of the body as its last child, after the
    // blocks; the second check makes sure they are written once.
    EXPECT_EQ(body.lastChild().nodeName(), "w:sectPr");
    EXPECT_EQ(body.selectNodes("w:sectPr").length(), 1);
    EXPECT_EQ(doc.selectNodes("//w:bookmarkStart").length(), 0) << "no bookmarks without a table of contents";
}

// In the first body B gets a break and A does not, since A starts the document. The title B2
// directly under B stays on B's page. The notes body gets no breaks, not even where it begins.
TEST(Body, PageBreaksBeforeTitlesOfTheFirstBodyOnly)
{
    const std::string first = "<body>" + Section("A", "<p>a</p>") + Section("B", "<title><p>B2</p></title><p>b</p>") + "</body>";
    const std::string second = "<body name=\"notes\">" + Section("N1", "<p>n</p>") + Section("N2", "<p>m</p>") + "</body>";
    Converted c = Convert("breaks", Book(kNoDescription, first + second));
    ASSERT_EQ(c.result.result, S_OK);
    vpxml::DomNodeList paragraphs = c.document().selectNodes("/w:document/w:body/w:p");
    // Folds the document into one string, with a bar for a page break and the text for other
    // paragraphs, so one comparison covers the number, place and order of the breaks.
    std::string shape;
    for (const vpxml::DomNode& p : paragraphs)
        shape += IsPageBreak(p) ? "|" : RunText(p) + ",";
    EXPECT_EQ(shape, "A,a,|B,B2,b,N1,n,N2,m,") << "a title right after a title gets no break";
}

// A page that has just begun, after the cover's own section or after the contents, gets no
// page break: a second one would leave a page blank.
TEST(Body, NoPageIsLeftBlankAfterTheCoverOrTheContents)
{
    const std::string cover = "<coverpage><image l:href=\"#cover.jpg\"/></coverpage>";
    const std::string annotation = "<annotation><p>an</p></annotation>";
    const std::string binaries = "<binary id=\"cover.jpg\" content-type=\"image/jpeg\">" + JpegBase64(20, 30) + "</binary>";
    const std::string body = "<body>" + Section("T1", "<p>a</p>") + Section("T2", "<p>b</p>") + "</body>";
    // The shape lists the body's blocks in order, each followed by a space. In the case with cover
    // and contents, one bar follows the contents and none stands between the cover and the
    // contents, as the cover's section has already turned the page.
    struct Case {
        const char* name;
        std::string titleInfo;
        bool contents;
        const char* shape;
    } cases[] = {
        {"cover", cover, false, "[pic] T1 a | T2 b "},
        {"cover, annotation", cover + annotation, false, "[pic] Annotation an | T1 a | T2 b "},
        {"cover, contents", cover, true, "[pic] <w:sdt> | T1 a | T2 b "},
        {"contents alone", "", true, "<w:sdt> | T1 a | T2 b "},
        {"annotation, contents", annotation, true, "Annotation an | <w:sdt> | T1 a | T2 b "},
    };
    for (const Case& k : cases) {
        // The picture data is part of the book in each case, also where no cover refers to it. The
        // last argument asks for the table of contents.
        Converted c = Convert("blank-pages", Book(TitleInfo(k.titleInfo), body, binaries), k.contents);
        ASSERT_EQ(c.result.result, S_OK) << k.name << ": " << c.result.error;
        std::string shape;
        // The closing section properties are left out, as they are not a block of text. A break is
        // tested before a picture, and a picture before plain text, so each paragraph gets one
        // mark.
        for (const vpxml::DomNode& block : c.document().selectNodes("/w:document/w:body/*[not(self::w:sectPr)]")) {
            if (block.nodeName() != "w:p")
                shape += "<" + block.nodeName() + ">";
            else
                shape += IsPageBreak(block) ? "|" : block.selectNodes(".//w:drawing").length() ? "[pic]" : RunText(block);
            shape += " ";
        }
        EXPECT_EQ(shape, k.shape) << k.name;
    }
}

// Each change of formatting starts a new run. The blanks between two inline elements form runs of
// their own, numbers 7 and 9 here; losing them would join the words on both sides.
TEST(Body, InlineRunsKeepSpacesAndFormatting)
{
    const std::string p = "<p>Hello <strong>big</strong> world <emphasis>soft <strong>loud</strong></emphasis>"
                          "<sup>1</sup><sub>2</sub> <strikethrough>gone?</strikethrough> <code>x()</code></p>";
    Converted c = Convert("inline", Book(kNoDescription, "<body>" + Section("", p) + "</body>"));
    ASSERT_EQ(c.result.result, S_OK);
    vpxml::DomDocument doc = c.document();
    vpxml::DomNodeList runs = doc.selectNodes("//w:body/w:p/w:r");
    std::vector<std::string> texts;
    for (const vpxml::DomNode& r : runs)
        texts.push_back(RunText(r));
    EXPECT_EQ(texts, (Styles{"Hello ", "big", " world ", "soft ", "loud", "1", "2", " ", "gone?", " ", "x()"}));
    // Positions in the run list checked above: 1 is the bold word, 3 the emphasis, 5 and 6 the
    // raised and lowered digits, 8 the struck text. Emphasis is written as a character style, the
    // others as direct properties.
    EXPECT_EQ(runs.item(1).selectNodes("w:rPr/w:b").length(), 1);
    EXPECT_EQ(runs.item(3).selectSingleNode("w:rPr/w:rStyle/@w:val").text(), "EmphasisStyle");
    EXPECT_EQ(runs.item(5).selectSingleNode("w:rPr/w:vertAlign/@w:val").text(), "superscript");
    EXPECT_EQ(runs.item(6).selectSingleNode("w:rPr/w:vertAlign/@w:val").text(), "subscript");
    EXPECT_EQ(runs.item(8).selectNodes("w:rPr/w:strike").length(), 1) << "struck text is kept, struck";
    // Without xml:space="preserve" Word drops blanks at the ends of a text, so "Hello " would lose
    // its space.
    EXPECT_EQ(doc.selectNodes("//w:t[not(@xml:space='preserve')]").length(), 0);
}

namespace {
// A run as text[style+b+i+s+sup/sub @anchor of the link it is in].
std::string DescribeRun(const vpxml::DomNode& r)
{
    std::string text = RunText(r) + "[" + r.selectSingleNode("w:rPr/w:rStyle/@w:val").text();
    if (r.selectNodes("w:rPr/w:b").length()) text += "+b";
    if (r.selectNodes("w:rPr/w:i").length()) text += "+i";
    if (r.selectNodes("w:rPr/w:strike").length()) text += "+s";
    const std::string align = r.selectSingleNode("w:rPr/w:vertAlign/@w:val").text();
    if (!align.empty()) text += align == "superscript" ? "+sup" : "+sub";
    // Looks at the direct parent only, so a run has to sit immediately in its link for the anchor
    // to be printed.
    if (r.parentNode().nodeName() == "w:hyperlink") text += " @" + r.parentNode().getAttribute("w:anchor");
    return text + "]";
}
}  // namespace

// Inline markup inside inline markup keeps every level's formatting, and a link keeps its link
// whatever it sits in.
TEST(Body, NestedInlineMarkupKeepsEveryLevel)
{
    const struct {
        std::string markup;
        Styles runs;
    } cases[] = {
        {"<emphasis>E<strong>QQQ</strong></emphasis>", {"E[EmphasisStyle]", "QQQ[EmphasisStyle+b]"}},
        {"<emphasis>see<a l:href=\"#n1\" type=\"note\">1</a></emphasis>", {"see[EmphasisStyle]", "1[Hyperlink+i @n1]"}},
        {"<a l:href=\"#n2\"><strong>bold</strong> link</a>", {"bold[Hyperlink+b @n2]", " link[Hyperlink @n2]"}},
        {"<strong><sup><emphasis>x</emphasis></sup></strong>", {"x[EmphasisStyle+b+sup]"}},
        {"<strikethrough>a<sub>2</sub></strikethrough>", {"a[+s]", "2[+s+sub]"}},
        {"<code>f(<strong>x</strong>)</code>", {"f([]", "x[+b]", ")[]"}},
        // A link inside a link is one link: the outer one.
        {"<a l:href=\"#o\">out <a l:href=\"#i\">in</a></a>", {"out [Hyperlink @o]", "in[Hyperlink @o]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        Converted converted = Convert("nested", Book(kNoDescription, "<body>" + Section("", "<p>" + c.markup + "</p>") + "</body>"));
        ASSERT_EQ(converted.result.result, S_OK);
        vpxml::DomDocument doc = converted.document();
        Styles runs;
        // The double slash before w:r also reaches runs inside hyperlinks, which a direct child
        // step from the paragraph would pass over.
        for (const vpxml::DomNode& r : doc.selectNodes("//w:body/w:p//w:r"))
            runs.push_back(DescribeRun(r));
        EXPECT_EQ(runs, c.runs);
        // WordprocessingML links are not meant to nest, so the inner link gives up its own element
        // and its text joins the outer one.
        EXPECT_EQ(doc.selectNodes("//w:hyperlink//w:hyperlink").length(), 0);
    }
}

// A target starting with '#' becomes an anchor without that sign; another target goes into the
// relationships part and the link holds its id. The href is found under either namespace prefix, l
// or xlink. An element without href makes no link, hence three links from four elements.
TEST(Body, LinksBecomeAnchorsOrExternalRelationships)
{
    const std::string p = "<p><a l:href=\"#note3\" type=\"note\">[3]</a><a l:href=\"http://e.org/a#b\">web</a>"
                          "<a>bare</a><a xlink:href=\"#z\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">z</a></p>";
    Converted c = Convert("links", Book(kNoDescription, "<body>" + Section("", p) + "</body>"));
    ASSERT_EQ(c.result.result, S_OK);
    vpxml::DomDocument doc = c.document();
    vpxml::DomNodeList links = doc.selectNodes("//w:hyperlink");
    ASSERT_EQ(links.length(), 3);
    EXPECT_EQ(links.item(0).getAttribute("w:anchor"), "note3");
    EXPECT_EQ(links.item(0).getAttribute("w:history"), "1");
    EXPECT_EQ(links.item(0).selectSingleNode("w:r/w:rPr/w:rStyle/@w:val").text(), "Hyperlink");
    // The external target contains a '#' too, but not at its start, so it stays an external link
    // and is stored whole, fragment included.
    EXPECT_EQ(links.item(1).getAttribute("r:id"), "rId10");
    EXPECT_EQ(links.item(2).getAttribute("w:anchor"), "z");
    EXPECT_EQ(RunText(doc.documentElement()), "[3]webbarez") << "a link without href keeps its text";
    vpxml::DomDocument rels = c.part("word/_rels/document.xml.rels");
    EXPECT_EQ(rels.selectSingleNode("//rel:Relationship[@Id='rId10']/@Target").text(), "http://e.org/a#b");
    // The nine include the one external link. The two local anchors and the element without href
    // must add none.
    EXPECT_EQ(rels.selectNodes("//rel:Relationship").length(), 9) << "no relationship with an empty target";
}

// Authors and dates share the epigraph's style, and a poem's title is a Heading1. The paragraphs
// of a cite are ordinary ones, but a poem inside it keeps its verse style.
TEST(Body, PoemsStanzasCitesAndEpigraphs)
{
    const std::string content =
        "<epigraph><p>e</p><text-author>ea</text-author></epigraph>"
        "<poem><title><p>pt</p></title><stanza><v>v1</v><v>v2</v><v>v3</v></stanza><stanza><v>v4</v></stanza>"
        "<text-author>pa</text-author><date>1900</date></poem>"
        "<cite><p>c1</p><p>c2</p><poem><stanza><v>cv</v></stanza></poem></cite>";
    Converted c = Convert("poem", Book(kNoDescription, "<body>" + Section("", content) + "</body>"));
    ASSERT_EQ(c.result.result, S_OK);
    vpxml::DomDocument doc = c.document();
    // The entries without a style are the empty lines that close each stanza: one after v3, one
    // after v4 and one after cv, even where nothing follows in the cite.
    EXPECT_EQ(ParagraphStyles(doc),
              (Styles{"EpigraphStyle", "EpigraphStyle", "Heading1", "PoemLineStyle", "PoemLineStyle", "PoemLineStyle", "",
                      "PoemLineStyle", "", "EpigraphStyle", "EpigraphStyle", "ParagraphStyle", "ParagraphStyle",
                      "PoemLineStyle", ""}));
    EXPECT_EQ(RunText(doc.documentElement()), "eeaptv1v2v3v4pa1900c1c2cv");
    // Index 6 is the first empty line: two epigraph paragraphs, the poem's title and three verses
    // come before it. It has no style and no space after it, so a stanza gap is one plain line
    // high.
    vpxml::DomNode emptyLine = doc.selectNodes("/w:document/w:body/w:p").item(6);
    EXPECT_EQ(emptyLine.xml(), "<w:p><w:pPr><w:spacing w:after=\"0\"/></w:pPr></w:p>");
}

// The cells cover the forms a cell can take here: bare text, a paragraph of its own, and nothing.
// Header cells become ordinary cells, so four are counted over two rows.
TEST(Body, TablesGetGridStyleAndEveryCellAParagraph)
{
    const std::string table = "<table><tr><th>h1</th><th>h2</th></tr><tr><td><p>p</p></td><td/></tr></table>";
    Converted c = Convert("table", Book(kNoDescription, "<body>" + Section("", table) + "</body>"));
    ASSERT_EQ(c.result.result, S_OK);
    vpxml::DomDocument doc = c.document();
    vpxml::DomNode tbl = doc.selectSingleNode("//w:tbl");
    ASSERT_TRUE(tbl);
    // Compared as text, so the order of the children counts as well; the schema prescribes it.
    EXPECT_EQ(tbl.selectSingleNode("w:tblPr").xml(),
              "<w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/>"
              "<w:tblLook w:val=\"04A0\"/></w:tblPr>");
    EXPECT_EQ(tbl.selectNodes("w:tblGrid").length(), 1);
    EXPECT_EQ(tbl.selectNodes("w:tr").length(), 2);
    EXPECT_EQ(tbl.selectNodes("w:tr/w:tc").length(), 4);
    EXPECT_EQ(tbl.selectNodes("w:tr/w:tc/w:tcPr/w:tcW[@w:w='0'][@w:type='auto']").length(), 4);
    // WordprocessingML requires a paragraph in a cell, and Word may refuse a document where one is
    // lacking.
    EXPECT_EQ(tbl.selectNodes("w:tr/w:tc[not(w:p)]").length(), 0) << "an empty cell still ends with a paragraph";
    // The first cell holds bare text without a paragraph in the source, which has to be wrapped in
    // one with the ordinary style.
    EXPECT_EQ(tbl.selectSingleNode("w:tr[1]/w:tc[1]/w:p/w:pPr/w:pStyle/@w:val").text(), "ParagraphStyle");
    EXPECT_EQ(RunText(tbl), "h1h2p");
}

// Strong text directly in a subtitle becomes a paragraph of its own and cuts the subtitle in two,
// so one source element gives three paragraphs. Other inline elements do not split it, as the test
// on cells and subtitles shows.
TEST(Body, SubtitleWithStrongTextSplitsIntoParagraphs)
{
    Converted c = Convert("subtitle", Book(kNoDescription, "<body>" + Section("", "<subtitle>A<strong>B</strong>C</subtitle>") + "</body>"));
    ASSERT_EQ(c.result.result, S_OK);
    EXPECT_EQ(ParagraphStyles(c.document()), (Styles{"Heading2", "StrongStyle", "Heading2"}));
}

// Runs the whole path at once: cover, annotation, contents, nested and untitled sections, pictures
// and bookmarks. The parts depend on each other through the shared numbering, so adding a title or
// picture to the book shifts the numbers expected further down.
TEST(Body, TableOfContentsWithCoverAnnotationAndSections)
{
    const std::string description =
        TitleInfo("<coverpage><image l:href=\"#cover.jpg\"/></coverpage><annotation><p>an1</p><poem><stanza><v>x</v>"
                  "</stanza></poem><p>an2</p></annotation>");
    // Sub lies inside T1 and so is one level deeper. The last section has an id but no title and
    // no text, just a picture, which tests where its bookmark goes.
    const std::string body = "<body>" + Section("T1", "<p>a</p>" + Section("Sub", "<p>s</p>")) + Section("T2", "<p>b</p>", "n-2") +
                             Section("", "<image l:href=\"#pic.gif\"/>", "only-image") + "</body>";
    const std::string binaries = "<binary id=\"cover.jpg\" content-type=\"image/jpeg\">" + JpegBase64(20, 30) +
                                 "</binary><binary id=\"pic.gif\">" + GifBase64(640, 480) + "</binary>";
    Converted c = Convert("toc", Book(description, body, binaries), true);
    ASSERT_EQ(c.result.result, S_OK) << c.result.error;
    vpxml::DomDocument doc = c.document();
    vpxml::DomNode bodyNode = doc.selectSingleNode("/w:document/w:body");
    std::string shape;
    for (const vpxml::DomNode& block : bodyNode.childNodes()) {
        if (block.nodeName() == "w:p")
            shape += IsPageBreak(block) ? "|" : block.selectNodes(".//w:drawing").length() ? "[pic]" : RunText(block);
        else
            shape += "<" + block.nodeName() + ">";
        shape += " ";
    }
    // The annotation follows the cover's page, and the contents end with a page break of their
    // own: the first title needs none.
    EXPECT_EQ(shape, "[pic] Annotation an1 an2 | <w:sdt> | T1 a | Sub s | T2 b <w:bookmarkStart> <w:bookmarkEnd> [pic] <w:sectPr> ");

    // The cover ends its own zero-margin section and fills the page height in its own proportions.
    vpxml::DomNode cover = bodyNode.firstChild();
    EXPECT_EQ(cover.selectSingleNode("w:pPr/w:jc/@w:val").text(), "center");
    EXPECT_EQ(cover.selectSingleNode("w:pPr/w:sectPr/w:pgMar/@w:left").text(), "0");
    EXPECT_EQ(cover.selectSingleNode(".//wp:extent/@cy").text(), "10692000");
    // The height is fixed and the width follows the picture's 20 to 30 pixels: 10692000 x 20 / 30
    // = 7128000. One unit of difference is allowed for rounding.
    EXPECT_NEAR(std::stoll(cover.selectSingleNode(".//wp:extent/@cx").text()), 10692000LL * 20 / 30, 1);
    // Index 0 is the cover. This picture keeps its own size at 9525 units per pixel: 640 gives
    // 6096000 and 480 gives 4572000.
    vpxml::DomNode picture = bodyNode.selectNodes("w:p[.//w:drawing]").item(1);
    EXPECT_EQ(picture.selectSingleNode(".//wp:extent/@cx").text(), "6096000");
    EXPECT_EQ(picture.selectSingleNode(".//wp:extent/@cy").text(), "4572000");
    EXPECT_EQ(picture.selectSingleNode(".//a:blip/@r:embed").text(), "rId11");
    EXPECT_EQ(picture.selectSingleNode(".//pic:spPr/a:prstGeom/@prst").text(), "rect");
    // Each drawing needs its own docPr id within the document, so the cover and the later picture
    // may not share one.
    EXPECT_EQ(doc.selectNodes("//wp:docPr[@id='1'] | //wp:docPr[@id='2']").length(), 2) << "distinct picture ids";

    // Entries: Annotation, T1, Sub (nested: TOC2), T2; field begin and end around them.
    vpxml::DomNode content = doc.selectSingleNode("//w:sdt/w:sdtContent");
    EXPECT_EQ(doc.selectSingleNode("//w:sdt/w:sdtPr/w:id/@w:val").text(), "15801580");
    EXPECT_EQ(doc.selectSingleNode("//w:sdtPr/w:docPartObj/w:docPartGallery/@w:val").text(), "Table of Contents");
    // Requiring a link leaves out the "Contents" heading and the closing paragraph. The untitled
    // section has no entry, which leaves four.
    vpxml::DomNodeList entries = content.selectNodes("w:p[w:hyperlink]");
    ASSERT_EQ(entries.length(), 4);
    std::string listed;
    for (const vpxml::DomNode& e : entries)
        listed += e.selectSingleNode("w:pPr/w:pStyle/@w:val").text() + ":" + e.selectSingleNode("w:hyperlink/@w:anchor").text() +
                  ":" + RunText(e) + " ";
    // The annotation's heading takes number 0, so the book's titles start at heading1. The numbers
    // run through the levels in document order, and just the style tells that Sub is nested.
    EXPECT_EQ(listed, "TOC1:heading0:Annotation TOC1:heading1:T1 TOC2:heading2:Sub TOC1:heading3:T2 ");
    EXPECT_EQ(RunText(content.firstChild()), "Contents");
    // The field that makes up the contents begins in the second paragraph and ends in the last
    // one. If its end were lost, the text after the contents would fall into the field.
    EXPECT_EQ(content.selectNodes("w:p[last()]/w:r/w:fldChar[@w:fldCharType='end']").length(), 1);
    EXPECT_NE(content.selectSingleNode("w:p[2]/w:r/w:instrText").text().find("TOC \\o \"1-3\""), std::string::npos);
    // Each entry holds a field of its own inside its link. Its last two runs are the separator and
    // the end with nothing between them, so no result is stored until Word updates the fields.
    for (const vpxml::DomNode& e : entries) {
        vpxml::DomNodeList runs = e.selectNodes("w:hyperlink/w:r");
        int n = runs.length();
        EXPECT_EQ(runs.item(n - 2).selectSingleNode("w:fldChar/@w:fldCharType").text(), "separate");
        EXPECT_EQ(runs.item(n - 1).selectSingleNode("w:fldChar/@w:fldCharType").text(), "end");
    }
    // Bookmarks: the titles' and the sections' share one counter.
    EXPECT_EQ(doc.selectSingleNode("//w:bookmarkStart[@w:name='heading3']/@w:id").text(), "3");
    EXPECT_EQ(doc.selectSingleNode("//w:bookmarkStart[@w:name='n-2']/@w:id").text(), "4");
    EXPECT_EQ(doc.selectSingleNode("//w:bookmarkStart[@w:name='only-image']/@w:id").text(), "5");
    // The bookmark goes into the section's first paragraph, here the page break before T2, and is
    // closed at once: it marks a point to jump to, not a range.
    vpxml::DomNode sectionStart = doc.selectSingleNode("//w:bookmarkStart[@w:name='n-2']");
    EXPECT_EQ(sectionStart.parentNode().nodeName(), "w:p");
    EXPECT_TRUE(IsPageBreak(sectionStart.parentNode())) << "at the end of the section's first paragraph";
    EXPECT_EQ(sectionStart.nextSibling().nodeName(), "w:bookmarkEnd");
    EXPECT_TRUE(fs::is_regular_file(c.folder / "word/media/cover.jpg"));
    // This binary has no content type in the book, yet it is written out, and its extension is
    // registered once with the matching type.
    EXPECT_TRUE(fs::is_regular_file(c.folder / "word/media/pic.gif"));
    EXPECT_EQ(c.part("[Content_Types].xml").selectNodes("//ct:Default[@Extension='gif'][@ContentType='image/gif']").length(), 1);
}

// A picture is found by its exact id. One that cannot be built disappears without leaving markup,
// a relationship or a file, and the text around it stays as it is.
TEST(Body, PicturesByReferenceAndTheirFailures)
{
    const std::string p = "<p>x<image l:href=\"#a.gif\"/>y<image l:href=\"#nothing.gif\"/><image/></p>";
    const std::string blocks = "<image l:href=\"#a.gif\"/><image l:href=\"#broken.jpg\"/><image l:href=\"\"/>"
                               "<image l:href=\"#../../escape.gif\"/><image l:href=\"ok.gif\"/>";
    // The order and the ids are chosen with care: "a.gif" is the end of "aa.gif", and "k.gif" is
    // what remains of "ok.gif" when its first letter is cut off. Both similar ids come before
    // a.gif, so a loose search would find the wrong one first.
    const std::string binaries = "<binary id=\"k.gif\">" + GifBase64(6, 6) + "</binary>" + "<binary id=\"aa.gif\">" + GifBase64(10, 10) + "</binary><binary id=\"a.gif\">" +
                                 GifBase64(20, 20) + "</binary><binary id=\"broken.jpg\">bm90IGEgcGljdHVyZQ==</binary>"
                                 "<binary id=\"unused.gif\">" + GifBase64(5, 5) + "</binary>"
                                 "<binary id=\"../../escape.gif\">" + GifBase64(5, 5) + "</binary>";
    Converted c = Convert("pictures", Book(kNoDescription, "<body>" + Section("", p + blocks) + "</body>", binaries));
    ASSERT_EQ(c.result.result, S_OK) << c.result.error;
    vpxml::DomDocument doc = c.document();
    vpxml::DomNode first = doc.selectSingleNode("/w:document/w:body/w:p");
    std::string shape;
    for (const vpxml::DomNode& piece : first.childNodes())
        shape += piece.selectNodes(".//w:drawing").length() ? "[pic]" : RunText(piece);
    // The two images after y have no matching binary and no href. Both vanish, so the paragraph
    // ends with y.
    EXPECT_EQ(shape, "x[pic]y") << "pictures that cannot be built leave no FB2 markup";
    EXPECT_EQ(doc.selectNodes("//*[local-name()='image']").length(), 0);
    // The inline a.gif and the block a.gif give two pictures; the four blocks after them give
    // none.
    EXPECT_EQ(doc.selectNodes("/w:document/w:body/w:p[.//w:drawing]").length(), 2);
    // Two uses of one binary share a relationship and thus one copy of the file.
    for (const vpxml::DomNode& blip : doc.selectNodes("//a:blip"))
        EXPECT_EQ(blip.getAttribute("r:embed"), "rId10") << "a.gif gets its own relationship, not aa.gif's";
    // 20 pixels x 9525 = 190500, the width of a.gif. The picture of 10 pixels under aa.gif would
    // give 95250.
    EXPECT_EQ(doc.selectSingleNode("//wp:extent/@cx").text(), "190500");
    std::vector<std::string> media;
    for (const auto& entry : fs::directory_iterator(c.folder / "word/media"))
        media.push_back(entry.path().filename().string());
    EXPECT_EQ(media, (std::vector<std::string>{"a.gif"}))
        << "unused binaries are not copied; a link without '#' names a whole id, never k.gif for ok.gif";
    vpxml::DomDocument rels = c.part("word/_rels/document.xml.rels");
    EXPECT_EQ(rels.selectNodes("//rel:Relationship[contains(@Type,'/image')]").length(), 1);
    for (const vpxml::DomNode& rel : rels.selectNodes("//rel:Relationship[contains(@Type,'/image')]"))
        EXPECT_TRUE(fs::is_regular_file(c.folder / "word" / rel.getAttribute("Target"))) << "no link to a missing picture";
    EXPECT_FALSE(fs::exists(c.folder.parent_path().parent_path() / "escape.gif"));
    // The id with path steps in it gets no relationship, in line with the media folder holding
    // a.gif alone.
    EXPECT_EQ(c.part("word/_rels/document.xml.rels").selectNodes("//rel:Relationship[contains(@Target,'escape')]").length(), 0);
}

// The annotation gets a heading and keeps its two paragraphs, while the poem between them is left
// out. Text standing directly in the body, outside a section, is converted as well and gets no
// page break, since no title precedes it.
TEST(Body, AnnotationKeepsOnlyItsParagraphsAndBookWithoutDescriptionStillGetsContents)
{
    Converted c = Convert("annotation", Book(TitleInfo("<annotation><p>one</p><poem><stanza><v>v</v></stanza></poem>"
                                                       "<p>two</p></annotation>"),
                                             "<body><p>text</p></body>"));
    ASSERT_EQ(c.result.result, S_OK);
    EXPECT_EQ(ParagraphStyles(c.document()), (Styles{"Heading1", "AnnotationStyle", "AnnotationStyle", "ParagraphStyle"}));

    Converted bare = Convert("no-description", Book(kNoDescription, "<body>" + Section("T", "<p>x</p>") + "</body>"), true);
    ASSERT_EQ(bare.result.result, S_OK);
    EXPECT_EQ(bare.document().selectNodes("//w:sdt").length(), 1) << "the table of contents that was asked for";
    // With no annotation to take the first number, the book's own title is heading0.
    EXPECT_EQ(bare.document().selectNodes("//w:sdt//w:hyperlink[@w:anchor='heading0']").length(), 1);
}

// A title is written twice, once in the text and once as an entry of the contents. The text copy
// keeps its picture. The entry is itself a link, so the inner link is reduced to its text and the
// picture is left out, giving "Go here".
TEST(Body, TitlesWithPicturesAndLinksMakeCleanEntries)
{
    const std::string title = "<title><p>Go <a l:href=\"#x\">here</a><image l:href=\"#t.gif\"/></p></title>";
    Converted c = Convert("title-extras", Book(kNoDescription, "<body><section>" + title + "<p>x</p></section></body>",
                                                "<binary id=\"t.gif\">" + GifBase64(4, 4) + "</binary>"),
                          true);
    ASSERT_EQ(c.result.result, S_OK);
    vpxml::DomDocument doc = c.document();
    EXPECT_EQ(doc.selectNodes("//w:hyperlink//w:hyperlink").length(), 0);
    EXPECT_EQ(doc.selectNodes("//w:sdt//w:drawing").length(), 0);
    EXPECT_EQ(doc.selectNodes("//w:p[w:pPr/w:pStyle/@w:val='Heading1']//w:drawing").length(), 1) << "the picture stays in the title";
    // The blank after "Go" comes from the text before the inner link and has to survive the
    // flattening.
    EXPECT_EQ(RunText(doc.selectSingleNode("//w:sdt//w:p[w:hyperlink]")), "Go here");
}

// Line breaks and indentation between blocks must not turn into paragraphs, but the single blank
// between emphasis and strong is text. What decides is where the blank stands, not that it is
// blank.
TEST(Body, BlankTextBetweenBlocksMakesNoParagraphs)
{
    const std::string indented = "<body>\n  <section>\n    <p>a <emphasis>b</emphasis> <strong>c</strong></p>\n"
                                 "    <empty-line/>\n  </section>\n</body>";
    Converted c = Convert("indented", Book(kNoDescription, indented));
    ASSERT_EQ(c.result.result, S_OK);
    vpxml::DomDocument doc = c.document();
    // The entry without a style is the empty-line element; the indentation around it adds no
    // others.
    EXPECT_EQ(ParagraphStyles(doc), (Styles{"ParagraphStyle", ""}));
    EXPECT_EQ(RunText(doc.documentElement()), "a b c") << "the space between inline elements is kept";
}

// The levels go far beyond ordinary books. A converter that calls itself for each level could run
// out of stack, and one that stops at a fixed depth would lose the innermost text.
TEST(Body, DeepNestingKeepsEveryLine)
{
    // Builds the text in loops, so the depth costs the test itself no stack. The opening and
    // closing tags must match, as the result has to be well-formed.
    auto nest = [](const char* open, const char* close, int levels, const std::string& inner) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += open;
        text += inner;
        for (int i = 0; i < levels; ++i)
            text += close;
        return text;
    };
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> words;
        // Has a default so that just the annotation case, which hides its text in the description,
        // needs to give one.
        std::string description = kNoDescription;
    } cases[] = {
        {"annotation", "<p>text</p>", {"hidden", "text"}, TitleInfo(nest("<x>", "</x>", 150, "<annotation><p>hidden</p></annotation>"))},
        {"stanzas", "<poem><stanza><v>top</v>" + nest("<stanza>", "</stanza>", 100000, "<v>bottom</v>") + "</stanza></poem>",
         {"top", "bottom"}},
        {"sections",
         nest("<section>", "</section>", 1500,
              "<p>deep</p><poem><stanza><v>verse</v></stanza></poem><table><tr><td>cell</td></tr></table>"
              "<cite><p>quote</p></cite><emphasis>stressed</emphasis><empty-line/><code>x()</code>"),
         {"deep", "verse", "cell", "quote", "stressed", "x()"}},
    };
    for (const Case& c : cases) {
        Converted converted = Convert(std::string("deep-") + c.name, Book(c.description, "<body>" + c.body + "</body>"));
        ASSERT_EQ(converted.result.result, S_OK) << c.name << ": " << converted.result.error;
        const std::string text = RunText(converted.document().documentElement());
        // Checks presence only, not order or style, since each word occurs once in its book.
        for (const std::string& word : c.words)
            EXPECT_NE(text.find(word), std::string::npos) << c.name << ": " << word;
    }
}

// The same pieces go through a subtitle and a table cell. Both must gather them into one
// paragraph, although neither has a p element around them in the source.
TEST(Body, InlineMarkupInCellsAndSubtitlesKeepsItsText)
{
    const std::string pieces = "x <code>c()</code> <sub>2</sub><sup>3</sup> <strikethrough>s</strikethrough> "
                               "<a l:href=\"#n\"><sup>1</sup></a>";
    const std::string content = "<subtitle>" + pieces + "</subtitle><table><tr><td>" + pieces + "</td></tr></table>";
    Converted c = Convert("inline-blocks", Book(kNoDescription, "<body>" + Section("", content) + "</body>"));
    ASSERT_EQ(c.result.result, S_OK) << c.result.error;
    vpxml::DomDocument doc = c.document();
    // The cell's paragraph is not in this list, which covers the body's own paragraphs; it is
    // checked separately below.
    EXPECT_EQ(ParagraphStyles(doc), (Styles{"Heading2"})) << "one paragraph, not one per piece";
    vpxml::DomNode subtitle = doc.selectSingleNode("/w:document/w:body/w:p");
    vpxml::DomNodeList cell = doc.selectNodes("//w:tc/w:p");
    ASSERT_EQ(cell.length(), 1);
    EXPECT_EQ(cell.item(0).selectSingleNode("w:pPr/w:pStyle/@w:val").text(), "ParagraphStyle");
    for (const vpxml::DomNode& p : {subtitle, cell.item(0)}) {
        EXPECT_EQ(RunText(p), "x c() 23 s 1");
        // Counts the runs directly in the paragraph: the lowered 2 and the raised 3. The raised 1
        // sits in the link and is not among them.
        EXPECT_EQ(p.selectNodes("w:r/w:rPr/w:vertAlign").length(), 2);
        EXPECT_EQ(p.selectNodes("w:r/w:rPr/w:strike").length(), 1);
        EXPECT_EQ(p.selectSingleNode("w:hyperlink/@w:anchor").text(), "n");
    }
}

// A link works in Word only if a bookmark of the same name exists. Titles get bookmarks for the
// contents' sake, so with contents switched off the one for the note has to come from the
// section's id.
TEST(Body, NoteLinksFindTheirNotesWithoutTableOfContents)
{
    // The options the engine imports with.
    const std::string options = "<Options><FB2Options><GenerateContent val=\"0\"/></FB2Options></Options>";
    const std::string book = Book(kNoDescription, "<body>" + Section("T", "<p>text<a l:href=\"#n1\" type=\"note\">1</a></p>") +
                                                      "</body><body name=\"notes\">" + Section("1", "<p>note</p>", "n1") + "</body>");
    fs::path dir = ScratchDir("note-links");
    WriteFile(dir / "book.fb2", book);
    // Filled by hand, because this test calls the converter itself with its own options text; the
    // folder must be set for the written parts to be found.
    Converted c;
    c.folder = dir / "out";
    c.result = FB2Converter::ImportFictionBook((dir / "book.fb2").string(), c.folder.string(), options);
    ASSERT_EQ(c.result.result, S_OK) << c.result.error;
    vpxml::DomDocument doc = c.document();
    EXPECT_EQ(doc.selectNodes("//w:sdt").length(), 0);
    vpxml::DomNodeList links = doc.selectNodes("//w:hyperlink[@w:anchor]");
    ASSERT_EQ(links.length(), 1);
    for (const vpxml::DomNode& link : links) {
        const std::string anchor = link.getAttribute("w:anchor");
        // Exactly one: without a bookmark the link leads nowhere, and with two of the same name
        // its target would be ambiguous.
        EXPECT_EQ(doc.selectNodes("//w:bookmarkStart[@w:name='" + anchor + "']").length(), 1) << anchor;
    }
}
