// Building and changing trees: names, namespaces, attributes, moves and selections.
#include "platform/xml/DomDocument.h"

#include <gtest/gtest.h>

using namespace vpxml;

namespace {
// The prefix r is declared but not used in the tree, so a node that binds to it must have found
// the declaration on the document element. The existing child of w:body serves as the reference
// for insertions.
const char* kWordDoc =
    "<w:document xmlns:w=\"urn:w\" xmlns:r=\"urn:r\"><w:body><w:sectPr/></w:body></w:document>";
}

TEST(DomNode, PrefixedElementsBindToTheDocumentElementsNamespaces)
{
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML(kWordDoc));
    // The prefix w works in XPath without a call to setSelectionNamespaces(), because the document
    // element declares it.
    DomNode body = doc.selectSingleNode("w:document/w:body");
    ASSERT_FALSE(body.isNull());

    DomNode p = doc.createElement("w:p");
    EXPECT_EQ(p.nodeName(), "w:p");
    EXPECT_EQ(p.baseName(), "p");
    EXPECT_EQ(p.namespaceURI(), "urn:w");
    // The element is still detached here, so r is looked up through the document and not through
    // any parent. The prefix xml needs no declaration, as XML itself reserves it.
    ASSERT_TRUE(p.setAttribute("r:id", "rId1"));
    ASSERT_TRUE(p.setAttribute("xml:space", "preserve"));
    body.insertBefore(p, body.firstChild());
    // The new element carries no declarations of its own: its names are bound to those already on
    // the document element, not to copies.
    EXPECT_EQ(doc.documentElement().xml(),
              "<w:document xmlns:w=\"urn:w\" xmlns:r=\"urn:r\"><w:body><w:p r:id=\"rId1\" xml:space=\"preserve\"/>"
              "<w:sectPr/></w:body></w:document>");
    EXPECT_EQ(doc.selectNodes("//w:p[@r:id='rId1']").length(), 1);

    // While the document element is detached, new nodes still bind.
    DomNode root = doc.removeChild(doc.documentElement());
    ASSERT_FALSE(root.isNull());
    // The document currently has no document element to search, so the namespaces of the detached
    // one must still be remembered.
    EXPECT_EQ(doc.createElement("w:tbl").namespaceURI(), "urn:w");
    EXPECT_FALSE(doc.appendChild(root).isNull());
    EXPECT_TRUE(doc.appendChild(doc.createElement("second")).isNull()) << "one document element only";
}

TEST(DomNode, KnownNamespacesBindNodesMadeBeforeTheLoad)
{
    DomDocument doc;
    ASSERT_TRUE(doc.setKnownNamespaces("xmlns:w='urn:w'"));
    // Nothing is loaded yet, so only the known namespaces can supply the URI for the prefix w.
    DomNode p = doc.createElement("w:p");
    p.setAttribute("w:rsid", "1");
    EXPECT_EQ(p.namespaceURI(), "urn:w");
    ASSERT_TRUE(doc.loadXML(kWordDoc));
    DomNode body = doc.selectSingleNode("w:document/w:body");
    // A node made before the first load joins as itself, and handles to it stay good. A node
    // belonging to a replaced tree is copied instead, as the reload test for documents shows.
    EXPECT_EQ(body.appendChild(p), p) << "the same node joins the loaded tree";
    EXPECT_EQ(doc.selectNodes("//w:p[@w:rsid='1']").length(), 1);
    // The declaration isn't repeated on the element although it was bound before the document
    // element existed; in the output it relies on the one above it.
    EXPECT_NE(doc.xml().find("<w:p w:rsid=\"1\"/>"), std::string::npos);
}

