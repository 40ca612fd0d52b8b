// The package XML of a folder and the module's work around the stylesheet: paths, part order,
// both package builders, results and the written file.
#include "modules/fo/FoExporter.h"
#include "modules/fo/FoPaths.h"
#include "modules/fo/PackageBuilder.h"
#include "tests/modules/fo/FoTestSupport.h"

#include <gtest/gtest.h>

#include <regex>

#include <chrono>
#include <filesystem>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace fotest;
namespace fs = std::filesystem;

// The part names of a package text, in order.
std::vector<std::string> PartNames(const std::string& package) {
    // Finds each oox:name=" and takes the text up to the next quote. For oox:name="word/a.xml" the
    // key is 10 characters long, so the name starts at at + 10. The next search begins one
    // character after the last hit, which keeps the loop moving forward.
    std::vector<std::string> names;
    const std::string key = "oox:name=\"";
    for (size_t at = package.find(key); at != std::string::npos; at = package.find(key, at + 1)) {
        const size_t start = at + key.size();
        names.push_back(package.substr(start, package.find('"', start) - start));
    }
    return names;
}

// The folder as the FB2 import writes it: the main parts, a footer, theme and notes.
std::map<std::string, std::string> ImportedFolder() {
    // Put in front of the parts so that the tests can see the builder leave it out; a second XML
    // declaration inside the package would make it malformed.
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    // Keyed by path, so a test can replace, add or erase single parts before it writes the folder.
    // The order of this map is not the order of the package.
    return {
        {"[Content_Types].xml", decl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", decl + Rels({{"rId1", "officeDocument", "word/document.xml"}})},
        {"word/_rels/document.xml.rels", decl + Rels({{"rId4", "footnotes", "footnotes.xml"}, {"rId5", "endnotes", "endnotes.xml"},
                                                      {"rId7", "theme", "theme/theme1.xml"}, {"rId8", "footer", "footer1.xml"}})},
        {"word/settings.xml", decl + WordPart("w:settings", "<w:defaultTabStop w:val=\"708\"/>")},
        {"word/webSettings.xml", decl + WordPart("w:webSettings", "")},
        {"word/fontTable.xml", decl + WordPart("w:fonts", "")},
        {"word/styles.xml", decl + Styles("")},
        {"word/document.xml", decl + Document("<w:p><w:r><w:t xml:space=\"preserve\">Hello &amp; welcome</w:t></w:r></w:p>"
                                              "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId8\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>")},
        {"docProps/app.xml", decl + "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\"/>"},
        {"docProps/core.xml", decl + "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\"/>"},
        {"word/footer1.xml", decl + WordPart("w:ftr", "<w:p><w:r><w:t>- </w:t></w:r><w:fldSimple w:instr=\"PAGE \\* MERGEFORMAT\"/></w:p>")},
        {"word/theme/theme1.xml", decl + "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"/>"},
        {"word/footnotes.xml", decl + WordPart("w:footnotes", "")},
        {"word/endnotes.xml", decl + WordPart("w:endnotes", "")},
    };
}

// Both slash and backslash separate, whichever comes last: "/a\b/c" gives "c". A path that ends in
// a separator has no last element and gives an empty string.
TEST(FoPaths, LastPathElement) {
    const std::pair<std::string, std::string> cases[] = {
        {"c:\\out\\book.fo", "book.fo"}, {"/x/book.fo", "book.fo"}, {"book.fo", "book.fo"},
        {"/x/dir/", ""}, {"c:\\dir\\", ""}, {"", ""}, {"/a\\b/c", "c"},
    };
    for (const auto& [path, last] : cases) EXPECT_EQ(flowsheet::LastPathElement(path), last) << path;
}

TEST(FoPaths, PartsStayInsideTheFolder) {
    const std::string root = ScratchFolder("confine");
    WriteFiles(root, {{"word/footer1.xml", "<a/>"}});
    const std::string outside = ScratchFolder("confine-outside");
    WriteFiles(outside, {{"secret.xml", "<secret/>"}});
    // The link's target is a real file, so the refusal of word/link/secret.xml comes from where it
    // leads, not from a missing file, and cannot be decided from the name alone.
    fs::create_directory_symlink(outside, root + "/word/link");
    EXPECT_TRUE(flowsheet::PartFilePath(root, "word/footer1.xml"));
    // Climbs out of word/ but lands inside the root, so it is accepted. The file does not exist,
    // which shows that only the place is judged here.
    EXPECT_TRUE(flowsheet::PartFilePath(root, "word/../customXml/item1.xml"));
    for (const char* name : {"word/../../confine-outside/secret.xml", "/etc/passwd", "../x.xml", "word/link/secret.xml",
                             "word\\..\\..\\x.xml", ""})
        EXPECT_FALSE(flowsheet::PartFilePath(root, name)) << name;
}

// Fixes the order in which parts enter the package: relationships, settings, fonts, styles, main
// document, properties, then the related parts, with QelProperties last. [Content_Types].xml and
// word/webSettings.xml are in the folder but do not enter it.
TEST(FoPackage, PartOrderOfAnImportedFolder) {
    const std::string root = ScratchFolder("imported");
    WriteFiles(root, ImportedFolder());
    const auto related = flowsheet::CollectRelatedParts(root, "document");
    const auto built = flowsheet::BuildPackageXml(root, "book.fo", related);
    ASSERT_EQ(built.hr, S_OK) << built.error;
    EXPECT_EQ(PartNames(built.text),
              (std::vector<std::string>{"_rels/.rels", "word/_rels/document.xml.rels", "word/settings.xml", "word/fontTable.xml",
                                        "word/styles.xml", "word/document.xml", "docProps/app.xml", "docProps/core.xml",
                                        "word/footer1.xml", "word/theme/theme1.xml", "word/footnotes.xml", "word/endnotes.xml",
                                        "QelProperties"}));
    // rfind with position 0 can match only at the start, so this checks that the package begins
    // with the declaration.
    EXPECT_EQ(built.text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0), 0u);
    // The search starts at 10, past the package's own declaration at 0, so a hit would come from a
    // part.
    EXPECT_EQ(built.text.find("<?xml", 10), std::string::npos) << "part declarations are not copied";
    EXPECT_NE(built.text.find("<oox:OutputFOFileName value=\"book.fo\"></oox:OutputFOFileName>"), std::string::npos);
    EXPECT_NE(built.text.find("<oox:TemploraryDirectory value=\"" + root + "\">"), std::string::npos);
}

TEST(FoPackage, RelatedPartsAndNumbering) {
    const std::string root = ScratchFolder("related");
    auto files = ImportedFolder();
    // Replaces the whole list, so the theme, footnotes and endnotes stay on disk but are no longer
    // related. They must therefore be missing from the names below.
    files["word/_rels/document.xml.rels"] = Rels({{"rId1", "header", "header1.xml"}, {"rId2", "footer", "footer1.xml"},
                                                  {"rId3", "footer", "footer2.xml"}});
    files["word/numbering.xml"] = Numbering("");
    files["word/footer2.xml"] = WordPart("w:ftr", "");
    files["word/header1.xml"] = WordPart("w:hdr", "");
    files["word/_rels/footer2.xml.rels"] = Rels({});
    WriteFiles(root, files);
    const auto built = flowsheet::BuildPackageXml(root, "", flowsheet::CollectRelatedParts(root, "document"));
    const auto names = PartNames(built.text);
    // Guards the indexing that follows, which would run past the end of a shorter list.
    ASSERT_GE(names.size(), 12u);
    // Five parts come before it: two relationship parts, settings, fonts and styles. Numbering
    // thus stands just before the main document.
    EXPECT_EQ(names[5], "word/numbering.xml");
    // Positions 6 to 8 hold the document and the two property parts, so the related parts start at
    // 9. Footers precede the header although the relationships name the header first, and a
    // related part's own relationships follow directly after it.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 9, names.end()),
              (std::vector<std::string>{"word/footer1.xml", "word/footer2.xml", "word/_rels/footer2.xml.rels", "word/header1.xml",
                                        "QelProperties"}));
    // An empty output name leaves the element out instead of writing an empty value.
    EXPECT_EQ(built.text.find("OutputFOFileName"), std::string::npos);
}

