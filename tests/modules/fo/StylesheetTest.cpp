// Rules of the FO stylesheet, as tables of (package fragment, XPath on the FO output, value).
#include "tests/modules/fo/FoTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace fotest;

// Turns small WordprocessingML fragments into FO and compares one XPath result per table row with
// a literal value. A test builds the package parts with Doc, DocStyles or a local lambda, lists
// its rows and hands them to Check, which packs, transforms and parses the parts of each row
// afresh. Rows therefore do not depend on each other or on their order. Many lengths in the
// fragments are twentieths of a point and come out in points, so an indent of 720 is expected as
// 36pt.
struct Rule {
    // Goes into the failure message. The rows of a table share one EXPECT line, so this text is
    // what tells them apart.
    std::string what;
    // Package path and XML content of each part. Leaving a part out is a case of its own, as in
    // the rows about a package with no app part.
    Parts parts;
    // Read as a string by XPath's rules: a node set gives the text of its first node in document
    // order, and a count or a comparison gives its printed form. An empty node set gives an empty
    // string, the same as an empty attribute, so rows that must prove something absent use count()
    // and expect 0.
    std::string xpath;
    std::string expected;
};

// Output that does not parse ends this function through ASSERT, which skips the remaining rows of
// the table but returns to the calling test as usual. A wrong value goes through EXPECT and the
// loop moves on, so one run can report several broken rules. The function has to return void,
// since ASSERT expands to a plain return.
void Check(const std::vector<Rule>& rules) {
    for (const Rule& rule : rules) {
        // The package is built and transformed again even when neighbouring rows use the same
        // parts. That costs one transformation per row and keeps rows free of leftovers from
        // earlier ones.
        const std::string fo = Transform(Package(rule.parts));
        FoOutput out(fo);
        ASSERT_TRUE(out.Parsed()) << rule.what << "\n" << fo;
        EXPECT_EQ(out.Str(rule.xpath), rule.expected) << rule.what << "\n" << rule.xpath << "\n" << fo;
    }
}

// For rules that need nothing beyond the body. The body goes through Document, which also gives it
// a closing section: the table in SectionsSplitTheBody expects 14 sequences from 13 breaks.
Parts Doc(const std::string& body) { return {{"word/document.xml", Document(body)}}; }

// Takes the bare style elements and wraps them with Styles itself. The numbering and table tests
// keep strings that are already wrapped, so those go straight into a Parts list and must not be
// passed here.
Parts DocStyles(const std::string& body, const std::string& styles) {
    return {{"word/styles.xml", Styles(styles)}, {"word/document.xml", Document(body)}};
}

// The smallest paragraph with text. Many rows build a paragraph with properties by writing their
// own opening tag and w:pPr and then appending kP.substr(5), which drops exactly the five
// characters of "<w:p>". An attribute or a space in the opening tag here would leave broken XML in
// all those rows.
const std::string kP = "<w:p><w:r><w:t>x</w:t></w:r></w:p>";

TEST(FoPages, MastersAndSequences) {
    // Has no section properties of its own, so the A4 sizes and margins expected from it come from
    // the section that Document adds.
    const std::string skeleton = kP;
    // The section properties inside the first paragraph close section 1 with that paragraph
    // included. So "one" is alone in the first sequence and "two" and "three" run together in the
    // second. The letter size and the continuous type belong to section 1 and are looked for on
    // the first master; 12240 twentieths are 612pt.
    const std::string twoSections =
        "<w:p><w:pPr><w:sectPr><w:type w:val=\"continuous\"/><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr></w:pPr>"
        "<w:r><w:t>one</w:t></w:r></w:p><w:p><w:r><w:t>two</w:t></w:r></w:p><w:p><w:r><w:t>three</w:t></w:r></w:p>";
    // Borders measured from the page edge move the box the margins describe. The top margin is
    // 72pt, the header distance 36pt, the border 24pt from the edge and 8 eighths, or 1pt, thick.
    // The body margin becomes 24 - 36 = -12pt and the padding takes the rest, 72 - 24 - 1 = 47pt.
    // On the left the margin is 60pt, so the page margin is 24pt and the region padding 60 - 24 -
    // 1 = 35pt.
    const std::string borders =
        "<w:p/><w:sectPr><w:pgMar w:top=\"1440\" w:bottom=\"1440\" w:left=\"1200\" w:right=\"1200\" w:header=\"720\" "
        "w:footer=\"720\"/><w:pgBorders w:offsetFrom=\"page\"><w:top w:val=\"single\" w:sz=\"8\" w:space=\"24\"/>"
        "<w:left w:val=\"single\" w:sz=\"8\" w:space=\"24\"/></w:pgBorders><w:vAlign w:val=\"center\"/>"
        "<w:cols w:space=\"720\"/><w:pgNumType w:fmt=\"lowerRoman\" w:start=\"3\"/></w:sectPr>";
    // Without page borders the top margin is split between two places: the page master takes the
    // header distance of 35.4pt and the region body the remaining 21.3pt, 56.7pt together. The
    // last row leaves out section properties altogether and still expects a master with default
    // columns, so output for such a body is not without a page.
    Check({
        {"A4 page width", Doc(skeleton), "//fo:simple-page-master/@page-width", "595.3pt"},
        {"page master margin top from header", Doc(skeleton), "//fo:simple-page-master/@margin-top", "35.4pt"},
        {"page master margin left", Doc(skeleton), "//fo:simple-page-master/@margin-left", "42.5pt"},
        {"region body margin", Doc(skeleton), "//fo:region-body/@margin-bottom", "21.3pt"},
        {"one master", Doc(skeleton), "count(//fo:simple-page-master)", "1"},
        {"master name", Doc(skeleton), "//fo:page-sequence/@master-reference", "section1-simple-page-master"},
        {"no page numbering start", Doc(skeleton), "//pageNumbering/@start", "-1"},
        {"region extent", Doc(skeleton), "//fo:region-before/@extent", "792pt"},
        {"paragraph section break makes two masters", Doc(twoSections), "count(//fo:simple-page-master)", "2"},
        {"continuous", Doc(twoSections), "//fo:simple-page-master[1]/@continuous", "true"},
        {"letter width", Doc(twoSections), "//fo:simple-page-master[1]/@page-width", "612pt"},
        {"break paragraph ends section 1", Doc(twoSections), "count(//fo:page-sequence[1]//text)", "1"},
        {"rest in section 2", Doc(twoSections), "//fo:page-sequence[2]/fo:flow", "twothree"},
        {"flow first", Doc(twoSections), "name(//fo:page-sequence[1]/*[1])", "fo:flow"},
        {"border from page: margin", Doc(borders), "//fo:region-body/@margin-top", "-12pt"},
        {"border from page: padding", Doc(borders), "//fo:region-body/@padding-top", "47pt"},
        {"border from page: page margin", Doc(borders), "//fo:simple-page-master/@margin-left", "24pt"},
        {"border from page: region padding", Doc(borders), "//fo:region-before/@padding-left", "35pt"},
        {"vertical alignment", Doc(borders), "//fo:region-body/@display-align", "center"},
        {"columns copied", Doc(borders), "//fo:region-body/w:cols/@w:space", "720"},
        {"page number format", Doc(borders), "//pageNumbering/@format", "lowerRoman"},
        {"page number start", Doc(borders), "//pageNumbering/@start", "3"},
        {"no sections: default master", {{"word/document.xml", std::string("<w:document ") + kWordNs + "><w:body>" + kP + "</w:body></w:document>"}},
         "//fo:simple-page-master/fo:region-body/w:cols/@w:space", "708"},
    });
}

