// Loading, saving and the parser's safety defaults.
#include "platform/xml/DomDocument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace vpxml;
namespace fs = std::filesystem;

namespace {

// The folder is created on every call, so a test can write to the returned path straight away. An
// empty name gives the folder itself, which the test for failing loads uses.
fs::path Scratch(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    fs::path dir = fs::path(tmp ? tmp : "/tmp") / "xml_dom_tests";
    fs::create_directories(dir);
    return dir / name;
}

// Binary mode and a plain byte string let a test store text in another encoding unchanged. The
// stream closes on return, so a load that follows sees the whole file.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take every byte, blanks and line breaks included, up to the
    // default-constructed end iterator. Formatted reading with >> would skip them.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Atomic because the counter is raised inside umask(), which any thread may call.
std::atomic<int> g_umaskCalls{0};

// Sets the mask without passing through umask(), which the tests watch.
mode_t SetMask(mode_t mask) { return static_cast<mode_t>(::syscall(SYS_umask, mask)); }

}  // namespace

// Every umask() call of the code under test comes here: while one thread sets the mask to learn
// it, files that other threads create get the wrong modes.
extern "C" mode_t umask(mode_t mask)
{
    // The call is counted and still carried out, so code that does use umask() behaves as usual
    // and only the count gives it away.
    ++g_umaskCalls;
    return SetMask(mask);
}

TEST(DomDocument, LoadsTextAndDropsWhitespaceOnlyTextUnlessAsked)
{
    // With all blank text kept, the root has five children: blank, b, blank, c, blank. By default
    // the three blank ones go and two remain. The text " x " keeps its outer blanks because it
    // isn't blank as a whole.
    const std::string text = "<a>\n  <b> x </b>\n  <c xml:space=\"preserve\"> </c>\n</a>";
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML(text));
    DomNode root = doc.documentElement();
    EXPECT_EQ(root.childCount(), 2);
    EXPECT_EQ(root.childAt(0).text(), " x ");
    EXPECT_EQ(root.childAt(1).childCount(), 1) << "xml:space=preserve keeps blank text";

    DomDocument kept;
    kept.setPreserveWhiteSpace(true);
    ASSERT_TRUE(kept.loadXML(text));
    EXPECT_EQ(kept.documentElement().childCount(), 5);
}

TEST(DomDocument, MalformedTextFailsWithReasonAndLeavesEmptyDocument)
{
    DomDocument doc;
    // The first load has to succeed so that the failing one has a tree to discard. Otherwise an
    // empty document afterwards would prove nothing.
    ASSERT_TRUE(doc.loadXML("<ok/>"));
    EXPECT_FALSE(doc.loadXML("<a><b></a>"));
    EXPECT_NE(doc.parseError().errorCode, 0);
    EXPECT_FALSE(doc.parseError().reason.empty());
    EXPECT_TRUE(doc.documentElement().isNull());
    EXPECT_FALSE(doc.loadXML(""));
}

TEST(DomDocument, LoadHonoursDeclaredEncoding)
{
    fs::path path = Scratch("cp1251.xml");
    // "Привет" in windows-1251.
    WriteFile(path, "<?xml version=\"1.0\" encoding=\"windows-1251\"?><t>\xCF\xF0\xE8\xE2\xE5\xF2</t>");
    DomDocument doc;
    ASSERT_TRUE(doc.load(path.string()));
    // Strings come out as UTF-8 whatever the file's encoding: the six windows-1251 bytes become
    // twelve here.
    EXPECT_EQ(doc.documentElement().text(), "Привет");
    EXPECT_EQ(doc.url(), path.string());
}

TEST(DomDocument, LoadOfMissingFileOrFolderFails)
{
    DomDocument doc;
    EXPECT_FALSE(doc.load(Scratch("missing.xml").string()));
    EXPECT_NE(doc.parseError().reason.find("cannot open"), std::string::npos);
    // The empty name makes this the path of an existing folder. POSIX lets a folder be opened for
    // reading, so a successful open alone can't count as a successful load.
    EXPECT_FALSE(doc.load(Scratch("").string()));
}