TEST(FoPackage, EmptyFolderHasOnlyTheProperties) {
    const std::string root = ScratchFolder("empty");
    // Both builders must have the same signature to share this list. The main part's name is
    // passed explicitly because default arguments do not apply to calls through a function
    // pointer.
    for (auto build : {flowsheet::BuildPackageXml, flowsheet::BuildPackageTextFallback}) {
        const auto built = build(root, "", {}, flowsheet::kMainPartName);
        EXPECT_EQ(PartNames(built.text), std::vector<std::string>{"QelProperties"});
    }
    // An empty path is an invalid argument, unlike the existing but empty folder above.
    EXPECT_EQ(flowsheet::BuildPackageTextFallback("", "", {}).hr, E_INVALIDARG);
}

// One target climbs out with "..", the other is an absolute path, and both name a file that
// exists. The export still succeeds and simply goes without those parts.
TEST(FoPackage, RelationshipTargetsOutsideTheFolderAreNotRead) {
    const std::string root = ScratchFolder("hostile");
    const std::string outside = ScratchFolder("hostile-outside");
    WriteFiles(outside, {{"word/stolen.xml", WordPart("w:ftr", "<w:p><w:r><w:t>STOLEN</w:t></w:r></w:p>")}});
    auto files = ImportedFolder();
    files["word/_rels/document.xml.rels"] = Rels({{"rId8", "footer", "../../hostile-outside/word/stolen.xml"},
                                                  {"rId9", "header", outside + "/word/stolen.xml"}});
    WriteFiles(root, files);
    flowsheet::FoExporter exporter;
    const auto result = exporter.GetFOXml(root);
    ASSERT_EQ(result.hr, S_OK) << result.error;
    // Checked in the package, before the stylesheet has run, so the text cannot have been read and
    // then merely dropped in the conversion.
    EXPECT_EQ(exporter.PackageText().find("STOLEN"), std::string::npos);
}

