// The import frame: folders, results, clean-up and bad input.
#include "Fb2TestSupport.h"

#include "modules/fb2/ComError.h"
#include "modules/fb2/Document.h"
#include "modules/fb2/Skeleton.h"
#include "platform/process/Leftovers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <libxml/parser.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fb2test;

TEST(Import, WritesTheCompleteFolderAndNothingElse)
{
    Converted c = Convert("complete", Book(TitleInfo("<book-title>T</book-title>"), "<body><section><p>Hi</p></section></body>"));
    ASSERT_EQ(c.result.result, S_OK) << c.result.error;
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "docProps/app.xml", "docProps/core.xml",
                             "word/document.xml", "word/theme/theme1.xml", "word/endnotes.xml", "word/styles.xml",
                             "word/footnotes.xml", "word/fontTable.xml", "word/_rels/document.xml.rels",
                             "word/settings.xml", "word/webSettings.xml", "word/footer1.xml"})
        EXPECT_TRUE(fs::is_regular_file(c.folder / part)) << part;
    // The media folder is there even though this book has no picture.
    EXPECT_TRUE(fs::is_directory(c.folder / "word/media"));
    std::vector<std::string> top;
    for (const auto& entry : fs::directory_iterator(c.folder))
        top.push_back(entry.path().filename().string());
    // The order of a directory listing is unspecified, so the names are sorted before they are
    // compared.
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"[Content_Types].xml", "_rels", "docProps", "word"}))
        << "no work folder is left behind";
    // An exact comparison: the book title goes into the metadata and is not added to the
    // document's text.
    EXPECT_EQ(RunText(c.document().documentElement()), "Hi");
    EXPECT_EQ(*c.result.metadata, "<meta><name>T</name></meta>");
}

TEST(Import, BadSourcesFailAndWriteNothing)
{
    fs::path dir = ScratchDir("bad-sources");
    WriteFile(dir / "malformed.fb2", "<FictionBook><body><p>unclosed</body>");
    WriteFile(dir / "other.xml", "<html><body><p>not a book</p></body></html>");
    WriteFile(dir / "empty.fb2", "");
    // A folder with the name of a book: it exists, so it has to be told apart from a missing
    // source, and has a result of its own.
    fs::create_directories(dir / "folder.fb2");
    WriteFile(dir / "huge.fb2", "");
    fs::resize_file(dir / "huge.fb2", 200u * 1024 * 1024);  // sparse: no disk is used
    struct Case {
        const char* source;
        HRESULT expected;
    } cases[] = {
        {"missing.fb2", static_cast<HRESULT>(0x80070002u)},
        {"folder.fb2", E_ACCESSDENIED},
        {"malformed.fb2", E_FAIL},
        {"other.xml", E_FAIL},
        {"empty.fb2", E_FAIL},
        {"huge.fb2", static_cast<HRESULT>(0x800700DFu)},
    };
    for (const Case& c : cases) {
        // Each case has its own destination, so a folder written by one cannot be taken for the
        // output of another.
        fs::path out = dir / (std::string("out-") + c.source);
        FB2Converter::ImportResult r = FB2Converter::ImportFictionBook((dir / c.source).string(), out.string(), "");
        EXPECT_EQ(r.result, c.expected) << c.source;
        EXPECT_FALSE(r.error.empty()) << c.source;
        // The destination itself must be absent, not merely empty: a failed import may not leave
        // behind a folder that it has created.
        EXPECT_FALSE(fs::exists(out)) << c.source << ": no half-written folder";
    }
}

TEST(Import, DestinationThatCannotBeMadeFails)
{
    fs::path dir = ScratchDir("bad-destination");
    WriteFile(dir / "b.fb2", Book("", "<body><p>x</p></body>"));
    // The import makes the last level of the destination but not its parents. The check for "no"
    // shows that it does not leave part of the path behind either.
    FB2Converter::ImportResult r =
        FB2Converter::ImportFictionBook((dir / "b.fb2").string(), (dir / "no/such/parent").string(), "");
    EXPECT_TRUE(FAILED(r.result));
    EXPECT_FALSE(fs::exists(dir / "no"));
}