// Each section's page sequence holds exactly its own body elements, however many sections there
// are and wherever they break.
TEST(FoPages, SectionsSplitTheBody) {
    // With ends set, the paragraph carries empty section properties and becomes the last paragraph
    // of its section.
    auto p = [](const std::string& text, bool ends = false) {
        return "<w:p>" + std::string(ends ? "<w:pPr><w:sectPr/></w:pPr>" : "") + "<w:r><w:t>" + text + "</w:t></w:r></w:p>";
    };
    // Goes round Document, so the body has just the section properties written in it. The cases of
    // a missing final section and of section properties in mid-body need that.
    auto raw = [](const std::string& body) {
        return Parts{{"word/document.xml", std::string("<w:document ") + kWordNs + "><w:body>" + body + "</w:body></w:document>"}};
    };
    // Breaks follow b, c, f and g, and one more sits in the table cell. With the closing section
    // that makes six section properties and six sequences, but the body is cut only at the four
    // breaks between its own paragraphs.
    const Parts five = Doc(p("a") + p("b", true) + p("c", true) + p("d") + p("e") + p("f", true) + p("g", true) + "<w:tbl><w:tr><w:tc>" +
                           p("cell", true) + "</w:tc></w:tr></w:tbl>" + p("h"));
    std::string many;
    // Breaks fall after 3, 6 and so on up to 39. Section n therefore holds the paragraphs 3n-2 to
    // 3n: section 7 has 19, 20 and 21, and section 14 is left with 40 alone.
    for (int i = 1; i <= 40; ++i) many += p(std::to_string(i), i % 3 == 0);
    // The table text and h share the fifth flow because the break in the cell does not divide
    // them. The sixth sequence has no body elements left and is expected empty.
    const std::vector<std::string> fiveFlows = {"ab", "c", "def", "g", "cellh", ""};
    // In the row without a final section there is one break and one sequence, and the paragraph
    // after the break joins that sequence instead of being lost, which gives "abc".
    std::vector<Rule> rules = {
        // The break inside the table makes a page master of its own but does not split the body.
        {"one sequence per section break", five, "count(//fo:page-sequence)", "6"},
        {"many sections", Doc(many), "concat(count(//fo:page-sequence), ' ', //fo:page-sequence[7]/fo:flow, ' ', //fo:page-sequence[14]/fo:flow)",
         "14 192021 40"},
        {"no final section: the last section runs to the end", raw(p("a") + p("b", true) + p("c")),
         "concat(count(//fo:page-sequence), ' ', //fo:page-sequence[1]/fo:flow)", "1 abc"},
        {"sectPr between body elements is no content", raw(p("a") + "<w:sectPr/>" + p("b")), "//fo:page-sequence[1]/fo:flow", "ab"},
    };
    // XPath positions start at 1, hence i + 1 in both the name and the path. An empty flow and a
    // missing one would both read as an empty string, so for the sixth row it is the count in the
    // table above that shows the sequence exists.
    for (size_t i = 0; i < fiveFlows.size(); ++i)
        rules.push_back({"section " + std::to_string(i + 1), five, "//fo:page-sequence[" + std::to_string(i + 1) + "]/fo:flow", fiveFlows[i]});
    Check(rules);
}

TEST(FoPages, DocInfo) {
    // List definition 4 is used by two instances, and only instance 2 overrides a level. The ids
    // differ on purpose of telling them apart: the expected num element carries the definition's
    // id 4, while numOverride carries the instance's id 2.
    const Parts parts = {
        {"word/settings.xml", WordPart("w:settings", "<w:compat><w:doNotUseHTMLParagraphAutoSpacing/></w:compat>")},
        {"word/fontTable.xml", WordPart("w:fonts", "<w:font w:name=\"Serif\"><w:charset w:val=\"CC\"/><w:pitch w:val=\"fixed\"/>"
                                                   "<w:sig w:usb0=\"1\" w:usb1=\"2\" w:usb2=\"3\" w:usb3=\"4\" w:csb0=\"5\" w:csb1=\"6\"/></w:font>")},
        {"word/numbering.xml", Numbering("<w:abstractNum w:abstractNumId=\"4\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
                                         "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
                                         "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"4\"/></w:num>"
                                         "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"4\"/><w:lvlOverride w:ilvl=\"0\"><w:lvl w:ilvl=\"0\">"
                                         "<w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"*\"/></w:lvl></w:lvlOverride></w:num>")},
        {"word/document.xml", Document(kP)},
        {"docProps/app.xml", "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\"><Pages>7</Pages></Properties>"},
    };
    // The compatibility flag is negative and the output attribute positive, so a flag that is
    // present gives "false". A missing app part is treated in two ways: the pages attribute of
    // doc-info is left out, which takes a count to prove, while the page count under
    // pageNumSettings reads as empty.
    Check({
        {"pages", parts, "//fo:doc-info/@pages", "7"},
        {"page count", parts, "//pageNumSettings/@pageCount", "7"},
        {"html spacing off", parts, "//fo:doc-info/@useHtmlSpacing", "false"},
        {"font charset", parts, "//font-table/font[@name='Serif']/charset", "CC"},
        {"fixed pitch", parts, "//font-table/font/fixed", "1"},
        {"signature", parts, "//font-table/font/sig/@csb1", "6"},
        {"list definition", parts, "//listSettings/num[@id='4']/lvl/@text", "%1."},
        {"override", parts, "//listSettings/numOverride[@id='2']/lvl/@format", "bullet"},
        {"overrides only for instances that have one", parts, "count(//listSettings/numOverride)", "1"},
        {"no app part: no pages", Doc(kP), "count(//fo:doc-info/@pages)", "0"},
        {"no app part: empty page count", Doc(kP), "//pageNumSettings/@pageCount", ""},
    });
}

TEST(FoPages, HeadersAndFooters) {
    // The rows share one set of header and footer parts and vary just the body and the settings.
    // Each part can be recognised by its content: rId1 is a footer with a page number field, rId2
    // a footer reading "even" and rId3 a header reading "head". The ids work only through the
    // relationships part, so a new header or footer needs an entry there as well.
    auto parts = [](const std::string& body, const std::string& settings) {
        return Parts{
            {"word/_rels/document.xml.rels", Rels({{"rId1", "footer", "footer1.xml"}, {"rId2", "footer", "footer2.xml"},
                                                   {"rId3", "header", "header1.xml"}})},
            {"word/settings.xml", WordPart("w:settings", settings)},
            {"word/document.xml", Document(body)},
            {"word/footer1.xml", WordPart("w:ftr", "<w:p><w:fldSimple w:instr=\" PAGE \\* MERGEFORMAT \"><w:r><w:t>1</w:t></w:r></w:fldSimple></w:p>")},
            {"word/footer2.xml", WordPart("w:ftr", "<w:p><w:r><w:t>even</w:t></w:r></w:p>")},
            {"word/header1.xml", WordPart("w:hdr", "<w:p><w:r><w:t>head</w:t></w:r></w:p>")},
        };
    };
    // Asks for a separate title page but names no first-page footer. The title page must then get
    // an empty footer of its own, or the default one would show there. The default reference comes
    // out as type "odd", and the even one is dropped unless the settings contain
    // evenAndOddHeaders.
    const std::string titlePage = kP + "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId1\"/>"
                                       "<w:footerReference w:type=\"even\" r:id=\"rId2\"/><w:titlePg/></w:sectPr>";
    // Only the first section names a header. The second and third have empty section properties,
    // so the third can find "head" only by looking past the second.
    const std::string threeSections =
        "<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId3\"/></w:sectPr></w:pPr></w:p>"
        "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>" + kP + "<w:sectPr/>";
    auto section = [](const std::string& refs) { return "<w:p><w:pPr><w:sectPr>" + refs + "</w:sectPr></w:pPr></w:p>"; };
    // Header and footer are inherited separately. Section 1 sets the header, section 2 the page
    // number footer, and section 3 names nothing and has both, hence one page number there.
    // Section 4 replaces the footer with rId2, so section 6 ends up with "head" from section 1 and
    // "even" from section 4. The word "even" is just the text of that part here; the reference
    // itself is of the default type.
    const std::string sixSections = section("<w:headerReference w:type=\"default\" r:id=\"rId3\"/>") +
                                    section("<w:footerReference w:type=\"default\" r:id=\"rId1\"/>") + section("") +
                                    section("<w:footerReference w:type=\"default\" r:id=\"rId2\"/>") + section("") + kP + "<w:sectPr/>";
    // The test [not(node())] demands an element without any child, text included. A static-content
    // holding an empty block would fail it.
    Check({
        {"title page gets an empty first footer", parts(titlePage, ""),
         "count(//fo:static-content[@flow-name='xsl-region-after'][@type='first'][not(node())])", "1"},
        {"odd footer from default", parts(titlePage, ""), "//fo:static-content[@type='odd']/@flow-name", "xsl-region-after"},
        {"page field", parts(titlePage, ""), "count(//fo:static-content[@type='odd']//fo:page-number)", "1"},
        {"no even without the setting", parts(titlePage, ""), "count(//fo:static-content[@type='even'])", "0"},
        {"even with the setting", parts(titlePage, "<w:evenAndOddHeaders/>"), "//fo:static-content[@type='even']", "even"},
        {"header region", parts(threeSections, ""), "//fo:page-sequence[1]/fo:static-content/@flow-name", "xsl-region-before"},
        {"header inherited by the next section", parts(threeSections, ""), "//fo:page-sequence[2]/fo:static-content", "head"},
        // Earlier sections are searched back to the first, not only the one before.
        {"header inherited two sections on", parts(threeSections, ""), "//fo:page-sequence[3]/fo:static-content", "head"},
        {"latest reference of each kind wins", parts(sixSections, ""),
         "concat(//fo:page-sequence[6]/fo:static-content[@flow-name='xsl-region-before'], ' ', "
         "//fo:page-sequence[6]/fo:static-content[@flow-name='xsl-region-after'], ' ', count(//fo:page-sequence[3]//fo:page-number))",
         "head even 1"},
    });
}

