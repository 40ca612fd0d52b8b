// The XSLT and streaming reader/writer roles of platform/xml.
#include "platform/xml/XmlStreamReader.h"
#include "platform/xml/XmlStreamWriter.h"
#include "platform/xml/XslTransform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The temporary stream writes and closes within its statement, so the file is complete when the
// path is returned. An older file of the same name is overwritten.
std::string TempFile(const std::string& name, const std::string& content) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp ? tmp : "/tmp") + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// The variable holds a result tree fragment, which XSLT 1.0 cannot search with a path;
// exsl:node-set() turns it into nodes, so the count depends on that extension. The output text is
// the reference with its ampersand escaped once more, to be written unescaped.
const char* kIdentityWithNodeSet = R"(<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:exsl="http://exslt.org/common"
    extension-element-prefixes="exsl">
  <xsl:output method="xml" encoding="UTF-8"/>
  <xsl:template match="/">
    <xsl:variable name="tmp"><n>a</n><n>b</n></xsl:variable>
    <out count="{count(exsl:node-set($tmp)/n)}"><xsl:value-of select="/in"/>
      <xsl:text disable-output-escaping="yes">&amp;#61692;</xsl:text></out>
  </xsl:template>
</xsl:stylesheet>)";

TEST(XslTransform, AppliesWithNodeSetAndOutputEscaping) {
    vpxml::XslTransform t;
    ASSERT_TRUE(t.Load(kIdentityWithNodeSet));
    std::string out, error;
    ASSERT_TRUE(t.ApplyToText("<in>x &amp; y</in>", out, &error)) << error;
    // The value taken from the input is escaped again, giving "x &amp; y", while the text with
    // escaping disabled loses one level, so "&amp;#61692;" arrives as "&#61692;". The blanks
    // between the two instructions belong to the stylesheet and are stripped.
    EXPECT_NE(out.find("<out count=\"2\">x &amp; y&#61692;</out>"), std::string::npos) << out;
}