TEST(Import, MissingSkeletonFailsAndKeepsTheCallersFiles)
{
    fs::path dir = ScratchDir("no-skeleton");
    WriteFile(dir / "b.fb2", Book("", "<body><p>x</p></body>"));
    // The caller's folders are called FB2 and Origin, names that later tests use for working data
    // too. A clean-up that went by name alone would delete them.
    WriteFile(dir / "out/FB2/keep.txt", "mine");
    WriteFile(dir / "out/Origin/keep.txt", "mine too");
    FB2Converter::ImportResult r =
        FB2Converter::ImportFictionBook((dir / "b.fb2").string(), (dir / "out").string(), "", {});
    EXPECT_TRUE(FAILED(r.result)) << "a failed import is no success code: " << r.result;
    EXPECT_EQ(ReadFile(dir / "out/FB2/keep.txt"), "mine");
    EXPECT_EQ(ReadFile(dir / "out/Origin/keep.txt"), "mine too");
    EXPECT_FALSE(fs::exists(dir / "out/word")) << "nothing half-written";
    int entries = 0;
    // The listing includes names that start with a dot, so a hidden work folder left behind would
    // raise the count above two.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "out"))
        ++entries;
    EXPECT_EQ(entries, 2);
}

TEST(Import, HostileBooksStayInsideTheDestination)
{
    fs::path dir = ScratchDir("hostile");
    WriteFile(dir / "secret.txt", "TOPSECRET");
    const std::string gif = GifBase64(2, 2);
    struct Case {
        const char* name;
        std::string book;
    } cases[] = {
        {"traversal", Book("", "<body><p><image l:href=\"#../../../evil.gif\"/></p></body>",
                           "<binary id=\"../../../evil.gif\">" + gif + "</binary><binary id=\"/tmp/abs.gif\">" + gif + "</binary>")},
        {"external entity",
         "<!DOCTYPE FictionBook [<!ENTITY x SYSTEM \"file://" + (dir / "secret.txt").string() +
             "\">]><FictionBook><description><title-info><book-title>&x;</book-title></title-info></description>"
             "<body><p>&x;</p></body></FictionBook>"},
        {"entity bomb",
         "<!DOCTYPE FictionBook [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
         "<FictionBook><body><p>&d;&d;&d;&d;&d;&d;&d;&d;</p></body></FictionBook>"},
    };
    for (const Case& c : cases) {
        fs::path work = dir / c.name;
        fs::create_directories(work);
        WriteFile(work / "b.fb2", c.book);
        // The parent has to exist beforehand, because the import makes just the last level.
        // Otherwise the cases would fail for that reason and prove nothing.
        fs::create_directories(work / "a/b");
        FB2Converter::ImportResult r = FB2Converter::ImportFictionBook((work / "b.fb2").string(), (work / "a/b/c").string(), "");
        EXPECT_FALSE(fs::exists(work / "evil.gif")) << c.name;
        EXPECT_FALSE(fs::exists(work / "a/evil.gif")) << c.name;
        EXPECT_FALSE(fs::exists("/tmp/abs.gif")) << c.name;
        // The result code is not checked: a book of this kind may be refused or imported. What
        // counts is what must not appear, so metadata and document are looked at if they are
        // there.
        if (r.metadata) {
            EXPECT_EQ(r.metadata->find("TOPSECRET"), std::string::npos) << c.name;
        }
        if (fs::exists(work / "a/b/c/word/document.xml")) {
            EXPECT_EQ(ReadFile(work / "a/b/c/word/document.xml").find("TOPSECRET"), std::string::npos) << c.name;
        }
    }
}