TEST(DomDocument, SaveWritesUtf8WithDeclarationAndRoundTrips)
{
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML("<r a=\"1\">Grüße &amp; &lt;x&gt;</r>"));
    fs::path path = Scratch("saved.xml");
    ASSERT_TRUE(doc.save(path.string()));
    std::string bytes = ReadFile(path);
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix: nothing may come before the declaration.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    // Letters outside ASCII are written as UTF-8 bytes, not as character references, while the
    // reserved characters stay escaped.
    EXPECT_NE(bytes.find("Grüße &amp; &lt;x&gt;"), std::string::npos);

    DomDocument again;
    ASSERT_TRUE(again.load(path.string()));
    EXPECT_EQ(again.documentElement().text(), "Grüße & <x>");
    // This works because load() recorded the path. A document filled by loadXML() has no such
    // path, and the same call fails for it, as SaveFailsWithoutAddressOrIntoMissingFolder shows.
    EXPECT_TRUE(again.save("")) << "an empty path saves where the document came from";
}

TEST(DomDocument, SavedFilesFollowTheUmaskWhichIsNeverChanged)
{
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML("<r/>"));
    // The mask can be read only by setting one. The call returns the process's own mask, which the
    // last line of the test puts back for the tests that follow.
    const mode_t original = SetMask(022);
    for (mode_t mask : {mode_t(022), mode_t(027), mode_t(077), mode_t(002)}) {
        SetMask(mask);
        const fs::path path = Scratch("mode.xml");
        // An existing file could pass on its old mode, so it is removed first and the mode seen
        // below comes from this save.
        fs::remove(path);
        // Reset in each round. SetMask() enters the kernel directly and adds nothing to the count,
        // so any call counted comes from save().
        g_umaskCalls = 0;
        ASSERT_TRUE(doc.save(path.string()));
        EXPECT_EQ(g_umaskCalls.load(), 0) << std::oct << mask;
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // A new file asks for 0666 and the kernel takes away the bits of the mask: 022 leaves
        // 0644, 027 leaves 0640, 077 leaves 0600 and 002 leaves 0664.
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
        // SetMask() returns the mask that was in force, so setting the same value again shows that
        // save() left it as it was. This catches a change made by direct system call too, which
        // the counter would miss.
        EXPECT_EQ(SetMask(mask), mask);
    }
    SetMask(original);
}

TEST(DomDocument, SaveFailsWithoutAddressOrIntoMissingFolder)
{
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML("<r/>"));
    EXPECT_FALSE(doc.save(""));
    EXPECT_FALSE(doc.save(Scratch("no-such-dir/x.xml").string()));
}

TEST(DomDocument, ExternalEntitiesAreNeverRead)
{
    fs::path secret = Scratch("secret.txt");
    WriteFile(secret, "TOPSECRET");
    // The three texts cover the places where XML can name an outside file: an entity used in
    // content, a parameter entity expanded inside the document type, and the external subset.
    const std::string general = "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret.string() + "\">]><r>&e;</r>";
    const std::string parameter = "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + secret.string() + "\"> %p;]><r/>";
    const std::string subset = "<!DOCTYPE r SYSTEM \"file://" + secret.string() + "\"><r/>";
    for (const std::string& text : {general, parameter, subset}) {
        DomDocument doc;
        // The result is ignored on purpose. The load may refuse the text or leave the entity out;
        // the rule is only that the file's content never shows up in the tree.
        doc.loadXML(text);
        EXPECT_EQ(doc.xml().find("TOPSECRET"), std::string::npos) << text;
    }
}

TEST(DomDocument, EntityExpansionBombFailsCleanly)
{
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lollollollollollollollollollol\">";
    bomb += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    // Each level refers ten times to the one before, so lol2 holds 10 copies of lol1 and lol9
    // holds 10^8 of them. A few hundred bytes of input per level would grow past any sensible
    // memory limit if they were expanded.
    for (int i = 2; i <= 9; ++i) {
        std::string prev = "&lol" + std::to_string(i - 1) + ";";
        std::string body;
        for (int k = 0; k < 10; ++k)
            body += prev;
        bomb += "<!ENTITY lol" + std::to_string(i) + " \"" + body + "\">";
    }
    // In content, in an attribute, and through a loop.
    const std::string cases[] = {
        bomb + "]><lolz>&lol9;</lolz>",
        bomb + "]><lolz a=\"&lol9;\"/>",
        "<!DOCTYPE r [<!ENTITY a \"x&b;\"><!ENTITY b \"y&a;\">]><r>&a;</r>",
    };
    // Both settings have to fail: allowing huge text must not lift the bound on entity expansion.
    for (bool huge : {false, true}) {
        for (const std::string& text : cases) {
            DomDocument doc;
            doc.setAllowHugeText(huge);
            // The last 30 characters tell the cases apart in the output. Every case has to be at
            // least that long, or the unsigned subtraction would wrap.
            EXPECT_FALSE(doc.loadXML(text)) << huge << text.substr(text.size() - 30);
        }
    }
}