// Pictures name files through relationships; the FO hands them to a renderer, so a target that
// leads out of the folder, by name or through a link, never reaches it.
TEST(FoPackage, PictureTargetsStayInsideTheFolder) {
    const std::string root = ScratchFolder("pictures");
    const std::string outside = ScratchFolder("pictures-outside");
    WriteFiles(outside, {{"secret.png", "secret"}});
    // Targets are resolved from word/. Only rId1 and rId8 stay inside: "../media/up-and-back.png"
    // goes up to the root and down again. The others leave by "..", an absolute path, a file:
    // address, a link, backslashes or a web address.
    const std::vector<std::vector<std::string>> rels = {
        {"rId1", "image", "media/fine.png"},
        {"rId2", "image", "../../pictures-outside/secret.png"},
        {"rId3", "image", outside + "/secret.png"},
        {"rId4", "image", "file://" + outside + "/secret.png"},
        {"rId5", "image", "media/link/secret.png"},
        {"rId6", "image", "media\\..\\..\\..\\secret.png"},
        {"rId7", "hyperlink", "http://outside.example/secret.png"},
        {"rId8", "image", "../media/up-and-back.png"},
    };
    std::string body = "<w:p>";
    // One shape for each relationship in the same order, so the n-th shape in the FO belongs to
    // rId n.
    for (const auto& rel : rels)
        body += "<w:r><w:pict><v:rect><v:imagedata r:id=\"" + rel[0] + "\"/></v:rect></w:pict></w:r>";
    body += "</w:p>";
    auto files = ImportedFolder();
    files["word/_rels/document.xml.rels"] = Rels(rels);
    files["word/document.xml"] = Document(body);
    files["word/media/fine.png"] = "png";
    WriteFiles(root, files);
    // Created after WriteFiles, because word/media must already exist.
    fs::create_directory_symlink(outside, root + "/word/media/link");

    flowsheet::FoExporter exporter;
    const auto result = exporter.GetFOXml(root);
    ASSERT_EQ(result.hr, S_OK) << result.error;
    FoOutput fo(result.text);
    // A refused target leaves its source element in place but empty, so the count stays at 8.
    EXPECT_EQ(fo.Str("count(//imageData/source)"), "8");
    EXPECT_EQ(fo.Str("(//shape)[1]/imageData/source"), "media/fine.png");
    EXPECT_EQ(fo.Str("(//shape)[8]/imageData/source"), "../media/up-and-back.png");
    // The predicate string() holds for elements with text, so this counts the targets that were
    // handed on: the first and the eighth.
    EXPECT_EQ(fo.Str("count(//imageData/source[string()])"), "2") << result.text;
    // Each of the six refused targets contains this word, so one search covers them all.
    EXPECT_EQ(result.text.find("secret"), std::string::npos);
}

