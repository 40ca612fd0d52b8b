/*
 * Exercises the XML document, node and node-list wrappers on small documents given as text or
 * written to the temporary folder. The usual path is to load a document, take its root node and
 * reach other nodes by index, by query or through a list that keeps its own position. Results come
 * back as a success flag plus an out value, and a missing node as an empty wrapper whose calls
 * fail quietly. The last test feeds entity declarations that could read a file or grow enormously
 * and checks that neither happens.
 */
#include "utils/XMLDocumentWrapper.h"

#include "platform/com/BStr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace XML;

namespace {

std::string TempPath(const std::string& name)
{
    // Falls back to /tmp when the variable is not set.
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/" + name;
}

std::u16string W(const std::string& s) { return vpcom::Utf8ToUtf16(s); }

// Owns a BSTR out value.
struct Text {
    BSTR b = nullptr;
    // Frees whatever a getter stored in b; a getter that stored nothing leaves null, which
    // SysFreeString ignores.
    ~Text() { SysFreeString(b); }
    std::string str() const { return vpcom::BStrToUtf8(b); }
};

// The comment between the two files makes three child nodes but only two elements, which tells
// counting nodes from finding them by name.
const char* FileList = "<list GUID=\"513\"><file name=\"/docs/a.docx\"/><!-- c --><file name=\"/docs/b.pdf\"/></list>";

TEST(XmlWrappers, ReadsAndIteratesAFileList)
{
    const std::string path = TempPath("list.xml");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Load reads it.
    std::ofstream(path) << FileList;
    XMLDocumentWrapper doc;
    ASSERT_TRUE(doc.Load(W(path).c_str()));
    XMLNodeWrapper root = doc.GetRootNode();
    ASSERT_FALSE(root.IsEmpty());
    Text name, guid;
    EXPECT_TRUE(root.GetName(&name.b));
    EXPECT_EQ(name.str(), "list");
    EXPECT_TRUE(root.GetAttributeValue(u"GUID", &guid.b, u"0"));
    EXPECT_EQ(guid.str(), "513");
    EXPECT_EQ(root.GetNodesCount(), 3);  // the comment counts

    XMLNodeListWrapper files = root.FindNodes(u"file");
    EXPECT_EQ(files.GetCount(), 2);
    std::vector<std::string> seen;
    // Next returns an empty wrapper at the end and goes on doing so until Start rewinds the list.
    for (XMLNodeWrapper n = files.Next(); !n.IsEmpty(); n = files.Next()) {
        Text v;
        ASSERT_TRUE(n.GetAttributeValue(u"name", &v.b, u""));
        seen.push_back(v.str());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"/docs/a.docx", "/docs/b.pdf"}));
    EXPECT_TRUE(files.Next().IsEmpty());
    EXPECT_FALSE(files.GetNode(1).IsEmpty());  // by index, iteration untouched
    EXPECT_TRUE(files.Next().IsEmpty());
    EXPECT_TRUE(files.Start());
    EXPECT_FALSE(files.Next().IsEmpty());

    // Indexes count from 0, so node 1 is the comment and its next sibling is the second file. An
    // index past the end gives an empty wrapper.
    EXPECT_FALSE(root.GetNode(1).GetNextSibling().IsEmpty());
    EXPECT_TRUE(root.GetNode(7).IsEmpty());
    // Positions in a query count from 1: file[2] is the second file, and two steps back over the
    // comment lead to the first, whose parent is the root.
    EXPECT_EQ(root.GetNode(u"file[2]").GetPreviousSibling().GetPreviousSibling().GetParent().Node(), root.Node());
}