TEST(XslTransform, RefusesBrokenStylesheetsAndInputs) {
    vpxml::XslTransform t;
    std::string error;
    EXPECT_FALSE(t.Load("<xsl:stylesheet", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(t.IsLoaded());
    // Well-formed but not a stylesheet that compiles.
    EXPECT_FALSE(t.Load(R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"><xsl:template match="/"><xsl:value-of/></xsl:template></xsl:stylesheet>)"));
    // The same object loads a good stylesheet after two failures, so a failed load must not leave
    // it unusable.
    ASSERT_TRUE(t.Load(kIdentityWithNodeSet));
    std::string out;
    // Here the stylesheet is good and the input is broken; the failure has to come from
    // ApplyToText().
    EXPECT_FALSE(t.ApplyToText("<in>", out, &error));
}

TEST(XslTransform, TransformErrorsAreReported) {
    vpxml::XslTransform t;
    ASSERT_TRUE(t.Load(R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
        <xsl:template match="/"><xsl:message terminate="yes">stopped here</xsl:message></xsl:template></xsl:stylesheet>)"));
    std::string out, error;
    // The stylesheet loads without trouble and stops only while it runs. Its own message has to
    // reach the caller through the error string.
    EXPECT_FALSE(t.ApplyToText("<a/>", out, &error));
    EXPECT_NE(error.find("stopped here"), std::string::npos) << error;
}

TEST(XslTransform, DoesNotExpandOutsideEntities) {
    // The file really exists and can be read, so its text missing from the output cannot be blamed
    // on a wrong path.
    const std::string secret = TempFile("secret.txt", "TOP-SECRET");
    vpxml::XslTransform t;
    ASSERT_TRUE(t.Load(kIdentityWithNodeSet));
    std::string out;
    const std::string doc = "<!DOCTYPE in [<!ENTITY x SYSTEM \"file://" + secret + "\">]><in>&x;</in>";
    // Whether the call succeeds is left open; only the output is checked.
    t.ApplyToText(doc, out);
    EXPECT_EQ(out.find("TOP-SECRET"), std::string::npos);
}

TEST(XslTransform, MayNotWriteFiles) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string target = std::string(tmp ? tmp : "/tmp") + "/written-by-xslt.txt";
    // The raw string is interrupted to insert the target path, which makes the stylesheet point at
    // a file this test can look for.
    const std::string sheet = R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
        xmlns:exsl="http://exslt.org/common" extension-element-prefixes="exsl">
      <xsl:template match="/"><exsl:document href=")" + target + R"(" method="text">x</exsl:document><r/></xsl:template>
    </xsl:stylesheet>)";
    vpxml::XslTransform t;
    // Naming an output file is no error at load time. The ban takes effect when the instruction is
    // run.
    ASSERT_TRUE(t.Load(sheet));
    std::string out;
    EXPECT_FALSE(t.ApplyToText("<a/>", out));
    // A stream opened on a file that doesn't exist is not good, so this shows that nothing was
    // created.
    EXPECT_FALSE(std::ifstream(target).good());
}

TEST(XmlStreamWriter, CopiesADocumentUnderAnElement) {
    const std::string path = TempFile("part.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:doc xmlns:w=\"urn:w\" w:a=\"1 &amp; 2\"><!-- note --><?pi data?><w:t xml:space=\"preserve\"> x </w:t>"
        "<w:e/><![CDATA[<raw>]]></w:doc>");
    vpxml::XmlStreamReader reader;
    ASSERT_TRUE(reader.Open(path));
    vpxml::XmlStreamWriter writer;
    writer.StartDocument(true);
    writer.StartElement("oox:package", "urn:oox");
    // The URI is left out because the enclosing element has already bound the prefix oox.
    writer.StartElement("oox:part");
    writer.WriteAttribute("oox:name", "a&b");
    std::string error;
    // The reader stands at its beginning, so the whole document is copied. Its XML declaration is
    // not, since one in the middle of the output would be malformed.
    ASSERT_TRUE(writer.WriteNode(reader, &error)) << error;
    writer.FullEndElement();
    writer.StartElement("oox:empty");
    writer.FullEndElement();
    // The package element is still open at this point and is closed by EndDocument().
    ASSERT_TRUE(writer.EndDocument());
    ASSERT_TRUE(writer.Flush());
    // The copied w:e keeps its short form, while FullEndElement() writes an end tag even for the
    // empty oox:empty. Comments, processing instructions and CDATA sections pass through
    // unchanged.
    EXPECT_EQ(writer.Text(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<oox:package xmlns:oox=\"urn:oox\"><oox:part oox:name=\"a&amp;b\">"
              "<w:doc xmlns:w=\"urn:w\" w:a=\"1 &amp; 2\"><!-- note --><?pi data?><w:t xml:space=\"preserve\"> x </w:t>"
              "<w:e/><![CDATA[<raw>]]></w:doc></oox:part><oox:empty></oox:empty></oox:package>\n");
}

TEST(XmlStreamWriter, FailsOnBrokenOrDoctypedSources) {
    struct Case {
        const char* name;
        const char* content;
    } cases[] = {
        {"broken.xml", "<a><b></a>"},
        {"doctype.xml", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"},
    };
    for (const Case& c : cases) {
        vpxml::XmlStreamReader reader;
        // Opening succeeds for both files, because their content is only judged once WriteNode()
        // reads it.
        ASSERT_TRUE(reader.Open(TempFile(c.name, c.content)));
        vpxml::XmlStreamWriter writer;
        writer.StartElement("root");
        EXPECT_FALSE(writer.WriteNode(reader)) << c.name;
        EXPECT_TRUE(writer.Failed());
        // The failure sticks to the writer: later calls are refused as well, so a caller may check
        // once at the end.
        EXPECT_FALSE(writer.FullEndElement());
    }
}

TEST(XmlStreamReader, MissingFileDoesNotOpen) {
    vpxml::XmlStreamReader reader;
    EXPECT_FALSE(reader.Open("/nonexistent/part.xml"));
    EXPECT_FALSE(reader.IsOpen());
}

}  // namespace
