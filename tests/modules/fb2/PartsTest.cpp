// The DOCX parts: reading the skeleton, relationships, styles, notes and writing.
#include "Fb2TestSupport.h"

#include "modules/fb2/DocxPackage.h"
#include "modules/fb2/Skeleton.h"
#include "modules/fb2/ZipUnpacker.h"

#include <gtest/gtest.h>

using namespace FB2Converter;
using namespace fb2test;

namespace {
// The skeleton, unpacked into a fresh template folder.
fs::path UnpackedSkeleton(const std::string& name)
{
    // Extract works on paths, so the archive held in memory is first written to disk. It lies
    // beside the Origin folder, not in it, so a count of the files in Origin sees just the
    // unpacked parts.
    fs::path dir = ScratchDir(name);
    auto bytes = SkeletonArchive();
    WriteFile(dir / "origin.docx", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // EXPECT_TRUE and not ASSERT_TRUE, because gtest's ASSERT macros return without a value and so
    // cannot stand in a function that returns one.
    EXPECT_TRUE(ZipUnpacker().Extract((dir / "origin.docx").string(), (dir / "Origin").string()));
    return dir / "Origin";
}
}  // namespace

TEST(Parts, SkeletonHoldsTheFourteenFilesItPromises)
{
    fs::path origin = UnpackedSkeleton("skeleton");
    int files = 0;
    // The recursive walk also visits the folders themselves, which add 0 to the count.
    for (const auto& entry : fs::recursive_directory_iterator(origin))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 14);
    DocxPackage package(origin.string(), true, false);
    EXPECT_TRUE(package.ReadParts());
    // Parts are looked up through the folder, so the first member can stay empty.
    Converted skeleton{{}, origin};
    EXPECT_EQ(skeleton.part("word/styles.xml").selectNodes("/w:styles/w:style").length(), 21);
    EXPECT_EQ(skeleton.part("word/_rels/document.xml.rels").selectNodes("/rel:Relationships/rel:Relationship").length(), 8);
    EXPECT_EQ(skeleton.document().selectSingleNode("//w:sectPr/w:pgMar/@w:left").text(), "850");
}

// Depends on the reading order: docProps/app.xml comes before the main document. With it gone
// ReadParts returns false at that point, and the document object is still without a root element
// although its file is in the folder. Reading the document earlier would break this test.
TEST(Parts, ReadPartsStopsAtTheFirstMissingPart)
{
    fs::path origin = UnpackedSkeleton("skeleton-missing");
    fs::remove(origin / "docProps/app.xml");
    DocxPackage package(origin.string(), true, false);
    EXPECT_FALSE(package.ReadParts());
    EXPECT_TRUE(package.document().document().documentElement().isNull()) << "parts after the missing one are not read";
}

// Identifiers follow the order of the calls, with pictures and hyperlinks sharing one counter:
// aa.jpg takes 10, the link 11, a.jpg 12 and x 13.
TEST(Parts, RelationshipsAreNumberedFromTenAndFoundByExactName)
{
    fs::path origin = UnpackedSkeleton("rels");
    DocumentRels rels(origin.string());
    ASSERT_TRUE(rels.Read());
    // Looking up an unknown name gives an empty string and must not create an entry; the next call
    // still receives the first number, rId10.
    EXPECT_EQ(rels.FindRelationshipId("a.jpg"), "");
    EXPECT_EQ(rels.ImageRelationshipId("aa.jpg"), "rId10");
    EXPECT_EQ(rels.AddHyperlinkRelationship("http://e.org/x?a=1&b=<2>"), "rId11");
    // These two names are chosen to trip a substring search: "a.jpg" is the tail of "aa.jpg", and
    // "x" occurs in the hyperlink's target. Such a search would answer rId10 and rId11 instead of
    // rId12 and rId13.
    rels.ImageRelationshipId("a.jpg");
    rels.ImageRelationshipId("x");
    EXPECT_EQ(rels.ImageRelationshipId("aa.jpg"), "rId10") << "one relationship per picture";
    EXPECT_EQ(rels.FindRelationshipId("aa.jpg"), "rId10");
    EXPECT_EQ(rels.FindRelationshipId("a.jpg"), "rId12") << "no match on a part of another name";
    EXPECT_EQ(rels.FindRelationshipId("x"), "rId13") << "never the hyperlink whose target contains x";

    fs::path out = ScratchDir("rels-out");
    fs::create_directories(out / "word/_rels");
    ASSERT_TRUE(rels.Write(out.string()));
    std::string text = ReadFile(out / "word/_rels/document.xml.rels");
    // Compared as raw text, since parsing would undo the escaping of & and < > that is being
    // checked. The hyperlink also needs TargetMode="External", because its target is no part of
    // the package.
    EXPECT_NE(text.find("<Relationship Id=\"rId11\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/hyperlink\" Target=\"http://e.org/x?a=1&amp;b=&lt;2&gt;\" TargetMode=\"External\"/>"),
              std::string::npos)
        << text;
    Converted written{{}, out};
    vpxml::DomDocument doc = written.part("word/_rels/document.xml.rels");
    // The skeleton's 8 relationships plus the 4 added here. The second request for aa.jpg added
    // none, otherwise there would be 13.
    EXPECT_EQ(doc.selectNodes("/rel:Relationships/rel:Relationship").length(), 12);
    EXPECT_EQ(doc.selectSingleNode("//rel:Relationship[@Id='rId10']/@Target").text(), "media/aa.jpg");
}