// The rows on empty paragraphs belong together: an empty paragraph needs a leader to keep its
// line, an empty paragraph that only carries the first section break must not take up a line, and
// one that follows another break keeps its leader.
TEST(FoParagraphs, Blocks) {
    // Units depend on the property. A line value of 360 is 360/240 = 150% under the auto rule and
    // 18pt under the exact rule. Border sizes are eighths of a point: 12 gives 1.5pt, a double
    // line takes twice that, 3pt, and the result is held between 0.25pt and 12pt, so 1 (0.125pt)
    // is raised and 200 (25pt) is cut. A hanging indent of 360 gives -18pt and beats the
    // first-line indent, which would have given +18pt.
    Check({
        {"empty paragraph holds a leader", Doc("<w:p/>"), "name(//fo:flow/fo:block/*)", "fo:leader"},
        {"empty section-break paragraph is empty", Doc("<w:p><w:pPr><w:sectPr/></w:pPr></w:p>" + kP),
         "count(//fo:page-sequence[1]//fo:block/*)", "0"},
        {"after another break it keeps the leader",
         Doc("<w:p><w:pPr><w:sectPr/></w:pPr></w:p><w:p><w:pPr><w:sectPr/></w:pPr></w:p>" + kP),
         "count(//fo:page-sequence[2]//fo:leader)", "1"},
        {"bookmarks", Doc("<w:p><w:bookmarkStart w:id=\"0\" w:name=\"first\"/><w:bookmarkStart w:id=\"1\" w:name=\"second\"/>"
                          "<w:r><w:t>x</w:t></w:r></w:p>"), "//fo:block/@id", "first;second;"},
        {"bookmark between paragraphs leaves nothing", Doc("<w:bookmarkStart w:id=\"0\" w:name=\"b\"/>" + kP),
         "count(//fo:flow/*)", "1"},
        {"style name", Doc("<w:p><w:pPr><w:pStyle w:val=\"Quote\"/><w:contextualSpacing/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>"),
         "concat(//fo:block/@fo:pStyle, '/', //fo:block/@fo:contextualSpacing)", "Quote/true"},
        {"hanging wins over first line", Doc("<w:p><w:pPr><w:ind w:left=\"720\" w:firstLine=\"360\" w:hanging=\"360\"/></w:pPr>" + kP.substr(5)),
         "concat(//fo:block/@start-indent, ' ', //fo:block/@text-indent)", "36pt -18pt"},
        {"distribute", Doc("<w:p><w:pPr><w:jc w:val=\"distribute\"/></w:pPr>" + kP.substr(5)),
         "concat(//fo:block/@text-align, ' ', //fo:block/@text-align-last)", "justify justify"},
        {"unknown alignment", Doc("<w:p><w:pPr><w:jc w:val=\"mediumKashida\"/></w:pPr>" + kP.substr(5)), "//fo:block/@text-align", "inherit"},
        {"auto line", Doc("<w:p><w:pPr><w:spacing w:line=\"360\" w:lineRule=\"auto\"/></w:pPr>" + kP.substr(5)), "//fo:block/@line-height", "150%"},
        {"exact line", Doc("<w:p><w:pPr><w:spacing w:line=\"360\" w:lineRule=\"exact\"/></w:pPr>" + kP.substr(5)), "//fo:block/@line-height", "18pt"},
        {"at least line", Doc("<w:p><w:pPr><w:spacing w:line=\"240\" w:lineRule=\"atLeast\"/></w:pPr>" + kP.substr(5)),
         "concat(//fo:block/@line-height.minimum, ' ', //fo:block/@line-height)", "100% 0pt"},
        {"space before", Doc("<w:p><w:pPr><w:spacing w:before=\"240\" w:after=\"120\"/></w:pPr>" + kP.substr(5)),
         "concat(//fo:block/@space-before, ' ', //fo:block/@space-after, ' ', //fo:block/@space-after.conditionality)", "12pt 6pt retain"},
        {"auto spacing", Doc("<w:p><w:pPr><w:spacing w:before=\"100\" w:beforeAutospacing=\"1\"/></w:pPr>" + kP.substr(5)),
         "//fo:block/@space-before", "12pt"},
        {"keep", Doc("<w:p><w:pPr><w:keepNext/><w:keepLines w:val=\"off\"/><w:widowControl w:val=\"off\"/></w:pPr>" + kP.substr(5)),
         "concat(//fo:block/@keep-with-next, ' ', //fo:block/@keep-together.within-page, ' ', //fo:block/@widows)", "always auto 1"},
        {"page break before", Doc("<w:p><w:pPr><w:pageBreakBefore/></w:pPr>" + kP.substr(5)), "//fo:block/@break-before", "page"},
        {"tabs sorted", Doc("<w:p><w:pPr><w:tabs><w:tab w:val=\"right\" w:pos=\"9000\" w:leader=\"dot\"/><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>" + kP.substr(5)),
         "concat(//fo:tabs/fo:tab[1]/@position, ' ', //fo:tabs/fo:tab[2]/@position, ' ', //fo:tabs/fo:tab[2]/@leader)", "36pt 450pt dot"},
        {"default tab", {{"word/settings.xml", WordPart("w:settings", "<w:defaultTabStop w:val=\"708\"/>")}, {"word/document.xml", Document(kP)}},
         "//fo:block/@default-tab-size", "35.4pt"},
        {"paragraph borders", Doc("<w:p><w:pPr><w:pBdr><w:top w:val=\"single\" w:sz=\"12\"/><w:left w:val=\"double\" w:sz=\"12\" w:color=\"FF0000\"/></w:pBdr></w:pPr>" + kP.substr(5)),
         "concat(//fo:block/@border-top-width, ' ', //fo:block/@border-top-color, ' ', //fo:block/@border-left-width, ' ', //fo:block/@border-left-color, ' ', //fo:block/@border-left-style)",
         "1.5pt 000000 3pt #FF0000 double"},
        {"border sizes are limited", Doc("<w:p><w:pPr><w:pBdr><w:top w:val=\"single\" w:sz=\"1\"/><w:bottom w:val=\"single\" w:sz=\"200\"/><w:right w:val=\"nil\"/></w:pBdr></w:pPr>" + kP.substr(5)),
         "concat(//fo:block/@border-top-width, ' ', //fo:block/@border-bottom-width, ' ', //fo:block/@border-right-style)", "0.25pt 12pt none"},
        {"frame", Doc("<w:p><w:pPr><w:framePr w:w=\"2000\" w:wrap=\"notBeside\"/></w:pPr>" + kP.substr(5)),
         "concat(//fo:alternate-content/fo:property/fo:wrap/@type, ' ', //fo:alternate-content/fo:content/fo:block/@frame)", "topAndBottom true"},
        // Accepted insertions are part of the text the document shows.
        {"inserted text kept", Doc("<w:p><w:ins w:id=\"1\" w:author=\"a\"><w:r><w:t>new</w:t></w:r></w:ins><w:del w:id=\"2\" w:author=\"a\"><w:r><w:delText>old</w:delText></w:r></w:del></w:p>"),
         "//fo:flow", "new"},
    });
}