// Targets count from word/, so one ".." is allowed and two are not: "media/../../../x.png" enters
// media, then climbs to word, to the root and out. A colon after a slash is part of a name, while
// one in the first segment, as in "c:/x.png", marks a scheme or drive. A leading slash is refused
// even when the path would name a part in the folder.
TEST(FoPaths, TargetStaysInside) {
    const std::string root = ScratchFolder("targets");
    const std::pair<std::string, bool> cases[] = {
        {"media/image1.png", true}, {"../customXml/item1.xml", true}, {"media/a:b.png", true}, {"", true},
        {"../../x.png", false}, {"/word/media/image1.png", false}, {"file:///etc/passwd", false},
        {"c:/x.png", false}, {"media\\x.png", false}, {"media/../../../x.png", false},
    };
    for (const auto& [target, inside] : cases) EXPECT_EQ(flowsheet::TargetStaysInside(root, target), inside) << target;
}

TEST(FoPackage, FallbackCopiesBytesAndEscapes) {
    const std::string root = ScratchFolder("fallback");
    WriteFiles(root, {{"word/document.xml", "<?xml version=\"1.0\"?>\n<w:document xmlns:w=\"urn:w\"><!--c--><w:body/></w:document>"},
                      {"word/styles.xml", "<w:styles xmlns:w=\"urn:w\"/>"}});
    ::chmod((root + "/word/document.xml").c_str(), 0444);
    // The fallback copies part text byte for byte and cuts off the declaration alone, so the line
    // break after it, the comment and the self-closed w:body must all reappear unchanged.
    const auto built = flowsheet::BuildPackageTextFallback(root, "a&b.fo", {});
    ASSERT_EQ(built.hr, S_OK);
    // Read-only parts are packed (only read), parts without a declaration are copied whole,
    // and the output name is escaped, so the package parses.
    EXPECT_NE(built.text.find("<oox:part oox:name=\"word/document.xml\">\n<w:document xmlns:w=\"urn:w\"><!--c--><w:body/></w:document></oox:part>"),
              std::string::npos) << built.text;
    EXPECT_NE(built.text.find("<oox:part oox:name=\"word/styles.xml\"><w:styles xmlns:w=\"urn:w\"/></oox:part>"), std::string::npos);
    EXPECT_NE(built.text.find("value=\"a&amp;b.fo\""), std::string::npos);
    // The fallback closes this element in one tag, whereas BuildPackageXml writes a start and an
    // end tag. Tests that search the raw text have to use the form of the builder they call.
    EXPECT_NE(built.text.find("<oox:TemploraryDirectory value=\"" + root + "\"/>"), std::string::npos);
    // Both builders must escape the output name alike, since either may supply the package.
    const auto streamed = flowsheet::BuildPackageXml(root, "a&b.fo", {});
    EXPECT_NE(streamed.text.find("value=\"a&amp;b.fo\""), std::string::npos);
}