// Reads the skeleton's 21 styles and writes them back with five more. Items 0 to 20 are the
// skeleton's and 21 to 25 the converter's, in the order of the ids array.
TEST(Parts, StylesAddFiveConverterStylesAfterTheSkeletons)
{
    fs::path origin = UnpackedSkeleton("styles");
    Styles styles(origin.string());
    ASSERT_TRUE(styles.Read());
    fs::path out = ScratchDir("styles-out");
    fs::create_directories(out / "word");
    ASSERT_TRUE(styles.Write(out.string()));
    Converted written{{}, out};
    vpxml::DomDocument doc = written.part("word/styles.xml");
    vpxml::DomNodeList all = doc.selectNodes("/w:styles/w:style");
    ASSERT_EQ(all.length(), 26);
    const char* ids[] = {"EpigraphStyle", "StrongStyle", "EmphasisStyle", "PoemLineStyle", "ParagraphStyle"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(all.item(21 + i).getAttribute("w:styleId"), ids[i]);
    // The serialised element is compared as a whole, so the order of attributes and children is
    // fixed too, not just their values.
    EXPECT_EQ(all.item(21).xml(),
              "<w:style w:type=\"paragraph\" w:styleId=\"EpigraphStyle\"><w:name w:val=\"EpigraphStyle\"/>"
              "<w:pPr><w:ind w:left=\"4200\"/><w:jc w:val=\"right\"/></w:pPr><w:rPr><w:i/></w:rPr></w:style>");
    EXPECT_EQ(all.item(23).getAttribute("w:type"), "character");
    EXPECT_EQ(all.item(24).xml(),
              "<w:style w:type=\"paragraph\" w:styleId=\"PoemLineStyle\"><w:name w:val=\"PoemLineStyle\"/>"
              "<w:pPr><w:ind w:left=\"3500\"/><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:style>");
    // Counts the ParagraphStyle elements that have a w:basedOn child; zero means that the style
    // inherits from no other style.
    EXPECT_EQ(doc.selectNodes("//w:style[w:basedOn][@w:styleId='ParagraphStyle']").length(), 0);
}

TEST(Parts, NotesKeepTheSkeletonsEntriesThenTheHeldOnes)
{
    fs::path origin = UnpackedSkeleton("notes");
    Footnotes notes(origin.string());
    ASSERT_TRUE(notes.Read());
    vpxml::DomDocument& doc = notes.document();
    // Added in descending order on purpose: the result must keep the order of insertion, so a sort
    // by id would be noticed.
    for (const char* id : {"5", "2"}) {
        vpxml::DomNode note = doc.createElement("w:footnote");
        note.setAttribute("w:id", id);
        notes.holder().appendChild(note);
    }
    fs::path out = ScratchDir("notes-out");
    fs::create_directories(out / "word");
    ASSERT_TRUE(notes.Write(out.string()));
    Converted written{{}, out};
    vpxml::DomNodeList ids = written.part("word/footnotes.xml").selectNodes("/w:footnotes/w:footnote/@w:id");
    ASSERT_EQ(ids.length(), 4);
    // The ids are single digits, so joining them checks values and order at once: 0 and 1 from the
    // skeleton, then 5 and 2 from the holder.
    EXPECT_EQ(ids.item(0).text() + ids.item(1).text() + ids.item(2).text() + ids.item(3).text(), "0152");
}

TEST(Parts, WritingIntoExistingFoldersOverwritesTheParts)
{
    fs::path origin = UnpackedSkeleton("rewrite");
    fs::path out = ScratchDir("rewrite-out");
    WriteFile(out / "word/styles.xml", "old");
    // The first round replaces a file that is not even XML, the second the output of the first.
    // Both read from the untouched origin folder.
    for (int round = 0; round < 2; ++round) {
        DocxPackage package(origin.string(), true, false);
        ASSERT_TRUE(package.ReadParts());
        EXPECT_TRUE(package.WriteParts(out.string()));
    }
    Converted written{{}, out};
    // Still 21 + 5 styles. Had the second round added to the first one's output, there would be
    // more than 26.
    EXPECT_EQ(written.part("word/styles.xml").selectNodes("/w:styles/w:style").length(), 26);
    EXPECT_TRUE(fs::is_directory(out / "word/media"));
}