TEST(FoParagraphs, StylePrecedence) {
    // Each style has one job. Center sets 14pt against the default 11pt. Sub gets its heading
    // level from the name of its base, as its own name has no number. Self is based on itself, and
    // LoopA and LoopB on each other, so following the base styles must stop at one already seen or
    // the transformation would not end. LoopA's own "right" is nearer than the "left" of LoopB and
    // has to win.
    const std::string styles =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault>"
        "<w:pPrDefault><w:pPr><w:spacing w:after=\"200\"/></w:pPr></w:pPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Center\"><w:name w:val=\"Centre\"/><w:basedOn w:val=\"Normal\"/>"
        "<w:pPr><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:sz w:val=\"28\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:name w:val=\"heading 2\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Sub\"><w:name w:val=\"Sub heading\"/><w:basedOn w:val=\"Heading2\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Self\"><w:basedOn w:val=\"Self\"/><w:pPr><w:ind w:left=\"20\"/></w:pPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"LoopA\"><w:basedOn w:val=\"LoopB\"/><w:pPr><w:jc w:val=\"right\"/></w:pPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"LoopB\"><w:basedOn w:val=\"LoopA\"/><w:pPr><w:jc w:val=\"left\"/></w:pPr></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"Tight\"><w:pPr><w:spacing w:after=\"0\"/></w:pPr></w:style>";
    // The extra properties stand beside the style reference in the same w:pPr, which makes them
    // direct formatting that outranks the style.
    auto para = [](const std::string& style, const std::string& extra = "") {
        return "<w:p><w:pPr><w:pStyle w:val=\"" + style + "\"/>" + extra + "</w:pPr><w:r><w:t>x</w:t></w:r></w:p>";
    };
    // Names just the minor Latin font. The row that uses it has no styles part and no fonts on the
    // run, so the family can come from the theme alone, and the theme is reached through its
    // relationship.
    const std::string theme = "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements>"
                              "<a:fontScheme><a:minorFont><a:latin typeface=\"Minor\"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>";
    // In the table row, Normal sets no spacing itself and the document default is 200, or 10pt.
    // The table style's 0 must therefore rank above the document defaults for paragraphs in its
    // cells, which gives 0pt.
    Check({
        {"direct beats style", DocStyles(para("Center", "<w:jc w:val=\"right\"/>"), styles), "//fo:block/@text-align", "right"},
        {"style beats defaults", DocStyles(para("Center"), styles), "//fo:block/@font-size", "14pt"},
        {"defaults reach the block", DocStyles(para("Normal"), styles), "//fo:block/@space-after", "10pt"},
        {"heading through base style", DocStyles(para("Sub"), styles), "//fo:block/@headingLvl", "2"},
        {"self-based style applied once", DocStyles(para("Self"), styles), "//fo:block/@start-indent", "1pt"},
        {"base-style loop ends", DocStyles(para("LoopA"), styles), "//fo:block/@text-align", "right"},
        {"table style spacing reaches cell paragraphs",
         DocStyles("<w:tbl><w:tblPr><w:tblStyle w:val=\"Tight\"/></w:tblPr><w:tr><w:tc>" + para("Normal") + "</w:tc></w:tr></w:tbl>", styles),
         "//fo:table-cell/fo:block/@space-after", "0pt"},
        {"theme minor font",
         {{"word/_rels/document.xml.rels", Rels({{"rId7", "theme", "theme/theme1.xml"}})}, {"word/document.xml", Document(kP)},
          {"word/theme/theme1.xml", theme}},
         "//fo:block/@font-family", "Minor"},
    });
}

TEST(FoNumbering, Labels) {
    // Instances and definitions are numbered differently, so a row can tell which id was written:
    // instance 1 uses definition 0, 2 uses 1 and 3 uses 2. Instance 4 shares definition 0 but
    // overrides its first level with a bullet. Definition 2 has an empty first level and a
    // complete second one, for the rule that an empty first level switches numbering off at deeper
    // levels too.
    const std::string numbering = Numbering(
        "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/>"
        "<w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr><w:rPr><w:b/></w:rPr></w:lvl>"
        "<w:lvl w:ilvl=\"1\"><w:start w:val=\"5\"/><w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%2)\"/></w:lvl></w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"o\"/></w:lvl></w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"2\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"none\"/><w:lvlText w:val=\"\"/></w:lvl>"
        "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%2\"/></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
        "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>"
        "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"2\"/></w:num>"
        "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/>"
        "<w:lvlText w:val=\"-\"/></w:lvl></w:lvlOverride></w:num>");
    // Gives the instance but no level, so a paragraph numbered through this style is expected at
    // level 0. The string is complete and goes into the package as it is.
    const std::string styles = Styles(
        "<w:style w:type=\"paragraph\" w:styleId=\"ListStyle\"><w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr></w:style>");
    auto doc = [&](const std::string& body) {
        return Parts{{"word/styles.xml", styles}, {"word/numbering.xml", numbering}, {"word/document.xml", Document(body)}};
    };
    // The parameters are instance first, then level, the reverse of their order in the XML. Both
    // are strings, so a swapped pair compiles and quietly tests something else. Passing an empty
    // string for the runs makes a paragraph with a label and no content.
    auto item = [](const std::string& num, const std::string& lvl, const std::string& runs = "<w:r><w:t>x</w:t></w:r>") {
        return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + lvl + "\"/><w:numId w:val=\"" + num + "\"/></w:numPr></w:pPr>" + runs + "</w:p>";
    };
    // A numbered block starts with one inline for the label and a second holding the tab that
    // fills the gap, so the paragraph's own runs come from the third position on. The -18pt indent
    // comes from the level's hanging value of 360, as the paragraph sets none. A bullet has no
    // start attribute, which the count of 0 shows.
    Check({
        {"decimal label", doc(item("1", "0")),
         "concat(//fo:numbering/@id, '|', //fo:numbering/@numId, '|', //fo:numbering/@absId, '|', //fo:numbering/@level, '|', //fo:numbering/@text, '|', //fo:numbering/@format, '|', //fo:numbering/@start)",
         "0|1|0|0|%1.|decimal|1"},
        {"second level", doc(item("1", "1")), "concat(//fo:numbering/@text, ' ', //fo:numbering/@start)", "%2) 5"},
        {"level indentation on the block", doc(item("1", "0")), "//fo:block/@text-indent", "-18pt"},
        {"label run properties", doc(item("1", "0")), "//fo:block/fo:inline[1]/style-complete/@font-weight", "bold"},
        {"gap tab", doc(item("1", "0")), "count(//fo:block/fo:inline[2]/fo:tab)", "1"},
        {"bullet", doc(item("2", "0")), "concat(//fo:numbering/@format, ' ', //fo:numbering/@text, ' ', count(//fo:numbering/@start))", "bullet o 0"},
        {"override to bullet", doc(item("4", "0")), "concat(//fo:numbering/@format, ' ', //fo:numbering/@text)", "bullet -"},
        {"empty first level text: ordinary paragraph even deeper", doc(item("3", "1")), "count(//fo:numbering)", "0"},
        {"numbered through the style", doc("<w:p><w:pPr><w:pStyle w:val=\"ListStyle\"/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>"),
         "concat(//fo:numbering/@numId, ' ', //fo:numbering/@level)", "1 0"},
        {"no runs ends with a leader", doc(item("1", "0", "")), "name(//fo:block/*[last()])", "fo:leader"},
    });
}