TEST(FoExport, ResultsForBadInput) {
    // Four folders: a complete one, one without a main part, one whose main part is cut short, and
    // one whose main part declares an external entity.
    const std::string good = ScratchFolder("good");
    WriteFiles(good, ImportedFolder());
    const std::string noDocument = ScratchFolder("no-document");
    WriteFiles(noDocument, {{"word/styles.xml", Styles("")}});
    const std::string malformed = ScratchFolder("malformed");
    WriteFiles(malformed, {{"word/document.xml", "<w:document xmlns:w=\"urn:w\"><w:body>"}});
    const std::string doctype = ScratchFolder("doctype");
    WriteFiles(doctype, {{"word/document.xml", "<!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><d>&x;</d>"}});

    // The same exporter serves the good folder first and the bad ones after it, so a result kept
    // from the earlier call would show up as a false success.
    flowsheet::FoExporter exporter;
    ASSERT_TRUE(exporter.HasStylesheet());
    EXPECT_EQ(exporter.GetFOXml(good).hr, S_OK);
    EXPECT_TRUE(FAILED(exporter.GetFOXml(good + "/missing").hr));
    EXPECT_TRUE(FAILED(exporter.GetFOXml("").hr));
    EXPECT_EQ(exporter.GetFOXml(noDocument).hr, E_FAIL);
    EXPECT_EQ(exporter.GetFOXml(malformed).hr, E_FAIL);
    const auto refused = exporter.GetFOXml(doctype);
    EXPECT_EQ(refused.hr, E_FAIL);
    // Lines of the passwd file start with a user name and a colon; "root:" in the result would
    // mean that the entity had been expanded.
    EXPECT_EQ(refused.text.find("root:"), std::string::npos);

    // A stylesheet that cannot be parsed does not stop the construction. HasStylesheet reports it,
    // and later calls fail with E_FAIL even for a good folder.
    flowsheet::FoExporter broken("<not a stylesheet");
    EXPECT_FALSE(broken.HasStylesheet());
    EXPECT_EQ(broken.GetFOXml(good).hr, E_FAIL);
    EXPECT_EQ(broken.SaveToFile(good + "/out.fo", good).hr, E_FAIL);
    // The export fails before the destination is touched, so no empty file is left behind.
    EXPECT_FALSE(fs::exists(good + "/out.fo"));
}

TEST(FoExport, MainPartFollowsThePackageRelationshipsAndMustHoldADocument) {
    flowsheet::FoExporter exporter;
    // A main part of another name, with its own relationships part.
    const std::string renamed = ScratchFolder("renamed-main");
    auto files = ImportedFolder();
    // The leading slash counts from the package root, so this names word/document2.xml inside the
    // folder.
    files["_rels/.rels"] = Rels({{"rId1", "officeDocument", "/word/document2.xml"}});
    files["word/document2.xml"] = files["word/document.xml"];
    files["word/_rels/document2.xml.rels"] = files["word/_rels/document.xml.rels"];
    // The default names are removed after copying, so the export can succeed only by following the
    // relationship, and by deriving word/_rels/document2.xml.rels from the new name.
    files.erase("word/document.xml");
    files.erase("word/_rels/document.xml.rels");
    WriteFiles(renamed, files);
    const auto result = exporter.GetFOXml(renamed);
    ASSERT_EQ(result.hr, S_OK) << result.error;
    EXPECT_NE(result.text.find("Hello &amp; welcome"), std::string::npos);
    EXPECT_NE(result.text.find("fo:static-content"), std::string::npos) << "its footer is found through its own relationships";

    // A main part that is empty, holds no element, or stands outside word/: a clear failure.
    struct Case {
        const char* name;
        // The last case also holds a valid word/document.xml. The export must fail on the main
        // part that the relationships name and not quietly fall back to the default one.
        std::map<std::string, std::string> files;
    } cases[] = {
        {"empty-main", {{"word/document.xml", ""}}},
        {"comment-main", {{"word/document.xml", "<?xml version=\"1.0\"?>"}}},
        {"outside-main", {{"_rels/.rels", Rels({{"rId1", "officeDocument", "other/doc.xml"}})},
                          {"other/doc.xml", Document("<w:p/>")}, {"word/document.xml", Document("<w:p/>")}}},
    };
    for (const Case& c : cases) {
        const std::string root = ScratchFolder(c.name);
        WriteFiles(root, c.files);
        const auto failed = exporter.GetFOXml(root);
        EXPECT_EQ(failed.hr, E_FAIL) << c.name;
        // A failure has to carry a message as well as a code.
        EXPECT_FALSE(failed.error.empty()) << c.name;
    }
}