TEST(DomDocument, InternalEntitiesExpandAlsoWithHugeText)
{
    // This is the counterpart to the expansion bomb: ordinary nested entities must still work. The
    // entity "both" expands to name&name, so the content "&n; &both;" becomes "name name&name".
    const std::string text = "<!DOCTYPE r [<!ENTITY n \"name\"><!ENTITY both \"&n;&amp;&n;\">]><r t=\"&n;\">&n; &both;</r>";
    for (bool huge : {false, true}) {
        DomDocument doc;
        doc.setAllowHugeText(huge);
        ASSERT_TRUE(doc.loadXML(text)) << huge << " " << doc.parseError().reason;
        EXPECT_EQ(doc.documentElement().text(), "name name&name");
        EXPECT_EQ(doc.documentElement().getAttribute("t"), "name");
    }
}

TEST(DomDocument, HugeTextLoadsWithTheOption)
{
    std::string text = "<r>" + std::string(11 * 1000 * 1000, 'A') + "</r>";
    DomDocument huge;
    huge.setAllowHugeText(true);
    ASSERT_TRUE(huge.loadXML(text));
    // The full length of 11 million characters shows that the long run was neither cut off nor
    // partly lost.
    EXPECT_EQ(huge.documentElement().text().size(), 11u * 1000 * 1000);
}

TEST(DomDocument, DeepNestingFailsCleanly)
{
    // The elements are opened and never closed, so the load has to fail in any case. What counts
    // is that it returns with an error after 100000 levels instead of exhausting the stack.
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "<d>";
    DomDocument doc;
    EXPECT_FALSE(doc.loadXML(text));
}

TEST(DomDocument, HandlesOutliveReload)
{
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML("<old><kid>k</kid></old>"));
    // Two kinds of handle are held across the reload: one to a node inside the old tree and one to
    // a node that was never attached. Both must keep their nodes usable after the tree is
    // replaced.
    DomNode kid = doc.documentElement().firstChild();
    DomNode created = doc.createElement("made");
    ASSERT_TRUE(doc.loadXML("<new/>"));
    EXPECT_EQ(kid.text(), "k");
    EXPECT_EQ(doc.documentElement().nodeName(), "new");
    // A node of the replaced tree is copied in.
    DomNode appended = doc.documentElement().appendChild(created);
    ASSERT_FALSE(appended.isNull());
    // The xml() of a document ends with a line break; that of a single node does not.
    EXPECT_EQ(doc.xml(), "<new><made/></new>\n");
}

TEST(DomDocument, SelectionNamespacesResolvePrefixes)
{
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML("<r xmlns=\"urn:x\"><i>1</i><i>2</i></r>"));
    EXPECT_TRUE(doc.selectSingleNode("r/i").isNull()) << "XPath names without prefix mean no namespace";
    ASSERT_TRUE(doc.setSelectionNamespaces("xmlns:x='urn:x'"));
    // XPath matches by namespace URI, not by prefix. The document declares "urn:x" as its default
    // and never uses the prefix x, yet both elements are found.
    EXPECT_EQ(doc.selectNodes("x:r/x:i").length(), 2);
    EXPECT_FALSE(doc.setSelectionNamespaces("garbage"));
    EXPECT_TRUE(doc.selectSingleNode("((").isNull()) << "a bad expression selects nothing";
}