TEST(FoRuns, CharacterProperties) {
    // Em turns bold and italic on, while NoBold turns bold off explicitly. A paragraph in NoBold
    // with a run in Em comes out as "normal", so an explicit off in the paragraph style holds
    // against the character style.
    const std::string styles =
        "<w:style w:type=\"character\" w:styleId=\"Em\"><w:rPr><w:i/><w:b/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"NoBold\"><w:rPr><w:b w:val=\"off\"/></w:rPr></w:style>";
    // The w:rPr element is written even when it is empty, so rows about content and rows about
    // properties have the same structure.
    auto run = [](const std::string& rPr, const std::string& content = "<w:t>x</w:t>") {
        return "<w:p><w:r><w:rPr>" + rPr + "</w:rPr>" + content + "</w:r></w:p>";
    };
    // Each run carries two property sets. This path leads to the one with the character style
    // worked in; style-reduce leaves that style's properties out. A run without content has no
    // inline, so its row looks under fo:leader instead.
    const std::string sc = "//fo:inline/style-complete";
    // Symbol codes below the private use area are moved into it by adding F000, so 00FC and F0FC
    // both give U+F0FC, which is the bytes EF 83 BC in UTF-8. A 50% pattern mixes its two colours
    // evenly: black on white is 127.5 per channel, rounded to 128, or 80 in hex. Highlight
    // outranks shading, so the solid red under the dark blue does not show. Of a language tag the
    // region after the hyphen is kept.
    Check({
        {"complete has the character style", DocStyles(run("<w:rStyle w:val=\"Em\"/><w:b/>"), styles),
         "concat(" + std::string(sc) + "/@font-weight, ' ', " + sc + "/@font-style)", "bold italic"},
        {"reduce has not", DocStyles(run("<w:rStyle w:val=\"Em\"/>"), styles), "count(//fo:inline/style-reduce/@font-style)", "0"},
        {"paragraph style off suppresses character style",
         DocStyles("<w:p><w:pPr><w:pStyle w:val=\"NoBold\"/></w:pPr><w:r><w:rPr><w:rStyle w:val=\"Em\"/></w:rPr><w:t>x</w:t></w:r></w:p>", styles),
         sc + "/@font-weight", "normal"},
        {"symbol", Doc(run("", "<w:sym w:font=\"Wingdings\" w:char=\"F0FC\"/>")), "concat(//text, ' ', " + sc + "/@font-family)", "\xEF\x83\xBC Wingdings"},
        {"symbol outside the private range", Doc(run("", "<w:sym w:font=\"Wingdings\" w:char=\"00FC\"/>")), "//text", "\xEF\x83\xBC"},
        {"language", Doc(run("<w:lang w:val=\"ru-RU\"/>")), sc + "/@language", "RU"},
        {"size", Doc(run("<w:sz w:val=\"28\"/>")), sc + "/@font-size", "14pt"},
        {"empty underline", Doc(run("<w:u w:val=\"\"/>")), sc + "/@underline", "single"},
        {"strike", Doc(run("<w:strike/>")), sc + "/@strike", "single"},
        {"double strike", Doc(run("<w:dstrike/>")), sc + "/@strike", "double"},
        // "0" switches strike-through off like every other toggle.
        {"strike off", Doc(run("<w:strike w:val=\"0\"/>")), "count(" + sc + "/@strike)", "0"},
        {"fonts", Doc(run("<w:rFonts w:hAnsi=\"H\" w:eastAsia=\"E\" w:cs=\"C\"/>")),
         "concat(" + sc + "/@font-family, ' ', " + sc + "/@font-family-ea, ' ', " + sc + "/@font-family-cs)", "H E C"},
        {"superscript", Doc(run("<w:vertAlign w:val=\"superscript\"/>")), sc + "/@baseline-shift", "super"},
        {"colour", Doc(run("<w:color w:val=\"365F91\"/>")), sc + "/@color", "#365F91"},
        {"auto colour", Doc(run("<w:color w:val=\"auto\"/>")), sc + "/@color", "#000000"},
        {"highlight", Doc(run("<w:highlight w:val=\"darkBlue\"/><w:shd w:val=\"solid\" w:color=\"FF0000\"/>")), sc + "/@background-color", "#00008B"},
        {"no highlight paints nothing", Doc(run("<w:highlight w:val=\"none\"/>")), "count(" + sc + "/@background-color)", "0"},
        {"shading 50%", Doc(run("<w:shd w:val=\"pct50\" w:color=\"000000\" w:fill=\"FFFFFF\"/>")), sc + "/@background-color", "#808080"},
        {"clear with auto fill", Doc(run("<w:shd w:val=\"clear\" w:fill=\"auto\"/>")), "count(" + sc + "/@background-color)", "0"},
        {"preserved space", Doc(run("", "<w:t xml:space=\"preserve\"> a </w:t>")), "concat('[', //text, ']', //text/@xml:space)", "[ a ]preserve"},
        {"tab", Doc(run("", "<w:tab/>")), "count(//fo:inline/fo:tab)", "1"},
        {"page break", Doc(run("", "<w:br w:type=\"page\"/>")), "//fo:break/@break-before", "page"},
        {"line break", Doc(run("", "<w:br/>")), "count(//fo:break[not(@break-before)])", "1"},
        {"run without content", Doc(run("<w:b/>", "")), "//fo:leader/style-complete/@font-weight", "bold"},
        {"hidden text still written", Doc(run("<w:vanish/>")), "//text", "x"},
    });
}