TEST(XmlWrappers, AttributesByNameAndIndex)
{
    XMLDocumentWrapper doc;
    ASSERT_TRUE(doc.LoadXML(u"<r xmlns:w=\"urn:w\" a=\"1\" b=\"two\"><t>x</t></r>"));
    XMLNodeWrapper r = doc.GetRootNode();
    // The indexes follow the order in the text: 0 is xmlns:w, 1 is a and 2 is b.
    EXPECT_EQ(r.GetAttributesCount(), 3);  // the namespace declaration counts
    Text n0, v2;
    EXPECT_TRUE(r.GetAttributeName(0, &n0.b));
    EXPECT_EQ(n0.str(), "xmlns:w");
    EXPECT_TRUE(r.GetAttributeValue(2, &v2.b));
    EXPECT_EQ(v2.str(), "two");
    EXPECT_FALSE(r.GetAttributeValue(9, &v2.b));
    EXPECT_EQ(v2.str(), "two");  // untouched on failure

    VARIANT v;
    // The VARIANT form reports a missing attribute as success with VT_NULL, whereas the form with
    // a default returns false and delivers the default.
    EXPECT_TRUE(r.GetAttributeValue(u"missing", &v));
    EXPECT_EQ(v.vt, VT_NULL);
    EXPECT_TRUE(r.GetAttributeValue(u"a", &v));
    EXPECT_EQ(v.vt, VT_BSTR);
    // Frees the string that the variant holds.
    VariantClear(&v);
    Text fallback;
    EXPECT_FALSE(r.GetAttributeValue(u"missing", &fallback.b, u"dflt"));
    EXPECT_EQ(fallback.str(), "dflt");

    // The integer, floating-point and string overloads are tried in turn; the numbers must read
    // back as plain text.
    EXPECT_TRUE(r.SetAttributeValue(u"n", 42));
    EXPECT_TRUE(r.SetAttributeValue(u"d", 1.5));
    EXPECT_TRUE(r.SetAttributeValue(u"s", u"<&\">"));
    Text n, d;
    r.GetAttributeValue(u"n", &n.b, u"");
    r.GetAttributeValue(u"d", &d.b, u"");
    EXPECT_EQ(n.str(), "42");
    EXPECT_EQ(d.str(), "1.5");

    // Text nodes have no attributes.
    XMLNodeWrapper text = r.GetNode(u"t/text()");
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_EQ(text.GetAttributesCount(), 0);
    EXPECT_FALSE(text.SetAttributeValue(u"a", 1));
    EXPECT_FALSE(text.GetAttributeValue(u"a", &v));

    r.RemoveAttribute(1);  // "a"
    EXPECT_FALSE(r.GetAttributeValue(u"a", &fallback.b, u""));
    // The namespace declaration goes too, which is why the count falls to 0.
    r.RemoveAllAttributes();
    EXPECT_EQ(r.GetAttributesCount(), 0);
}

TEST(XmlWrappers, EditsAndSaves)
{
    XMLDocumentWrapper doc;
    EXPECT_EQ(doc.CreateProcessingInstruction(u"xml-stylesheet", u"href=\"s.xsl\""), S_OK);
    XMLNodeWrapper root = doc.AppendNode(u"root");
    ASSERT_FALSE(root.IsEmpty());
    EXPECT_TRUE(doc.AppendNode(u"second").IsEmpty());  // one document element only
    XMLNodeWrapper item = root.AppendNode(u"item");
    EXPECT_TRUE(item.SetText(u"caf\u00e9 & co"));
    // Appending a node that is already in the tree adds a second one and leaves the first in
    // place, so the count becomes 2.
    root.AppendNode(item);  // a deep copy
    EXPECT_EQ(root.GetNodesCount(), 2);
    // Takes out the original, so the text read back after saving comes from the copy.
    XMLNodeWrapper removed = root.RemoveNode(root.GetNode(0));
    EXPECT_FALSE(removed.IsEmpty());
    EXPECT_EQ(root.GetNodesCount(), 1);
    root.AppendNode(u"gone");
    root.AppendNode(u"gone");
    // Removes every child of that name, here both of them.
    root.RemoveNodes(u"gone");
    EXPECT_EQ(root.GetNodesCount(), 1);

    const std::string path = TempPath("saved.xml");
    ASSERT_TRUE(doc.Save(W(path).c_str()));
    XMLDocumentWrapper back;
    ASSERT_TRUE(back.Load(W(path).c_str()));
    Text text;
    EXPECT_TRUE(back.GetRootNode().GetNode(u"item").GetText(&text.b));
    // The accented letter U+00E9 comes back as the two UTF-8 bytes C3 A9.
    EXPECT_EQ(text.str(), "caf\xC3\xA9 & co");
    Text xml;
    EXPECT_TRUE(back.GetXML(&xml.b));
    EXPECT_NE(xml.str().find("xml-stylesheet"), std::string::npos);
    EXPECT_NE(xml.str().find("&amp;"), std::string::npos);

    // Saving again without a path goes to the loaded file; a text-loaded one has none.
    back.GetRootNode().SetAttributeValue(u"v", 2);
    EXPECT_TRUE(back.Save(u""));
    XMLDocumentWrapper fromText;
    fromText.LoadXML(u"<a/>");
    EXPECT_FALSE(fromText.Save(u""));
}

