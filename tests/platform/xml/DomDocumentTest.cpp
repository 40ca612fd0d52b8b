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

fs::path Scratch(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    fs::path dir = fs::path(tmp ? tmp : "/tmp") / "xml_dom_tests";
    fs::create_directories(dir);
    return dir / name;
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::atomic<int> g_umaskCalls{0};

// Sets the mask without passing through umask(), which the tests watch.
mode_t SetMask(mode_t mask) { return static_cast<mode_t>(::syscall(SYS_umask, mask)); }

}  // namespace

// Every umask() call of the code under test comes here: while one thread sets the mask to learn
// it, files that other threads create get the wrong modes.
extern "C" mode_t umask(mode_t mask)
{
    ++g_umaskCalls;
    return SetMask(mask);
}

TEST(DomDocument, LoadsTextAndDropsWhitespaceOnlyTextUnlessAsked)
{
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
    EXPECT_EQ(doc.documentElement().text(), "Привет");
    EXPECT_EQ(doc.url(), path.string());
}

TEST(DomDocument, LoadOfMissingFileOrFolderFails)
{
    DomDocument doc;
    EXPECT_FALSE(doc.load(Scratch("missing.xml").string()));
    EXPECT_NE(doc.parseError().reason.find("cannot open"), std::string::npos);
    EXPECT_FALSE(doc.load(Scratch("").string()));
}

TEST(DomDocument, SaveWritesUtf8WithDeclarationAndRoundTrips)
{
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML("<r a=\"1\">Grüße &amp; &lt;x&gt;</r>"));
    fs::path path = Scratch("saved.xml");
    ASSERT_TRUE(doc.save(path.string()));
    std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_NE(bytes.find("Grüße &amp; &lt;x&gt;"), std::string::npos);

    DomDocument again;
    ASSERT_TRUE(again.load(path.string()));
    EXPECT_EQ(again.documentElement().text(), "Grüße & <x>");
    EXPECT_TRUE(again.save("")) << "an empty path saves where the document came from";
}

TEST(DomDocument, SavedFilesFollowTheUmaskWhichIsNeverChanged)
{
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML("<r/>"));
    const mode_t original = SetMask(022);
    for (mode_t mask : {mode_t(022), mode_t(027), mode_t(077), mode_t(002)}) {
        SetMask(mask);
        const fs::path path = Scratch("mode.xml");
        fs::remove(path);
        g_umaskCalls = 0;
        ASSERT_TRUE(doc.save(path.string()));
        EXPECT_EQ(g_umaskCalls.load(), 0) << std::oct << mask;
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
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
    const std::string general = "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret.string() + "\">]><r>&e;</r>";
    const std::string parameter = "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + secret.string() + "\"> %p;]><r/>";
    const std::string subset = "<!DOCTYPE r SYSTEM \"file://" + secret.string() + "\"><r/>";
    for (const std::string& text : {general, parameter, subset}) {
        DomDocument doc;
        doc.loadXML(text);
        EXPECT_EQ(doc.xml().find("TOPSECRET"), std::string::npos) << text;
    }
}

TEST(DomDocument, EntityExpansionBombFailsCleanly)
{
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lollollollollollollollollollol\">";
    bomb += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    for (int i = 2; i <= 9; ++i) {
        std::string prev = "&lol" + std::to_string(i - 1) + ";";
        std::string body;
        for (int k = 0; k < 10; ++k)
            body += prev;
        bomb += "<!ENTITY lol" + std::to_string(i) + " \"" + body + "\">";
    }
    bomb += "]><lolz>&lol9;</lolz>";
    auto start = std::chrono::steady_clock::now();
    DomDocument doc;
    EXPECT_FALSE(doc.loadXML(bomb));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(DomDocument, InternalEntitiesExpandButHugeModeRefusesThem)
{
    const std::string text = "<!DOCTYPE r [<!ENTITY n \"name\">]><r>&n;</r>";
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML(text));
    EXPECT_EQ(doc.documentElement().text(), "name");

    DomDocument huge;
    huge.setAllowHugeText(true);
    EXPECT_FALSE(huge.loadXML(text));
    EXPECT_NE(huge.parseError().reason.find("entity"), std::string::npos);
}

TEST(DomDocument, HugeTextLoadsWithTheOption)
{
    std::string text = "<r>" + std::string(11 * 1000 * 1000, 'A') + "</r>";
    DomDocument huge;
    huge.setAllowHugeText(true);
    ASSERT_TRUE(huge.loadXML(text));
    EXPECT_EQ(huge.documentElement().text().size(), 11u * 1000 * 1000);
}

TEST(DomDocument, DeepNestingFailsCleanly)
{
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
    DomNode kid = doc.documentElement().firstChild();
    DomNode created = doc.createElement("made");
    ASSERT_TRUE(doc.loadXML("<new/>"));
    EXPECT_EQ(kid.text(), "k");
    EXPECT_EQ(doc.documentElement().nodeName(), "new");
    // A node of the replaced tree is copied in.
    DomNode appended = doc.documentElement().appendChild(created);
    ASSERT_FALSE(appended.isNull());
    EXPECT_EQ(doc.xml(), "<new><made/></new>\n");
}

TEST(DomDocument, SelectionNamespacesResolvePrefixes)
{
    DomDocument doc;
    ASSERT_TRUE(doc.loadXML("<r xmlns=\"urn:x\"><i>1</i><i>2</i></r>"));
    EXPECT_TRUE(doc.selectSingleNode("r/i").isNull()) << "XPath names without prefix mean no namespace";
    ASSERT_TRUE(doc.setSelectionNamespaces("xmlns:x='urn:x'"));
    EXPECT_EQ(doc.selectNodes("x:r/x:i").length(), 2);
    EXPECT_FALSE(doc.setSelectionNamespaces("garbage"));
    EXPECT_TRUE(doc.selectSingleNode("((").isNull()) << "a bad expression selects nothing";
}