TEST(FoTables, StructureAndStyles) {
    // In TableGrid only the inner vertical line is dashed, so a cell's left edge shows which rule
    // supplied it: solid at the table's outside, dashed between columns. Fancy has a grey fill for
    // the whole table and a blue one for the first row, which makes it visible whether the
    // conditional format beats the general one and stays within its row.
    const std::string styles = Styles(
        "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:tblPr><w:tblBorders>"
        "<w:top w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/><w:left w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/>"
        "<w:bottom w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/><w:right w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/>"
        "<w:insideH w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/><w:insideV w:val=\"dashed\" w:sz=\"4\" w:color=\"000000\"/>"
        "</w:tblBorders><w:tblCellMar><w:left w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"Fancy\"><w:tblPr><w:shd w:val=\"clear\" w:fill=\"EEEEEE\"/></w:tblPr>"
        "<w:tblStylePr w:type=\"firstRow\"><w:tcPr><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"4F81BD\"/></w:tcPr></w:tblStylePr></w:style>");
    // Even a cell with empty text gets a paragraph and a run. The continuation cells of a vertical
    // merge thus have content in the source, and the check that they come out without any node
    // shows that it is dropped.
    auto cell = [](const std::string& text, const std::string& tcPr = "") {
        return "<w:tc><w:tcPr>" + tcPr + "</w:tcPr><w:p><w:r><w:t>" + text + "</w:t></w:r></w:p></w:tc>";
    };
    // The table width is given in fiftieths of a percent, so 5000 is 100%. The grid columns are in
    // twentieths of a point, so the second is 150pt wide. An empty style name leaves the style
    // reference out instead of writing an empty one. The look value is a hexadecimal set of flags,
    // of which 0020 turns the first-row format on.
    auto table = [&](const std::string& style, const std::string& look, const std::string& rows) {
        return Parts{{"word/styles.xml", styles},
                     {"word/document.xml", Document("<w:tbl><w:tblPr>" + (style.empty() ? "" : "<w:tblStyle w:val=\"" + style + "\"/>") +
                                                    "<w:tblW w:w=\"5000\" w:type=\"pct\"/><w:tblLook w:val=\"" + look + "\"/></w:tblPr>"
                                                    "<w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>" + rows + "</w:tbl>")}};
    };
    const std::string grid2x2 = "<w:tr>" + cell("a") + cell("b") + "</w:tr><w:tr>" + cell("c") + cell("d") + "</w:tr>";
    // The header cell spans both columns, and below it the first column is one merge over three
    // rows: a restart and two continuations, the first of them without a value. The header row
    // moves to fo:table-header, so three rows are left in the body and the merge starts in its
    // first row.
    const std::string merged =
        "<w:tr><w:trPr><w:tblHeader/></w:trPr>" + cell("h", "<w:gridSpan w:val=\"2\"/>") + "</w:tr>"
        "<w:tr>" + cell("m", "<w:vMerge w:val=\"restart\"/>") + cell("1") + "</w:tr>"
        "<w:tr>" + cell("", "<w:vMerge/>") + cell("2") + "</w:tr>"
        "<w:tr>" + cell("", "<w:vMerge w:val=\"continue\"/>") + cell("3") + "</w:tr>";
    const auto grid = table("TableGrid", "04A0", grid2x2);
    // Conditional format names are written with a space in front of each, so the expected strings
    // begin with one. In the row on a span after a column span, the merged cell is the second cell
    // of its row but the third of the next, because "a" covers two columns. The result of 2 holds
    // only if cells are matched by column and not by their place in the row.
    Check({
        {"columns", grid, "concat(//fo:table-column[2]/@column-number, ' ', //fo:table-column[2]/@column-width)", "2 150pt"},
        {"percentage width", grid, "//fo:table/@width", "100%"},
        {"banding names only", grid, "//fo:table-row[1]/fo:table-cell[1]/@name", " band1Vert band1Horz"},
        {"outer left border", grid,
         "concat(//fo:table-row[1]/fo:table-cell[1]/@border-left-style, ' ', //fo:table-row[1]/fo:table-cell[1]/@border-left-color, ' ', //fo:table-row[1]/fo:table-cell[1]/@border-left-width)",
         "solid #000000 0.5pt"},
        {"inner vertical border", grid, "//fo:table-row[1]/fo:table-cell[2]/@border-left-style", "dashed"},
        {"inner horizontal border", grid, "//fo:table-row[2]/fo:table-cell[1]/@border-top-style", "solid"},
        {"style cell padding", grid, "//fo:table-cell[1]/@padding-left", "5.4pt"},
        {"no style: empty name", table("", "04A0", grid2x2), "//fo:table-cell[1]/@name", ""},
        {"first row shading", table("Fancy", "0020", grid2x2),
         "concat(//fo:table-row[1]/fo:table-cell[1]/@background-color, ' ', //fo:table-row[2]/fo:table-cell[1]/@background-color)", "#4F81BD #EEEEEE"},
        {"first row name", table("Fancy", "0020", grid2x2), "//fo:table-row[1]/fo:table-cell[2]/@name", " firstRow"},
        {"header row", table("", "0000", merged), "//fo:table-header/@start-indent", "0pt"},
        {"header row not in body", table("", "0000", merged), "count(//fo:table-body/fo:table-row)", "3"},
        {"column span", table("", "0000", merged), "//fo:table-header//fo:table-cell/@number-columns-spanned", "2"},
        // A merge element without a value continues the merge.
        {"row span", table("", "0000", merged), "//fo:table-body/fo:table-row[1]/fo:table-cell[1]/@number-rows-spanned", "3"},
        {"continuation cells", table("", "0000", merged), "count(//fo:table-cell[@v-merge='continue'][not(node())])", "2"},
        {"row span after a column span", table("", "0000",
             "<w:tr>" + cell("a", "<w:gridSpan w:val=\"2\"/>") + cell("b", "<w:vMerge w:val=\"restart\"/>") + "</w:tr>"
             "<w:tr>" + cell("c") + cell("d") + cell("", "<w:vMerge/>") + "</w:tr>"),
         "//fo:table-cell[.='b']/@number-rows-spanned", "2"},
        {"nested table", {{"word/document.xml", Document("<w:tbl><w:tr><w:tc><w:tbl><w:tblPr><w:tblW w:w=\"1440\" w:type=\"dxa\"/></w:tblPr><w:tr>" +
                                                         cell("in") + "</w:tr></w:tbl><w:p/></w:tc></w:tr></w:tbl>")}},
         "//fo:table//fo:table/@width", "72pt"},
        {"direct cell shading and borders last", {{"word/document.xml", Document("<w:tbl><w:tr>" + cell("a",
             "<w:shd w:val=\"solid\" w:color=\"00FF00\"/><w:tcBorders><w:top w:val=\"dotted\" w:sz=\"8\" w:color=\"red\"/></w:tcBorders><w:vAlign w:val=\"bottom\"/>") + "</w:tr></w:tbl>")}},
         "concat(//fo:table-cell/@background-color, ' ', //fo:table-cell/@border-top-style, ' ', //fo:table-cell/@border-top-color, ' ', //fo:table-cell/@border-top-width, ' ', //fo:table-cell/@display-align)",
         "#00FF00 dotted #FF0000 1pt after"},
    });
}