TEST(DomNode, ElementInNamespaceReusesTheDeclaredDefault)
{
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML("<Relationships xmlns=\"urn:rels\"/>"));
    DomNode rel = doc.createElementNS("urn:rels", "Relationship");
    rel.setAttribute("Target", "a&b<c>\"'");
    doc.documentElement().appendChild(rel);
    // In attribute values &, <, > and the double quote are escaped, while the apostrophe stays as
    // it is, since the value stands in double quotes. No xmlns appears on the child because its
    // URI is already the default.
    EXPECT_EQ(doc.documentElement().xml(),
              "<Relationships xmlns=\"urn:rels\"><Relationship Target=\"a&amp;b&lt;c&gt;&quot;'\"/></Relationships>");
    DomNode other = doc.createElementNS("urn:other", "o:x");
    // Nothing in the document declares this URI, so the element brings its own declaration and can
    // be written alone.
    EXPECT_EQ(other.xml(), "<o:x xmlns:o=\"urn:other\"/>");
}

// Reserved characters, and tabs and line breaks (which a reader turns into blanks), in a
// namespace URI come back as they were.
TEST(DomNode, NamespaceUrisWithReservedCharactersAreWrittenEscaped)
{
    DomDocument doc;
    // The tab and line breaks are given as character references because a parser turns literal
    // ones in an attribute value into blanks. That is also why the output has to write them as
    // references again.
    ASSERT_TRUE(doc.loadXML("<a xmlns=\"urn:d?x=1&amp;y=&lt;2\"><x:b xmlns:x=\"urn:&amp;&amp;&#9;&#10;&#13;\"/></a>"));
    const std::string dir = ::testing::TempDir();
    ASSERT_TRUE(doc.save(dir + "/ns-escaped.xml"));
    for (const std::string& text : {doc.xml(), doc.documentElement().xml(), doc.documentElement().firstChild().xml()}) {
        DomDocument again;
        ASSERT_TRUE(again.loadXML(text)) << text;
        // The third text is the inner element written on its own, so its document element carries
        // the second URI. The first two texts start with the outer element and its URI.
        EXPECT_TRUE(again.documentElement().namespaceURI() == "urn:d?x=1&y=<2" ||
                    again.documentElement().namespaceURI() == "urn:&&\t\n\r")
            << text;
    }
    DomDocument saved;
    ASSERT_TRUE(saved.load(dir + "/ns-escaped.xml"));
    EXPECT_EQ(saved.documentElement().namespaceURI(), "urn:d?x=1&y=<2");
    EXPECT_EQ(saved.documentElement().firstChild().namespaceURI(), "urn:&&\t\n\r")
        << "a tab or line break in a namespace changed over save and load";
    // Escaping is a matter of output only; after xml() and save() the tree must still hold the
    // plain characters.
    EXPECT_EQ(doc.documentElement().namespaceURI(), "urn:d?x=1&y=<2") << "the document itself is unchanged";
}

TEST(DomNode, AttributesListNamespaceDeclarations)
{
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML("<a xmlns=\"urn:d\" xmlns:l=\"urn:l\" l:href=\"#x\" id=\"7\"/>"));
    DomNode a = doc.documentElement();
    DomNamedNodeMap attrs = a.attributes();
    // Namespace declarations count as attributes here: two of them plus two real attributes give
    // four. They come first, followed by the attributes in their written order.
    ASSERT_EQ(attrs.length(), 4);
    const char* names[] = {"xmlns", "xmlns:l", "l:href", "id"};
    const char* bases[] = {"xmlns", "l", "href", "id"};
    const char* values[] = {"urn:d", "urn:l", "#x", "7"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(attrs.item(i).nodeName(), names[i]);
        EXPECT_EQ(attrs.item(i).baseName(), bases[i]);
        EXPECT_EQ(attrs.item(i).text(), values[i]);
        EXPECT_EQ(attrs.item(i).nodeType(), NodeType::Attribute);
    }
    // An index past the end gives an empty handle, not an error, so a caller can test for the end
    // with isNull().
    EXPECT_TRUE(attrs.item(4).isNull());
    EXPECT_EQ(a.getAttribute("xmlns:l"), "urn:l");
    EXPECT_EQ(attrs.getNamedItem("l:href").text(), "#x");
    EXPECT_FALSE(a.hasAttribute("href")) << "names are compared as written";

    // Setting an existing name changes its value and adds no second attribute. The value is plain
    // text in both directions; escaping happens only on output.
    ASSERT_TRUE(a.setAttribute("id", "8 & 9"));
    EXPECT_EQ(a.getAttribute("id"), "8 & 9");
    EXPECT_TRUE(a.removeAttribute("id"));
    // The second removal finds nothing and reports that by returning false.
    EXPECT_FALSE(a.removeAttribute("id"));
    EXPECT_EQ(a.attributes().length(), 3);
}