TEST(FoExport, BrokenOrEmptySidePartsStayOutOfTheDocument) {
    flowsheet::FoExporter exporter;
    // The byte E9 is e-acute in ISO-8859-1 but incomplete on its own in UTF-8, so the part has to
    // be decoded by its declaration.
    const std::string latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" +
                              Document("<w:p><w:r><w:t>caf\xE9</w:t></w:r></w:p>");
    // The byte order mark of little-endian UTF-16. In the loop below each ASCII character
    // therefore becomes its own byte followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (char c : "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + Document("<w:p><w:r><w:t>caf\xC3\xA9</w:t></w:r></w:p>")) {
        if (c == '\0') break;
        utf16 += c;
        utf16 += '\0';
    }
    // "\xC3\xA9" widened byte by byte is no e-acute; write the UTF-16 text of it properly.
    const size_t at = utf16.find(std::string("\xC3\0\xA9\0", 4));
    ASSERT_NE(at, std::string::npos);
    // Turns the four bytes C3 00 A9 00, which are two wrong characters, into E9 00, the single
    // unit of U+00E9. The lengths are given explicitly because a string built from a plain literal
    // would end at its first zero byte.
    utf16.replace(at, 4, std::string("\xE9\0", 2));
    for (const auto& [name, document] : std::vector<std::pair<std::string, std::string>>{{"latin1", latin}, {"utf16", utf16}}) {
        const std::string root = ScratchFolder("side-" + name);
        auto files = ImportedFolder();
        files["word/document.xml"] = document;
        // An empty settings part and a styles part that is not XML: neither may stop the export,
        // and the stray text must not reach the result.
        files["word/settings.xml"] = "";
        files["word/styles.xml"] = "INJECTED <w:styles";
        WriteFiles(root, files);
        const auto result = exporter.GetFOXml(root);
        ASSERT_EQ(result.hr, S_OK) << name << ": " << result.error;
        // Both source encodings must end up as the same two UTF-8 bytes.
        EXPECT_NE(result.text.find("caf\xC3\xA9"), std::string::npos) << name;
        EXPECT_EQ(result.text.find("INJECTED"), std::string::npos) << name;
    }
    // A malformed styles part beside a well-formed document stays out of the FO.
    const std::string root = ScratchFolder("side-styles");
    auto files = ImportedFolder();
    files["word/styles.xml"] = "INJECTED";
    WriteFiles(root, files);
    const auto result = exporter.GetFOXml(root);
    ASSERT_EQ(result.hr, S_OK) << result.error;
    EXPECT_EQ(result.text.find("INJECTED"), std::string::npos);
}

// The pipe lies inside the folder, so a check of its location alone lets it through; what it is
// has to be looked at as well. A reader of a pipe without a writer would wait.
TEST(FoExport, PictureThatIsNoFileIsNotHandedOn) {
    const std::string root = ScratchFolder("fifo-picture");
    auto files = ImportedFolder();
    files["word/_rels/document.xml.rels"] = Rels({{"rId8", "footer", "footer1.xml"}, {"rId20", "image", "media/pipe.png"},
                                                  {"rId21", "image", "media/real.png"}});
    // A drawing with the placeholder ID in place of the relationship. The capital letters ID occur
    // nowhere else in the text, so replacing each match changes just r:embed.
    const std::string drawing =
        "<w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"952500\"/><a:graphic><a:graphicData "
        "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:blipFill><a:blip r:embed=\"ID\"/>"
        "</pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing>";
    auto with = [&](const std::string& id) { return std::regex_replace(drawing, std::regex("ID"), id); };
    files["word/document.xml"] = Document("<w:p><w:r>" + with("rId20") + "</w:r><w:r>" + with("rId21") + "</w:r></w:p>");
    files["word/media/real.png"] = "png";
    WriteFiles(root, files);
    // Made after WriteFiles, which creates word/media along with real.png. The real picture is the
    // counterpart that must still be handed on.
    ASSERT_EQ(::mkfifo((root + "/word/media/pipe.png").c_str(), 0600), 0);
    const auto result = flowsheet::FoExporter().GetFOXml(root);
    ASSERT_EQ(result.hr, S_OK) << result.error;
    EXPECT_NE(result.text.find("media/real.png"), std::string::npos);
    EXPECT_EQ(result.text.find("pipe.png"), std::string::npos);
}