TEST(FoFieldsAndNotes, References) {
    // Notes 1 and 2 contain the mark element, so their number is repeated at the head of the note
    // text. Note 3 has none and brings an indent of 100, or 5pt, which has to survive the default
    // formatting given to note blocks.
    const std::string footnotes = WordPart("w:footnotes",
        "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t>first note</w:t></w:r></w:p></w:footnote>"
        "<w:footnote w:id=\"2\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t>second</w:t></w:r></w:p></w:footnote>"
        "<w:footnote w:id=\"3\"><w:p><w:pPr><w:ind w:left=\"100\"/></w:pPr><w:r><w:t>custom</w:t></w:r></w:p></w:footnote>");
    // The ids are the same as those of the footnotes, so a reference resolved against the wrong
    // part would show the wrong text.
    const std::string endnotes = WordPart("w:endnotes",
        "<w:endnote w:id=\"1\"><w:p><w:r><w:endnoteRef/></w:r><w:r><w:t>end one</w:t></w:r></w:p></w:endnote>"
        "<w:endnote w:id=\"2\"><w:p><w:r><w:endnoteRef/></w:r><w:r><w:t>end two</w:t></w:r></w:p></w:endnote>");
    // The paragraphs are addressed by position in the rows, so new cases belong at the end. The
    // second has the custom mark as text in the same run as the reference, which is how it could
    // be written twice. The last is numbered and refers to endnote 1 again, so there are three
    // endnotes in the output from two definitions: two after the third paragraph and one after the
    // fourth.
    const std::string body =
        "<w:p><w:r><w:t>a</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r><w:r><w:footnoteReference w:id=\"2\"/></w:r></w:p>"
        "<w:p><w:r><w:footnoteReference w:id=\"3\" w:customMarkFollows=\"1\"/><w:t>*</w:t></w:r></w:p>"
        "<w:p><w:r><w:endnoteReference w:id=\"1\"/></w:r><w:r><w:endnoteReference w:id=\"2\"/></w:r></w:p>"
        "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:endnoteReference w:id=\"1\"/></w:r></w:p>";
    // The numbering part is here for the last paragraph of the body, which must count as a real
    // list item.
    const Parts notes = {
        {"word/numbering.xml", Numbering("<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>")},
        {"word/document.xml", Document(body)}, {"word/footnotes.xml", footnotes}, {"word/endnotes.xml", endnotes}};
    // The field holds the run "cached" as its stored result, so a row can see whether the field
    // was evaluated or its result kept. Only the title property exists, which is why SUBJECT falls
    // back to the stored text. The instruction is pasted into an XML attribute, so quotation marks
    // in it have to be written as entities.
    auto field = [](const std::string& instr) {
        return Parts{{"word/document.xml", Document("<w:p><w:fldSimple w:instr=\"" + instr + "\"><w:r><w:t>cached</w:t></w:r></w:fldSimple></w:p>")},
                     {"docProps/core.xml", "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                                           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>The Title</dc:title></cp:coreProperties>"}};
    };
    // The id rId9 is defined for the document and for the header with different targets. The link
    // stands in the header, and only a lookup in the header's own relationships gives the expected
    // one; the document's would give a valid but wrong link. The document part still needs rId3 to
    // find the header.
    const Parts headerLink = {
        {"word/_rels/document.xml.rels", Rels({{"rId3", "header", "header1.xml"}, {"rId9", "hyperlink", "http://doc.example/"}})},
        {"word/document.xml", Document(kP + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId3\"/></w:sectPr>")},
        {"word/header1.xml", WordPart("w:hdr", "<w:p><w:hyperlink r:id=\"rId9\"><w:r><w:t>h</w:t></w:r></w:hyperlink></w:p>")},
        {"word/_rels/header1.xml.rels", Rels({{"rId9", "hyperlink", "http://header.example/"}})},
    };
    // Brackets matter in the paths: (//fo:footnote)[3] counts through the whole document, while
    // //fo:footnote[2] counts among the children of one parent. The third note is in another
    // paragraph than the first two, so it is reached only by the first form. PAGEREF begins with
    // the letters of PAGE, and its row makes sure that the instruction name is compared whole: no
    // page number, and the stored text kept.
    Check({
        {"third footnote mark", notes, "(//fo:footnote)[3]/fo:inline/text", "*"},
        {"second footnote mark", notes, "//fo:footnote[2]/fo:inline/text", "2"},
        {"note body label", notes, "//fo:footnote[1]/fo:footnote-body/fo:block/fo:inline/text", "1"},
        {"note body text", notes, "//fo:footnote[1]/fo:footnote-body/fo:block", "1first note"},
        {"note block defaults", notes, "concat(//fo:footnote[1]//fo:block/@font-size, ' ', //fo:footnote[1]//fo:block/@padding-before)", "10pt 3pt"},
        {"note paragraph properties come after", notes, "(//fo:footnote)[3]//fo:block/@start-indent", "5pt"},
        // The custom mark is the note's mark only, not text after it too.
        {"custom mark written once", notes, "count(//fo:flow/fo:block[2]//text[not(ancestor::fo:footnote-body)])", "1"},
        {"second endnote mark", notes, "//fo:flow/fo:block[3]/fo:inline[2]/text", "ii"},
        {"endnotes after the block", notes, "count(//fo:flow/fo:block[3]/following-sibling::*[1][self::fo:endnote])", "1"},
        {"endnote body", notes, "//fo:endnote[2]/fo:block", "iiend two"},
        {"numbered paragraphs keep their endnotes", notes, "count(//fo:endnote)", "3"},
        {"page", field(" PAGE \\* MERGEFORMAT "), "count(//fo:page-number)", "1"},
        {"number of pages", field("NUMPAGES"), "string-length(//fo:page-number-citation/@ref-id) > 0", "true"},
        {"title", field("TITLE"), "//fo:flow", "The Title"},
        {"subject without a property keeps the result", field("SUBJECT"), "//fo:flow", "cached"},
        {"other field keeps its result", field("DATE \\@ &quot;d.M.yyyy&quot;"), "//fo:flow", "cached"},
        {"page reference keeps its result", field("PAGEREF _Toc1 \\h"), "concat(count(//fo:page-number), //fo:flow)", "0cached"},
        {"reference", field("REF target \\h"), "//fo:basic-link/@internal-destination", "target"},
        {"hyperlink field", field("HYPERLINK &quot;http://x.example/&quot;"), "//fo:basic-link/@external-destination", "http://x.example/"},
        {"hyperlink field to a bookmark", field("HYPERLINK \\l &quot;mark&quot;"), "//fo:basic-link/@internal-destination", "mark"},
        {"hyperlink in a header uses the header's relationships", headerLink, "//fo:static-content//fo:basic-link/@external-destination", "http://header.example/"},
        {"anchor link", Doc("<w:p><w:hyperlink w:anchor=\"b1\"><w:r><w:t>go</w:t></w:r></w:hyperlink></w:p>"), "//fo:basic-link[@internal-destination='b1']", "go"},
        {"complex field markers", Doc("<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>TOC</w:instrText></w:r>"
                                      "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"),
         "concat(//field-char[1]/@type, //text, //field-char[2]/@type)", "beginTOCend"},
        {"content control", Doc("<w:sdt><w:sdtContent><w:p><w:r><w:t>in control</w:t></w:r></w:p></w:sdtContent></w:sdt>"), "//fo:flow/fo:block", "in control"},
    });
}

// Content controls and smart tags only wrap content: whatever they nest, all their text stays,
// in document order.
TEST(FoFieldsAndNotes, ContainersKeepTheirText) {
    auto r = [](const std::string& text) { return "<w:r><w:t>" + text + "</w:t></w:r>"; };
    // The properties element comes before the content, as it does in tag below, so the content of
    // a wrapper is not its first child.
    auto sdt = [](const std::string& content) { return "<w:sdt><w:sdtPr/><w:sdtContent>" + content + "</w:sdtContent></w:sdt>"; };
    auto tag = [](const std::string& content) { return "<w:smartTag w:element=\"place\"><w:smartTagPr/>" + content + "</w:smartTag>"; };
    auto p = [](const std::string& content) { return "<w:p>" + content + "</w:p>"; };
    // The cells row expects 3 although four cells lie under the outer row: the fourth belongs to
    // the table inside c and is not a child of that row. Its text still counts in the string
    // value, hence "abcinner". The brackets in (//fo:table-row)[1] keep the inner table's first
    // row out. In the row with the link, the field has no stored result, so the 1 after "link" is
    // the count of page numbers.
    Check({
        {"control in a control between paragraphs", Doc(sdt(p(r("one")) + sdt(p(r("two"))) + p(r("three")))),
         "concat(count(//fo:flow/fo:block), ' ', //fo:flow)", "3 onetwothree"},
        {"control in a control in a paragraph", Doc(p(sdt(r("a") + sdt(r("b") + sdt(r("c"))) + r("d")))), "//fo:flow/fo:block", "abcd"},
        {"link and field in a control", Doc(p(sdt("<w:hyperlink w:anchor=\"m\">" + r("link") + "</w:hyperlink><w:fldSimple w:instr=\"PAGE\"/>"))),
         "concat(//fo:basic-link[@internal-destination='m'], count(//fo:page-number))", "link1"},
        {"smart tag mixing tags and runs", Doc(p(tag(r("a") + tag(r("b")) + r("c")))), "//fo:flow/fo:block", "abc"},
        {"smart tag and control inside each other", Doc(p(sdt(tag(r("a") + sdt(r("b")))) + tag(sdt(r("c")) + r("d")))),
         "//fo:flow/fo:block", "abcd"},
        {"control in a table cell", Doc("<w:tbl><w:tr><w:tc>" + sdt(sdt(p(r("cell")))) + "</w:tc></w:tr></w:tbl>"), "//fo:table-cell", "cell"},
        {"cells in nested controls", Doc("<w:tbl><w:tr><w:tc>" + p(r("a")) + "</w:tc>" + sdt("<w:tc>" + p(r("b")) + "</w:tc>" +
                                         sdt("<w:tc>" + p(r("c")) + "<w:tbl><w:tr><w:tc>" + p(r("inner")) + "</w:tc></w:tr></w:tbl></w:tc>")) +
                                         "</w:tr></w:tbl>"),
         "concat(count((//fo:table-row)[1]/fo:table-cell), ' ', (//fo:table-row)[1])", "3 abcinner"},
        // Paragraphs come first in a control that mixes them with runs.
        {"mixed control", Doc(sdt(r("run") + p(r("para")))), "//fo:flow", "pararun"},
    });
}