TEST(DomNode, AppendMovesAndRefusesCycles)
{
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML("<r><a><x/></a><b/></r>"));
    DomNode a = doc.selectSingleNode("r/a");
    DomNode b = doc.selectSingleNode("r/b");
    DomNode x = doc.selectSingleNode("r/a/x");
    // A node has one parent, so appending it elsewhere also takes it out of its old place; no
    // separate removeChild() is needed.
    EXPECT_EQ(b.appendChild(x), x);
    EXPECT_EQ(doc.documentElement().xml(), "<r><a/><b><x/></b></r>");
    // After the move above, x lies below b. Hanging b under x would close a loop cut off from the
    // document, so the call returns an empty handle.
    EXPECT_TRUE(x.appendChild(b).isNull()) << "a node into its own subtree";
    EXPECT_TRUE(x.appendChild(x).isNull());

    // Text nodes are never merged away: every handle stays the node it was.
    DomNode t1 = doc.createTextNode("one ");
    DomNode t2 = doc.createTextNode("two");
    // Two neighbouring text nodes are allowed to stay separate. A library that joined them would
    // free the second and leave t2 pointing at nothing.
    a.appendChild(t1);
    a.appendChild(t2);
    EXPECT_EQ(a.childCount(), 2);
    EXPECT_EQ(a.text(), "one two");
    EXPECT_EQ(t2.nodeName(), "#text");
    EXPECT_EQ(t2.parentNode(), a);

    DomNode removed = doc.documentElement().removeChild(a);
    // The removed node comes back as itself with its children, ready to be inserted again.
    EXPECT_EQ(removed, a);
    EXPECT_TRUE(a.parentNode().isNull());
    EXPECT_EQ(a.text(), "one two");
    EXPECT_TRUE(doc.documentElement().removeChild(a).isNull()) << "not a child any more";
}

TEST(DomNode, AppendFromAnotherDocumentCopiesAndTakesOut)
{
    DomDocument book;
    ASSERT_TRUE(book.loadXML("<FictionBook xmlns=\"urn:fb\" xmlns:l=\"urn:l\"><image l:href=\"#c.jpg\"/></FictionBook>"));
    DomDocument part;
    ASSERT_TRUE(part.loadXML(kWordDoc));
    DomNode image = book.documentElement().firstChild();
    DomNode body = part.selectSingleNode("w:document/w:body");
    // Nodes cannot be shared between documents, so the move makes a copy and the returned handle
    // is the one to go on with.
    DomNode placed = body.appendChild(image);
    ASSERT_FALSE(placed.isNull());
    EXPECT_EQ(placed.nodeName(), "image");
    EXPECT_EQ(placed.getAttribute("l:href"), "#c.jpg");
    EXPECT_EQ(placed.ownerDocument(), part);
    // Although a copy was made, the original leaves its document, so the call acts as a move there
    // too.
    EXPECT_EQ(book.documentElement().childCount(), 0);
    // The prefix l was declared on the old document's root, which stays behind. Without its own
    // declaration the copied attribute would have an unbound prefix.
    EXPECT_NE(part.xml().find("xmlns:l=\"urn:l\""), std::string::npos) << "namespaces travel with the copy";
}