// Puts two hard shapes into one paragraph: a text box whose content must be converted and not
// copied, and a picture with a rotation of "x", which turns into NaN when the stylesheet
// calculates with it.
TEST(FoExport, NoRawTextBoxMarkupAndNoNaNInAttributes) {
    const std::string root = ScratchFolder("textbox-nan");
    auto files = ImportedFolder();
    files["word/document.xml"] = Document(
        "<w:p><w:r><w:pict><v:rect style=\"width:1in;height:1in\" strokeweight=\"1pt\"><v:textbox style=\"mso-fit-shape-to-text:t\">"
        "<w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent></v:textbox></v:rect></w:pict></w:r>"
        "<w:r><w:drawing><wp:anchor><wp:extent cx=\"952500\" cy=\"952500\"/><a:graphic><a:graphicData "
        "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:blipFill><a:blip r:embed=\"rId8\"/>"
        "<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm rot=\"x\"/></pic:spPr></pic:pic></a:graphicData>"
        "</a:graphic></wp:anchor></w:drawing></w:r></w:p>");
    WriteFiles(root, files);
    const auto result = flowsheet::FoExporter().GetFOXml(root);
    ASSERT_EQ(result.hr, S_OK) << result.error;
    EXPECT_EQ(result.text.find("txbxContent"), std::string::npos) << "no WordprocessingML in the FO";
    EXPECT_NE(result.text.find("boxed"), std::string::npos) << "the text box's text is converted";
    // Looks for NaN between an attribute's opening quote and the next quote, so the same letters
    // in running text would not count.
    EXPECT_EQ(std::regex_search(result.text, std::regex("=\"[^\"]*NaN")), false) << result.text;
}

TEST(FoExport, SavedFileMatchesTheText) {
    const std::string root = ScratchFolder("save");
    WriteFiles(root, ImportedFolder());
    flowsheet::FoExporter exporter;
    const auto text = exporter.GetFOXml(root);
    ASSERT_EQ(text.hr, S_OK) << text.error;
    // GetFOXml has no destination, so the package carries no output name. PackageText describes
    // the latest export, and the same check is reversed after SaveToFile below.
    EXPECT_EQ(exporter.PackageText().find("OutputFOFileName"), std::string::npos);
    FoOutput fo(text.text);
    EXPECT_EQ(fo.Str("//fo:flow//text"), "Hello & welcome");
    // The footer's PAGE field has to become a single page-number element in the static content for
    // odd pages.
    EXPECT_EQ(fo.Str("count(//fo:static-content[@type='odd']/fo:block/fo:page-number)"), "1");

    const std::string file = root + "/book.fo";
    const auto saved = exporter.SaveToFile(file, root);
    ASSERT_EQ(saved.hr, S_OK) << saved.error;
    EXPECT_NE(exporter.PackageText().find("<oox:OutputFOFileName value=\"book.fo\">"), std::string::npos);
    const std::string bytes = ReadFile(file);
    // The saved file differs from the returned text in its line ends alone: each line feed gets a
    // carriage return before it, so the three bytes of "a\nb" become four.
    std::string expected;
    for (char c : text.text) {
        if (c == '\n') expected += '\r';
        expected += c;
    }
    EXPECT_EQ(bytes, expected);
    // The file must start directly with its text, without the UTF-8 byte order mark.
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
}