TEST(FoDrawings, PicturesAndShapes) {
    // Extents are in EMU, 12700 to the point, so 952500 is 75pt. The rotation is in
    // sixty-thousandths of a degree, so 5400000 is 90. The fill rectangle has no attributes, and
    // each side that is read is expected as 0.
    const std::string inlinePic =
        "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"952500\"/><a:graphic><a:graphicData "
        "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:blipFill><a:blip r:embed=\"rId10\"/>"
        "<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm rot=\"5400000\" flipH=\"1\"/></pic:spPr></pic:pic></a:graphicData></a:graphic>"
        "</wp:inline></w:drawing></w:r></w:p>";
    // The two positions use different forms: the horizontal one has an offset, 25400 EMU or 2pt,
    // written as element text, and the vertical one an alignment, written as an attribute. Only
    // the top distance is given, 12700 or 1pt, and the left one is expected as 0pt. The graphic is
    // empty, so "shape" follows from the uri alone. The polygon's start point counts as a point,
    // which makes two.
    const std::string anchorPic =
        "<w:p><w:r><w:drawing><wp:anchor distT=\"12700\" behindDoc=\"0\"><wp:positionH relativeFrom=\"column\"><wp:posOffset>25400</wp:posOffset></wp:positionH>"
        "<wp:positionV relativeFrom=\"page\"><wp:align>top</wp:align></wp:positionV><wp:extent cx=\"12700\" cy=\"25400\"/>"
        "<wp:wrapTight><wp:wrapPolygon><wp:start x=\"0\" y=\"0\"/><wp:lineTo x=\"1\" y=\"2\"/></wp:wrapPolygon></wp:wrapTight>"
        "<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"/></a:graphic></wp:anchor></w:drawing></w:r></w:p>";
    // Style lengths are turned into twentieths of a point whatever their unit: 10pt is 200, 1in is
    // 1440 and 2cm is 1133.9, rounded to 1134. The line runs from its lower right end to the
    // origin, so its bounds must be built from the smaller coordinates and the distances, 0,0 and
    // 100 by 50, and not from the order of the ends. The picture shape refers to the template
    // before it by id.
    const std::string vml =
        "<w:p><w:r><w:pict><v:shapetype id=\"_x0000_t75\" coordsize=\"21600,21600\" o:spt=\"75\"/>"
        "<v:shape type=\"#_x0000_t75\" style=\"margin-left:10pt;width:1in;height:2cm;z-index:3;rotation:5898240fd\" strokeweight=\"1pt\">"
        "<v:imagedata r:id=\"rId11\"/></v:shape>"
        "<v:line from=\"100,50\" to=\"0,0\"/>"
        "<v:rect style=\"width:10pt\"><v:textbox style=\"mso-fit-shape-to-text:t\"><w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent></v:textbox></v:rect>"
        "</w:pict></w:r></w:p>";
    // The two picture ids point to different files, which shows whether a source came from the
    // DrawingML blip or the VML image data.
    auto parts = [](const std::string& body) {
        return Parts{{"word/_rels/document.xml.rels", Rels({{"rId10", "image", "media/image1.png"}, {"rId11", "image", "media/image2.jpg"}})},
                     {"word/document.xml", Document(body)}};
    };
    // Reuses the inline picture inside a header. Its rId10 is defined only in the header's
    // relationships, so a lookup in the document's would find nothing.
    const Parts headerPic = {
        {"word/_rels/document.xml.rels", Rels({{"rId3", "header", "header1.xml"}})},
        {"word/document.xml", Document(kP + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId3\"/></w:sectPr>")},
        {"word/header1.xml", WordPart("w:hdr", inlinePic)},
        {"word/_rels/header1.xml.rels", Rels({{"rId10", "image", "media/logo.png"}})},
    };
    // In the row on the nearest shape type, "t" is defined three times. The first shape comes
    // before "beside" and takes "near" from the paragraph above, not the older "far"; the second
    // comes after "beside" and takes that. The third refers to "u", which has nothing but its id,
    // and the count of 0 shows that no attributes of "t" leak into it. VML shapes are picked out
    // by type number in these rows: 1 for the rectangle, 3 for the oval and 20 for the line.
    Check({
        {"inline type", parts(inlinePic), "//fo:alternate-content/fo:property/@type", "inline"},
        {"extent", parts(inlinePic), "concat(//fo:extent-x, ' ', //fo:extent-y)", "75pt 75pt"},
        {"picture source", parts(inlinePic), "concat(//fo:graphic/@type, ' ', //fo:source/@dir, ' ', //fo:source)", "picture /src media/image1.png"},
        {"transform", parts(inlinePic), "concat(//transform/@rotate, ' ', //transform/@hFlip, ' ', //transform/@vFlip)", "90 true false"},
        {"stretch", parts(inlinePic), "concat(count(//stretch), ' ', //stretch/@top, ' ', //stretch/@right)", "1 0 0"},
        {"anchor distances", parts(anchorPic), "concat(//fo:anchor/@distance-top, ' ', //fo:anchor/@distance-left)", "1pt 0pt"},
        {"anchor wrap", parts(anchorPic), "concat(//fo:wrap/@type, ' ', //fo:wrap/@behind-doc)", "tight 0"},
        {"anchor position", parts(anchorPic), "concat(//fo:position-x/@relative-from, ' ', //fo:position-x, ' ', //fo:position-y/@align)", "column 2pt top"},
        {"wrap polygon", parts(anchorPic), "count(//fo:wrap-polygon/*)", "2"},
        {"shape graphic", parts(anchorPic), "//fo:graphic/@type", "shape"},
        {"VML picture", parts(vml), "concat(//fo:alternate-content[1]//fo:graphic/@type, ' ', //fo:alternate-content[1]//fo:source)", "picture media/image2.jpg"},
        {"VML image data", parts(vml), "//shape/imageData/source", "media/image2.jpg"},
        {"VML template", parts(vml), "concat(//shape/template/@coordsize, ' ', //shape/template/@spt)", "21600,21600 75"},
        {"style bounds", parts(vml), "concat(//shape[1]/bounds/marginLeft/@val, ' ', //shape[1]/bounds/width/@val, ' ', //shape[1]/bounds/height/@val)", "200 1440 1134"},
        {"rotation", parts(vml), "//shape[1]/bounds/rotation/@val", "98.304"},
        {"stroke weight in mm", parts(vml), "//shape[1]/stroke/@strokeweight", "0"},
        {"line bounds", parts(vml), "concat(//shape[@type='20']/bounds/marginLeft/@val, ',', //shape[@type='20']/bounds/marginTop/@val, ',', //shape[@type='20']/bounds/width/@val, ',', //shape[@type='20']/bounds/height/@val)", "0,0,100,50"},
        {"text box", parts(vml), "concat(//shape[@type='1']/textBox/@mustFit, ' ', //shape[@type='1']/textBox/fo:block)", "t boxed"},
        {"header picture uses the header's relationships", headerPic, "//fo:static-content//fo:source", "media/logo.png"},
        // A shape takes the nearest definition before it, beside it or further back.
        {"nearest shape type", parts("<w:p><w:r><w:pict><v:shapetype id=\"t\" path=\"far\"/></w:pict></w:r></w:p>"
                                     "<w:p><w:r><w:pict><v:shapetype id=\"t\" path=\"near\"/><v:shapetype id=\"u\"/></w:pict></w:r></w:p>"
                                     "<w:p><w:r><w:pict><v:shape type=\"#t\"/><v:shapetype id=\"t\" path=\"beside\"/><v:shape type=\"#t\"/>"
                                     "<v:shape type=\"#u\"/></w:pict></w:r></w:p>"),
         "concat((//shape)[1]/template/@path, ' ', (//shape)[2]/template/@path, ' ', count((//shape)[3]/template/@*))", "near beside 0"},
        // The last occurrence counts; "-top" of margin-top is taken out first, "-left" is not.
        {"style lookup", parts("<w:p><w:r><w:pict><v:oval style=\"margin-top:5pt;top:7pt;left:3pt;margin-left:5pt\"/></w:pict></w:r></w:p>"),
         "concat(//shape/bounds/top/@val, ' ', //shape/bounds/left/@val, ' ', //shape/@type)", "7pt 5pt 3"},
    });
}

}  // namespace