TEST(DomNode, InsertReplaceCloneAndSiblings)
{
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML("<r><a k=\"v\"><i/></a><c/></r>"));
    DomNode r = doc.documentElement();
    DomNode a = r.firstChild();
    DomNode c = r.lastChild();
    DomNode b = doc.createElement("b");
    EXPECT_EQ(r.insertBefore(b, c), b);
    EXPECT_EQ(a.nextSibling(), b);
    EXPECT_EQ(c.previousSibling(), b);

    DomNode deep = a.cloneNode(true);
    // A shallow clone drops the children but keeps the attributes.
    DomNode shallow = a.cloneNode(false);
    EXPECT_EQ(deep.xml(), "<a k=\"v\"><i/></a>");
    EXPECT_EQ(shallow.xml(), "<a k=\"v\"/>");
    EXPECT_TRUE(deep.parentNode().isNull());

    // The node that was replaced is returned, and the clone, which had no parent until now, takes
    // its place.
    EXPECT_EQ(r.replaceChild(deep, c), c);
    EXPECT_EQ(r.xml(), "<r><a k=\"v\"><i/></a><b/><a k=\"v\"><i/></a></r>");
    // Three children have the indexes 0 to 2; anything outside that range, negative numbers
    // included, gives an empty handle.
    EXPECT_TRUE(r.childAt(3).isNull());
    EXPECT_TRUE(r.childAt(-1).isNull());
}

TEST(DomNode, SetTextReplacesChildrenAndEscapesOnOutput)
{
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML("<r><a>x<b/></a></r>"));
    DomNode a = doc.documentElement().firstChild();
    // Taken before setText() removes the element from its parent, so that the handle can be
    // checked afterwards.
    DomNode b = a.lastChild();
    // The argument is taken as characters, not as markup: the < cannot start an element and
    // appears escaped in the output.
    ASSERT_TRUE(a.setText("1 < 2 & 3"));
    EXPECT_EQ(a.xml(), "<a>1 &lt; 2 &amp; 3</a>");
    EXPECT_EQ(b.nodeName(), "b") << "an old child stays usable";
    ASSERT_TRUE(a.setText(""));
    // Setting an empty string removes the children and leaves no empty text node behind.
    EXPECT_FALSE(a.hasChildNodes());
}

TEST(DomNode, SelectionsFromNodesAndIteration)
{
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML("<Options><FB2Options><GenerateContent val=\"FALSE\"/></FB2Options>"
                            "<file/><file/><file/></Options>"));
    // A path may end in an attribute; the result is a node whose text() is the attribute's value.
    EXPECT_EQ(doc.selectSingleNode("Options/FB2Options/GenerateContent/@val").text(), "FALSE");
    EXPECT_TRUE(doc.selectSingleNode("Options/Missing/@val").isNull());

    // The path starts from the document element, so it names only "file", while selections on the
    // document begin with the root's name.
    DomNodeList files = doc.documentElement().selectNodes("file");
    ASSERT_EQ(files.length(), 3);
    int visited = 0;
    files.reset();
    while (!files.nextNode().isNull())
        ++visited;
    EXPECT_EQ(visited, 3);
    // The list doesn't start over by itself: after the end it keeps giving empty handles until
    // reset() is called.
    EXPECT_TRUE(files.nextNode().isNull());
    EXPECT_FALSE(files.item(2).isNull()) << "item() does not depend on the iteration";
}

TEST(DomNode, EmptyHandlesAnswerEmpty)
{
    // Calls on an empty handle give empty results and do not crash, so code can chain lookups and
    // test only the last result.
    DomNode none;
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(none.nodeName(), "");
    EXPECT_EQ(none.text(), "");
    EXPECT_FALSE(none.setAttribute("a", "b"));
    EXPECT_TRUE(none.appendChild(none).isNull());
    EXPECT_EQ(none.childNodes().length(), 0);
    EXPECT_EQ(none.attributes().length(), 0);
    EXPECT_TRUE(none.selectSingleNode("*").isNull());
    DomDocument doc;
    // An XML name cannot contain a blank, so no element is made.
    EXPECT_TRUE(doc.createElement("bad name").isNull());
    EXPECT_TRUE(doc.documentElement().isNull());
}