TEST(XmlWrappers, FailuresAreResultsNotCrashes)
{
    XMLDocumentWrapper doc;
    EXPECT_FALSE(doc.Load(W(TempPath("missing.xml")).c_str()));
    EXPECT_TRUE(doc.GetRootNode().IsEmpty());
    // A failed parse leaves the document without a root node.
    EXPECT_FALSE(doc.LoadXML(u"<a><b></a>"));
    EXPECT_TRUE(doc.GetRootNode().IsEmpty());
    EXPECT_FALSE(doc.Load(nullptr));
    EXPECT_TRUE(doc.LoadXML(u""));  // clears
    doc.Clear();                     // nothing to clear
    EXPECT_TRUE(doc.GetRootNode().IsEmpty());

    XMLNodeWrapper empty;
    Text t;
    EXPECT_FALSE(empty.GetName(&t.b));
    EXPECT_EQ(empty.GetNodesCount(), 0);
    EXPECT_TRUE(empty.GetNode(u"x").IsEmpty());
    EXPECT_TRUE(empty.FindNodes(u"x").IsEmpty());
    EXPECT_TRUE(empty.AppendNode(u"x").IsEmpty());
    // Even without a node the default is delivered, together with false.
    EXPECT_FALSE(empty.GetAttributeValue(u"x", &t.b, u"d"));
    EXPECT_EQ(t.str(), "d");
    XMLNodeListWrapper list;
    EXPECT_FALSE(list.Start());
    EXPECT_TRUE(list.Next().IsEmpty());

    // Copies share the node; self-assignment keeps it.
    ASSERT_TRUE(doc.LoadXML(u"<a/>"));
    XMLNodeWrapper a = doc.GetRootNode();
    XMLNodeWrapper b = a;
    b = b;
    EXPECT_EQ(b.Node(), a.Node());
}

TEST(XmlWrappers, HostileDocumentsReadNoFileAndStayBounded)
{
    const std::string secret = TempPath("secret.txt");
    std::ofstream(secret) << "TOPSECRET";
    XMLDocumentWrapper doc;
    const std::string xxe = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret +
                            "\">]><r>&x;</r>";
    // Refusing the document and accepting it with the entity unexpanded both pass; only the file's
    // text in the output fails.
    if (doc.LoadXML(W(xxe).c_str())) {
        Text xml;
        doc.GetXML(&xml.b);
        EXPECT_EQ(xml.str().find("TOPSECRET"), std::string::npos);
    }

    std::ostringstream laughs;
    laughs << "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY l0 \"lol\">";
    // Each level refers ten times to the one below. With three letters in l0, l9 would expand to 3
    // × 10^9 characters.
    for (int i = 1; i < 10; ++i)
        laughs << "<!ENTITY l" << i << " \"" << std::string() << "&l" << i - 1 << ";&l" << i - 1 << ";&l" << i - 1
               << ";&l" << i - 1 << ";&l" << i - 1 << ";&l" << i - 1 << ";&l" << i - 1 << ";&l" << i - 1 << ";&l"
               << i - 1 << ";&l" << i - 1 << ";\">";
    laughs << "]><l>&l9;</l>";
    // Here too a refusal passes; an accepted document must keep its text below ten million bytes.
    if (doc.LoadXML(W(laughs.str()).c_str())) {
        Text text;
        doc.GetRootNode().GetText(&text.b);
        EXPECT_LT(text.str().size(), 10'000'000u);
    }
}

}  // namespace
