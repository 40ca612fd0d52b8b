// The "Metadata" text built from a book's description.
#include "Fb2TestSupport.h"

#include "modules/fb2/FictionBookReader.h"

#include <gtest/gtest.h>

using namespace fb2test;

// Wraps a description in a whole book, reads it with ReadMetadata and compares the exact string,
// so element order, escaping and omission are checked together. A book that gives no metadata
// expects an empty string, not an empty meta element.
TEST(Metadata, TableOfDescriptions)
{
    struct Case {
        const char* name;
        std::string description;
        // The full text metadata() must return. The last name comes first, then the first or
        // middle name, and the separating space is written even without a last name, which is why
        // the first-name-only case expects " John" with a leading space.
        std::string expected;
    } cases[] = {
        {"name and author", TitleInfo("<author><first-name>John</first-name><last-name>Smith</last-name></author>"
                                      "<book-title>A &amp; B</book-title>"),
         "<meta><author>Smith John</author><name>A &amp; B</name></meta>"},
        {"first name only", TitleInfo("<author><first-name>John</first-name></author>"), "<meta><author> John</author></meta>"},
        {"middle name", TitleInfo("<author><last-name>Li</last-name><middle-name>Q</middle-name></author>"),
         "<meta><author>Li Q</author></meta>"},
        {"only the first author", TitleInfo("<author><last-name>One</last-name></author><author><last-name>Two</last-name></author>"),
         "<meta><author>One</author></meta>"},
        {"author without names", TitleInfo("<author><nickname>n</nickname></author>"), ""},
        {"annotation text joined", TitleInfo("<annotation><p>a &lt;b&gt;</p><p>'c'</p></annotation>"),
         "<meta><annotation>a &lt;b&gt;&apos;c&apos;</annotation></meta>"},
        {"cover", TitleInfo("<coverpage><image l:href='#c.jpg'/></coverpage>"), "<meta><coverpage>1</coverpage></meta>"},
        {"cover with empty href", TitleInfo("<coverpage><image l:href=''/></coverpage>"), ""},
        {"publisher without title-info", "<description><publish-info><publisher>P \"Q\"</publisher></publish-info></description>",
         "<meta><publisher>P &quot;Q&quot;</publisher></meta>"},
        {"indented file", "<description>\n  <title-info>\n    <book-title>T</book-title>\n    <annotation>\n      <p>a b</p>\n"
                          "      <p> c</p>\n    </annotation>\n  </title-info>\n</description>",
         "<meta><name>T</name><annotation>a b c</annotation></meta>"},
        {"empty description", "<description/>", ""},
        {"no description", "", ""},
    };
    for (const Case& c : cases) {
        fs::path dir = ScratchDir("metadata");
        WriteFile(dir / "b.fb2", Book(c.description, "<body/>"));
        // A new reader for each case, so text left from the previous book cannot satisfy or spoil
        // this one.
        FB2Converter::FictionBookReader reader;
        // Reading succeeds even when nothing is found: the cases that expect "" still expect true.
        // False is kept for the inputs of the next test.
        EXPECT_TRUE(reader.ReadMetadata((dir / "b.fb2").string())) << c.name;
        EXPECT_EQ(reader.metadata(), c.expected) << c.name;
    }
}

// The prefixed book is well-formed, but its elements carry the fb: prefix and are not recognised,
// so it fails just like the unfinished file. The file missing.fb2 is deliberately not written.
TEST(Metadata, PrefixedBooksAndBrokenFilesGiveNothing)
{
    fs::path dir = ScratchDir("metadata-bad");
    WriteFile(dir / "prefixed.fb2",
              "<fb:FictionBook xmlns:fb='http://www.gribuser.ru/xml/fictionbook/2.0'><fb:description><fb:title-info>"
              "<fb:book-title>T</fb:book-title></fb:title-info></fb:description></fb:FictionBook>");
    WriteFile(dir / "broken.fb2", "<FictionBook><description>");
    for (const char* name : {"prefixed.fb2", "broken.fb2", "missing.fb2"}) {
        FB2Converter::FictionBookReader reader;
        EXPECT_FALSE(reader.ReadMetadata((dir / name).string())) << name;
        // A failed read must leave the text empty, not partly built.
        EXPECT_EQ(reader.metadata(), "") << name;
    }
}

// The title is stored as seven single bytes, while the expected text is UTF-8 with two bytes per
// letter, so the strings match only if the bytes are decoded by the declared encoding.
TEST(Metadata, EncodingDeclarationIsHonoured)
{
    fs::path dir = ScratchDir("metadata-1251");
    // "Повесть" in windows-1251.
    WriteFile(dir / "b.fb2", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><FictionBook><description><title-info>"
                             "<book-title>\xCF\xEE\xE2\xE5\xF1\xF2\xFC</book-title></title-info></description></FictionBook>");
    FB2Converter::FictionBookReader reader;
    ASSERT_TRUE(reader.ReadMetadata((dir / "b.fb2").string()));
    EXPECT_EQ(reader.metadata(), "<meta><name>Повесть</name></meta>");
}