TEST(DomDocument, ReleaseFreesADetachedSubtreeAtOnce)
{
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML("<r><kept/></r>"));
    DomNode block = doc.createElement("block");
    DomNode inner = block.appendChild(doc.createElement("inner"));
    inner.appendChild(doc.createTextNode("text"));
    DomNode moved = doc.documentElement().firstChild();
    block.appendChild(moved);  // was in the tree, now below the detached block
    // Made before the release and used after it, this node shows that releasing one detached
    // subtree leaves other detached nodes alone.
    DomNode kept = doc.createElement("kept");
    DomNode linked = doc.documentElement().appendChild(doc.createElement("linked"));

    EXPECT_FALSE(doc.release(linked)) << "a node with a parent stays";
    // The handles to nodes inside the block are given up first, because release() frees the whole
    // subtree, including the element moved in from the document.
    inner = DomNode();
    moved = DomNode();
    EXPECT_TRUE(doc.release(block));
    // release() empties the handle it is given, so the caller is not left holding a freed node.
    EXPECT_TRUE(block.isNull());
    EXPECT_EQ(doc.documentElement().xml(), "<r><linked/></r>");
    // Nodes made after a release are still freed with the document; a removed node can be
    // released too.
    DomNode later = doc.createElement("later");
    later.appendChild(kept);
    DomNode removed = doc.documentElement().removeChild(linked);
    EXPECT_TRUE(doc.release(removed));
    DomDocument other;
    DomNode foreign = other.createElement("x");
    // The foreign node has no parent either; it is refused because it belongs to another document.
    EXPECT_FALSE(doc.release(foreign));
}

TEST(DomDocument, NodesSerialiseAsUtf8InTextAndAttributes)
{
    DomDocument doc;
    DomNode element = doc.createElement("e");
    element.setAttribute("name", "\xd0\x9f & <");
    element.appendChild(doc.createTextNode("\xd0\x9f"));
    // The element was never placed in a tree and its document has no declared encoding, yet the
    // letter is written as its two UTF-8 bytes in both places.
    EXPECT_EQ(element.xml(), "<e name=\"\xd0\x9f &amp; &lt;\">\xd0\x9f</e>");
}

namespace {
// Holds plain strings instead of node handles, because a piece is freed once its handler is done
// while the tests compare the list after the load.
struct Piece {
    std::string name;
    std::string parent;
    std::string text;
    bool operator==(const Piece&) const = default;
};

// Loads the text piece by piece, splitting the elements named "split"; the pieces seen.
std::vector<Piece> LoadPieces(const std::string& text, bool* ok, DomDocument* doc = nullptr)
{
    fs::path path = Scratch("pieces.xml");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // parser opens it.
    std::ofstream(path, std::ios::binary) << text;
    DomDocument local;
    // A caller that wants to inspect the remaining tree or the parse error passes its own
    // document; otherwise a local one is used and dropped.
    DomDocument& target = doc ? *doc : local;
    std::vector<Piece> pieces;
    *ok = target.loadInPieces(
        path.string(), [](const DomNode& element) { return element.nodeName() == "split"; },
        [&](const DomNode& piece) {
            // The piece still hangs in the tree while the handler runs, so its parent can be asked
            // for here and only here.
            pieces.push_back({piece.nodeName(), piece.parentNode().nodeName(), piece.text()});
        });
    fs::remove(path);
    return pieces;
}
}  // namespace