TEST(FoExport, UnwritableDestinationIsAFailureAndKeepsTheOldFile) {
    const std::string root = ScratchFolder("unwritable");
    WriteFiles(root, ImportedFolder());
    // The folder is made read-only after book.fo is in it, so no file can be created or renamed
    // there during the export.
    const std::string outDir = ScratchFolder("readonly-out");
    WriteFiles(outDir, {{"book.fo", "previous"}});
    ::chmod(outDir.c_str(), 0555);
    flowsheet::FoExporter exporter;
    const auto result = exporter.SaveToFile(outDir + "/book.fo", root);
    ::chmod(outDir.c_str(), 0755);
    // The folder's permissions are already restored here, so a failed check does not leave a
    // read-only folder behind.
    if (::geteuid() != 0) {  // permissions do not hold for the superuser
        EXPECT_TRUE(FAILED(result.hr));
        EXPECT_EQ(ReadFile(outDir + "/book.fo"), "previous");
    }
    // Missing folders are not created for the destination.
    EXPECT_TRUE(FAILED(exporter.SaveToFile(root + "/no/such/folder/book.fo", root).hr));
    // A trailing slash leaves no file name to write to.
    EXPECT_TRUE(FAILED(exporter.SaveToFile(root + "/", root).hr));
    // A folder in the destination's place stays a folder.
    EXPECT_TRUE(FAILED(exporter.SaveToFile(root + "/word", root).hr));
    EXPECT_TRUE(fs::is_directory(root + "/word"));
}

// Only a file is written: a pipe in the destination's place (waiting for a reader forever when
// opened for writing), a link to one, or a device is refused at once.
TEST(FoExport, DestinationThatIsNoFileIsRefused) {
    const std::string root = ScratchFolder("no-file");
    WriteFiles(root, ImportedFolder());
    const std::string pipe = root + "/pipe.fo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The link itself is an ordinary link, so the kind of its target has to be examined, not that
    // of the name given.
    fs::create_symlink(pipe, root + "/pipe-link.fo");
    flowsheet::FoExporter exporter;
    for (const std::string& destination : {pipe, root + "/pipe-link.fo", std::string("/dev/null")}) {
        // Runs in a second thread so that a blocked export can be noticed by the time limit. The
        // captured references stay valid because both ways out of the loop body wait for the task,
        // and so the exporter is never used by two exports at once.
        auto saving = std::async(std::launch::async, [&] { return exporter.SaveToFile(destination, root); });
        if (saving.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << destination << ": the export waits for a reader";
            // Release the writer so that the test ends.
            const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
            // The reader stays open until the export has ended; closing it earlier could leave the
            // writer with a broken pipe.
            saving.wait();
            ::close(reader);
            continue;
        }
        EXPECT_EQ(saving.get().hr, E_ACCESSDENIED) << destination;
    }
    // Refused also means untouched: neither the pipe nor the link may be replaced by a regular
    // file.
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_symlink(root + "/pipe-link.fo"));
}

TEST(FoExport, LinkedDestinationIsWrittenThrough) {
    const std::string root = ScratchFolder("linked");
    WriteFiles(root, {{"real.fo", "old"}});
    fs::create_symlink(root + "/real.fo", root + "/link.fo");
    // Calls the writing step directly, without a conversion. Replacing the name link.fo itself
    // would turn the link into a file and leave "old" in real.fo, so the link has to be resolved
    // first.
    ASSERT_EQ(flowsheet::WriteFileReplacing(root + "/link.fo", "new"), S_OK);
    EXPECT_TRUE(fs::is_symlink(root + "/link.fo"));
    EXPECT_EQ(ReadFile(root + "/real.fo"), "new");
    EXPECT_EQ(flowsheet::WriteFileReplacing(root + "/plain.fo", "text"), S_OK);
    EXPECT_EQ(ReadFile(root + "/plain.fo"), "text");
    // The three entries are real.fo, link.fo and plain.fo. The iterator skips "." and "..", so a
    // fourth would be a leftover of the writing.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 3) << "no temporary file left";
}

}  // namespace