TEST(Import, LargePicturesAndDeepNestingNeitherCrashNorFailTheBook)
{
    // A 12 MB binary, above the parser's default text limit.
    std::string bytes = std::string("GIF89a\x10\x00\x10\x00\x00\x00\x00", 13) + std::string(9 * 1000 * 1000, 'x');
    std::string deep;
    // 1500 levels are far above the 256 that libxml2 allows by default. Both loops need the same
    // count, or the book is not well-formed.
    for (int i = 0; i < 1500; ++i)
        deep += "<section>";
    deep += "<p>bottom</p>";
    for (int i = 0; i < 1500; ++i)
        deep += "</section>";
    const std::string book = Book("", "<body><p>top<image l:href=\"#big.gif\"/></p>" + deep + "</body>",
                                  "<binary id=\"big.gif\">" + Base64(bytes) + "</binary>");
    Converted c = Convert("large", book);
    ASSERT_EQ(c.result.result, S_OK) << c.result.error;
    EXPECT_EQ(c.document().selectNodes("//w:drawing").length(), 1);
    // Equal sizes show that the picture was decoded to its end and not cut at a limit.
    EXPECT_EQ(fs::file_size(c.folder / "word/media/big.gif"), bytes.size());
}

TEST(Import, NestedTablesStayWithinTheDepthReadersLoad)
{
    std::string nested = "<p>core<image l:href=\"#p.gif\"/></p>";
    // Builds from the inside out: 0 stands beside the innermost content and 149 in the outermost
    // table. Each level adds a table, a row and a cell, so 150 of them nest 450 elements, and
    // passing the nesting on unchanged would exceed the 256 levels checked below.
    for (int i = 0; i < 150; ++i)
        nested = "<table><tr><td>" + std::to_string(i) + "</td><td>" + nested + "</td></tr></table>";
    Converted c = Convert("nested-tables", Book("", "<body><section>" + nested + "</section></body>",
                                                "<binary id=\"p.gif\">" + GifBase64(2, 2) + "</binary>"));
    ASSERT_EQ(c.result.result, S_OK) << c.result.error;
    // A reader with libxml2's default limits (256 levels) loads it, and no text is lost.
    const std::string path = (c.folder / "word/document.xml").string();
    // XML_PARSE_HUGE is left out on purpose here: it would lift the depth limit that this check
    // depends on. The options given just forbid network access and silence messages.
    xmlDocPtr plain = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    ASSERT_NE(plain, nullptr) << "deeper than a default reader loads";
    xmlFreeDoc(plain);
    const std::string text = RunText(c.document().documentElement());
    // The samples come from the innermost content, the outermost table and the middle, so text
    // lost at either end or on the way would show.
    for (const char* piece : {"core", "0", "149", "75"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
    EXPECT_EQ(c.document().selectNodes("//w:drawing").length(), 1);
}

TEST(Import, InternalEntityDeclarationsAreAccepted)
{
    // XML itself predefines five entities and nbsp is not among them, so the declaration in the
    // DOCTYPE has to be honoured. The root has no namespace here, and the import accepts that as
    // well.
    const std::string book = "<?xml version=\"1.0\"?><!DOCTYPE FictionBook [<!ENTITY nbsp \"&#160;\"><!ENTITY who \"Ann\">]>"
                             "<FictionBook><description><title-info><author><last-name>&who;</last-name></author>"
                             "</title-info></description><body><p>a&nbsp;b &who;</p></body></FictionBook>";
    Converted c = Convert("entities", book);
    ASSERT_EQ(c.result.result, S_OK) << c.result.error;
    ASSERT_TRUE(c.result.metadata);
    EXPECT_EQ(*c.result.metadata, "<meta><author>Ann</author></meta>");
    // The no-break space has to come through as that character and not as a plain space.
    EXPECT_EQ(RunText(c.document().documentElement()), "a\u00a0b Ann");
}

namespace {
// The picture's name serves as link target and as binary id, and the stored file in word/media
// carries it too, so the tests can tell by file name which book they see.
std::string BookWithPicture(const std::string& text, const std::string& picture)
{
    return Book("", "<body><p>" + text + "</p><image l:href=\"#" + picture + "\"/></body>",
                "<binary id=\"" + picture + "\">" + GifBase64(4, 4) + "</binary>");
}

// Unlike Convert it does not clear the folder first, so a test can prepare the destination or
// import into it several times.
FB2Converter::ImportResult ImportInto(const fs::path& dir, const std::string& book, const fs::path& out)
{
    WriteFile(dir / "book.fb2", book);
    return FB2Converter::ImportFictionBook((dir / "book.fb2").string(), out.string(), "");
}

std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

TEST(Import, ReusedDestinationHoldsOnlyTheNewBook)
{
    fs::path dir = ScratchDir("reused");
    ASSERT_EQ(ImportInto(dir, BookWithPicture("first", "old.gif"), dir / "out").result, S_OK);
    ASSERT_EQ(ImportInto(dir, BookWithPicture("second", "new.gif"), dir / "out").result, S_OK);
    // The first book's picture has to be gone: the media folder is replaced and not added to.
    EXPECT_EQ(Entries(dir / "out/word/media"), (std::vector<std::string>{"new.gif"}));
    EXPECT_NE(ReadFile(dir / "out/word/document.xml").find("second"), std::string::npos);
}

TEST(Import, LinksInTheDestinationAreReplacedNotFollowed)
{
    fs::path dir = ScratchDir("links");
    fs::create_directories(dir / "outside/media");
    WriteFile(dir / "outside/keep.xml", "keep");
    fs::create_directories(dir / "out/word");
    // Three links lead outside: a folder at the top level, a folder below word and a single file.
    // If one were followed, app.xml would turn up in "outside", p.gif in its media folder, or
    // keep.xml would be overwritten.
    fs::create_directory_symlink(dir / "outside", dir / "out/docProps");
    fs::create_directory_symlink(dir / "outside/media", dir / "out/word/media");
    fs::create_symlink(dir / "outside/keep.xml", dir / "out/[Content_Types].xml");
    ASSERT_EQ(ImportInto(dir, BookWithPicture("text", "p.gif"), dir / "out").result, S_OK);
    EXPECT_EQ(Entries(dir / "outside"), (std::vector<std::string>{"keep.xml", "media"}));
    EXPECT_TRUE(fs::is_empty(dir / "outside/media"));
    EXPECT_EQ(ReadFile(dir / "outside/keep.xml"), "keep");
    // The names have to exist as real files and folders afterwards; the checks below make sure
    // that the links were not just removed.
    for (const char* path : {"docProps", "word/media", "[Content_Types].xml"})
        EXPECT_FALSE(fs::is_symlink(dir / "out" / path)) << path;
    EXPECT_TRUE(fs::is_regular_file(dir / "out/docProps/app.xml"));
    EXPECT_TRUE(fs::is_regular_file(dir / "out/word/media/p.gif"));
}

TEST(Import, FailedFinalMoveLeavesThePreviousBook)
{
    fs::path dir = ScratchDir("failed-move");
    ASSERT_EQ(ImportInto(dir, BookWithPicture("first", "old.gif"), dir / "out").result, S_OK);
    // Maps each file's path to its contents, so one comparison finds files that are changed, lost
    // or added, including leftovers of a work folder.
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::recursive_directory_iterator(dir / "out")) {
        if (entry.is_regular_file())
            before[entry.path().string()] = ReadFile(entry.path());
    }
    // A folder of the user's where a part file belongs: it is not removed, so the move fails.
    for (const char* blocked : {"word/styles.xml", "[Content_Types].xml"}) {
        // The file has to go first, since WriteFile then creates a folder under that same name to
        // hold mine.txt.
        fs::remove(dir / "out" / blocked);
        WriteFile(dir / "out" / blocked / "mine.txt", "mine");
        EXPECT_NE(ImportInto(dir, BookWithPicture("second", "new.gif"), dir / "out").result, S_OK) << blocked;
        EXPECT_EQ(ReadFile(dir / "out" / blocked / "mine.txt"), "mine");
        std::map<std::string, std::string> after;
        for (const auto& entry : fs::recursive_directory_iterator(dir / "out")) {
            if (entry.is_regular_file() && entry.path().filename() != "mine.txt")
                after[entry.path().string()] = ReadFile(entry.path());
        }
        // The test itself has removed this file, so it is taken out of the expected state;
        // mine.txt is left out of the other side for the same reason.
        before.erase((dir / "out" / blocked).string());
        EXPECT_EQ(after, before) << blocked << ": the earlier book stays whole, nothing of the new one";
        fs::remove_all(dir / "out" / blocked);
        // Puts a plain file back and records it, so the second round meets just its own obstacle
        // and starts from a known state.
        WriteFile(dir / "out" / blocked, "placeholder");
        before[(dir / "out" / blocked).string()] = "placeholder";
    }
}

TEST(Import, FailedPictureWriteFailsTheBook)
{
    // The picture store writes into a full device: the write fails as on a full disk.
    fs::path dir = ScratchDir("full-disk");
    fs::create_directories(dir / "Origin/word/media");
    // Linux's /dev/full accepts being opened and fails each write with "no space left". The
    // picture is 35 bytes long, so a writer with a buffer meets the error when it flushes and has
    // to check for it there.
    fs::create_symlink("/dev/full", dir / "Origin/word/media/p.gif");
    // Uses Document directly because the link has to be in place before the picture is stored. At
    // this level a failure is an exception, whereas ImportFictionBook reports a result code.
    FB2Converter::Document document((dir / "Origin").string(), true, false);
    vpxml::DomDocument book;
    ASSERT_TRUE(book.loadXML("<binary id=\"p.gif\">" + GifBase64(4, 4) + "</binary>"));
    EXPECT_THROW(document.StoreBinary(book.documentElement(), "p.gif"), FB2Converter::ComError);
}

TEST(Import, LeftoversOfKilledImportsAreRemovedAtTheNextImport)
{
    // A place of its own each time: a place is swept once in the life of the process.
    static int runs = 0;
    fs::path dir = ScratchDir("leftovers-" + std::to_string(++runs));
    pid_t gone = fork();
    // The child ends with _exit so that it does not run the test program's exit handlers or flush
    // its copied output buffers.
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    // Waiting collects the ended child. Until then its id would still count as an existing
    // process, and the folder made for it would look as if it were in use.
    waitpid(gone, nullptr, 0);
    const std::string dead = ".bookleaf-" + std::to_string(gone) + "-Ab3dEf";
    // Carries this process's own id and has no lock: a living process is enough to keep the
    // folder.
    const std::string alive = ".bookleaf-" + std::to_string(getpid()) + "-Ab3dEf";
    WriteFile(dir / "out" / dead / "FB2/1", std::string(1000, 'x'));
    WriteFile(dir / "out" / alive / "FB2/1", "busy");
    // An import on another machine (or in another process namespace) whose id looks ended here:
    // it holds its folder's lock.
    const std::string elsewhere = ".bookleaf-" + std::to_string(gone) + "-Elsewh";
    WriteFile(dir / "out" / elsewhere / "FB2/1", "busy there");
    // The id is the same dead one as above, so the lock alone keeps this folder. It has to stay
    // held until the import is over, which is why it is closed after the checks.
    const int elsewhereLock = proc::LockScratchFolder((dir / "out" / elsewhere).string());
    ASSERT_GE(elsewhereLock, 0);
    // Shares the prefix but has no process id after it, so it is the user's file and not a
    // leftover.
    WriteFile(dir / "out/.bookleaf-notes.txt", "mine");
    fs::create_directories(dir / "kept");
    WriteFile(dir / "kept/keep.txt", "keep");
    // The name fits a leftover of the dead process, but it is a link. Following it while deleting
    // would empty the folder "kept".
    fs::create_directory_symlink(dir / "kept", dir / "out" / (".bookleaf-" + std::to_string(gone) + "-Link00"));
    ASSERT_EQ(ImportInto(dir, BookWithPicture("text", "p.gif"), dir / "out").result, S_OK);
    EXPECT_FALSE(fs::exists(dir / "out" / dead)) << "the folder of a process that is gone";
    EXPECT_TRUE(fs::exists(dir / "out" / alive / "FB2/1")) << "a running import's folder stays";
    EXPECT_TRUE(fs::exists(dir / "out" / elsewhere / "FB2/1")) << "a folder whose lock is held stays";
    ::close(elsewhereLock);
    EXPECT_EQ(ReadFile(dir / "out/.bookleaf-notes.txt"), "mine");
    EXPECT_EQ(ReadFile(dir / "kept/keep.txt"), "keep") << "a link is not followed";
}