TEST(DomDocument, LoadInPiecesHandsOverEachCompletePieceInOrder)
{
    // Larger than the chunks the parser is fed, with entities in one variant.
    const std::string big(100000, 'x');
    std::string body = "<r xmlns='urn:r' xmlns:l='urn:l'>\n <head l:a='1'>h&amp;</head>\n <split n='s'>";
    for (int i = 0; i < 30; ++i)
        body += "<p>" + std::to_string(i) + big + "</p>\n";
    body += "tail text</split><bin>" + big + "</bin></r>";
    // A split element is handed over at its start tag, before its children, so its text is still
    // empty at that moment.
    std::vector<Piece> expected = {{"head", "r", "h&"}, {"split", "r", ""}};
    for (int i = 0; i < 30; ++i)
        expected.push_back({"p", "split", std::to_string(i) + big});
    // The line breaks between the p elements are blank text and are dropped. The last one is
    // directly followed by "tail text", belongs to the same text node and is kept.
    expected.push_back({"#text", "split", "\ntail text"});
    expected.push_back({"bin", "r", big});
    for (const std::string& text : {body, "<!DOCTYPE r [<!ENTITY amp2 '&#38;'>]>" + body}) {
        bool ok = false;
        DomDocument doc;
        std::vector<Piece> pieces = LoadPieces(text, &ok, &doc);
        ASSERT_TRUE(ok) << doc.parseError().reason;
        // The order gives head, split, 30 p elements, the text and bin, 34 in all. The size is
        // asserted first because the loop indexes both lists.
        ASSERT_EQ(pieces.size(), expected.size());
        for (size_t i = 0; i < pieces.size(); ++i)
            EXPECT_TRUE(pieces[i] == expected[i]) << i << ": " << pieces[i].name << " in " << pieces[i].parent << ": "
                                                  << pieces[i].text.substr(0, 20);
        // What stays: the document element and the split element, empty.
        EXPECT_EQ(doc.documentElement().childCount(), 1);
        // Emptying the split element takes its children only; its attributes stay readable after
        // the load.
        EXPECT_EQ(doc.documentElement().firstChild().getAttribute("n"), "s");
        EXPECT_FALSE(doc.documentElement().firstChild().hasChildNodes());
    }
}

TEST(DomDocument, LoadInPiecesSplitsAnElementThatStartsInALaterChunk)
{
    // The piece before it is freed while the parser waits for more input between the two.
    const size_t firstChunks = 4 + 64 * 1024;
    std::string text = "<r><a>";
    // The text so far is 6 characters and the closing tag with its line break is 5, so 65540 - 6 -
    // 5 = 65529 letters bring the total to exactly 65540. The split element then begins with the
    // next chunk.
    text += std::string(firstChunks - text.size() - 5, 'x') + "</a>\n";
    ASSERT_EQ(text.size(), firstChunks);
    text += "<split><p>1</p><p>2</p></split></r>";
    bool ok = false;
    std::vector<Piece> pieces = LoadPieces(text, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_TRUE(pieces[1] == (Piece{"split", "r", ""}));
    EXPECT_TRUE(pieces[3] == (Piece{"p", "split", "2"}));
}

TEST(DomDocument, LoadInPiecesFailsLikeLoad)
{
    // Starts as the opposite of the expected result, so the false below has to come from the load.
    bool ok = true;
    // A broken end: the pieces before it were handed over.
    std::vector<Piece> pieces = LoadPieces("<r><a>1</a><b>2</b><c>", &ok);
    EXPECT_FALSE(ok);
    // The element c has no end tag and so never became a complete piece; only a and b are in the
    // list.
    EXPECT_TRUE((pieces == std::vector<Piece>{{"a", "r", "1"}, {"b", "r", "2"}}));
    // An undeclared prefix is no error, as in load().
    pieces = LoadPieces("<r><a u:x='1'>t</a></r>", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(pieces.size(), 1u);
    // The encoding declaration is honoured; the entity bound holds.
    pieces = LoadPieces("<?xml version='1.0' encoding='windows-1251'?><r><a>\xCF</a><b/></r>", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(pieces.front().text, "П");
    // Each entity repeats the one before ten times: a has 10 characters, b has 100, and h would
    // have 10^8. Used twice, that makes 200 million characters in one piece, and the bound must
    // stop it here as it does in loadXML().
    LoadPieces("<!DOCTYPE r [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
               "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'><!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'>"
               "<!ENTITY e '&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;'><!ENTITY f '&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;'>"
               "<!ENTITY g '&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;'><!ENTITY h '&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;'>]>"
               "<r><a>&h;&h;</a></r>",
               &ok);
    EXPECT_FALSE(ok);
    // An exception of the handler ends the load and passes on.
    fs::path path = Scratch("pieces-throw.xml");
    std::ofstream(path) << "<r><a/><b/><c/></r>";
    DomDocument doc;
    int seen = 0;
    EXPECT_THROW(doc.loadInPieces(
                     path.string(), [](const DomNode&) { return false; },
                     [&](const DomNode&) {
                         if (++seen == 2)
                             throw std::runtime_error("stop");
                     }),
                 std::runtime_error);
    // The handler threw at its second call, and the third element was never offered to it.
    EXPECT_EQ(seen, 2);
    fs::remove(path);
}
