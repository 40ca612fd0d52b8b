// Books made by pandoc from our markdown go through the import; zipped, every produced DOCX is
// read back by LibreOffice (one process for all) and by pandoc, and must hold the book's
// words in order.
#include "Fb2TestSupport.h"
#include "platform/process/ChildProcess.h"

#include <gtest/gtest.h>

#include <minizip/zip.h>

#include <unistd.h>

#include <map>
#include <vector>

using namespace fb2test;

namespace {

// Without VP_SOURCE_DIR the path is relative to the current directory, so the tests then have to
// be started from the source root.
fs::path BooksDir()
{
    const char* source = std::getenv("VP_SOURCE_DIR");
    return fs::path(source ? source : ".") / "tests/modules/fb2/books";
}

// Runs a program found on PATH with arguments, without a shell; its output goes to a file.
int RunProgram(std::vector<std::string> args, const fs::path& output)
{
    proc::ChildOptions options;
    // Both streams land in one file, so the log quoted in a failure message holds the program's
    // errors as well as its normal output.
    options.output = options.errors = proc::ChildOptions::Output::File;
    options.outputFile = output.string();
    const proc::RunResult result = proc::Run(args, options, std::chrono::minutes(3));
    // 127 is what a shell returns for a command it cannot find. A program that did not start thus
    // gives a non-zero code, like one that failed.
    if (!result.started) return 127;
    // An end other than a normal exit gives -1, which no exit code of 0 to 255 can be confused
    // with.
    return result.status == proc::ChildProcess::WaitStatus::Exited ? result.exitCode : -1;
}

// Zips an unpacked DOCX folder.
bool ZipFolder(const fs::path& folder, const fs::path& archive)
{
    zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    // Once a step fails, ok stays false and the && chains skip the remaining zip calls. The loop
    // still runs out, so that the archive is closed below in either case.
    bool ok = true;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        // Entry names are relative to the folder and use forward slashes, such as
        // word/document.xml, because readers of the package look its parts up by these names.
        const std::string name = fs::relative(entry.path(), folder).generic_string();
        const std::string bytes = ReadFile(entry.path());
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands left of && so that it runs even after a failure: it writes the archive's
    // directory and releases the handle.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Splits at ASCII characters that are neither letters nor digits, so "don't" gives "don" and "t".
// Bytes from 0x80 up count as letters, which keeps UTF-8 Cyrillic words whole but also joins a
// non-ASCII dash or quote to the word it touches. The book and the produced text go through the
// same split, so both are cut alike.
std::vector<std::string> Words(std::string text)
{
    // The mark's three bytes are all above 0x80 and would otherwise become part of the first word.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);  // byte-order mark
    std::vector<std::string> words;
    std::string word;
    // The loop variable is unsigned because a plain char may be negative: the test for 0x80 would
    // then fail, and std::isalnum is undefined for such values.
    for (unsigned char c : text) {
        if (c >= 0x80 || std::isalnum(c)) {
            word += static_cast<char>(c);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// The words of the book's bodies, in order (without the tables' when asked: pandoc's reader
// drops tables whose grid lists no columns, which is how the tables are written).
std::vector<std::string> BookWords(const fs::path& book, bool withTables = true)
{
    vpxml::DomDocument doc;
    // EXPECT and not ASSERT, since ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(doc.load(book.string()));
    std::string text;
    for (const vpxml::DomNode& body : doc.documentElement().childNodes()) {
        // The description and the binaries are siblings of the bodies and are left out here. A
        // second body, such as one for notes, is counted in its place.
        if (body.nodeName() != "body")
            continue;
        // The space keeps neighbouring cells and paragraphs from fusing into one word; it also
        // cuts a word in two where markup starts inside it. local-name() is used because a plain
        // "table" in XPath does not match elements in a default namespace.
        for (const vpxml::DomNode& piece : body.selectNodes(withTables ? ".//text()" : ".//text()[not(ancestor::*[local-name()='table'])]"))
            text += " " + piece.text();
    }
    return Words(text);
}

// The first book word that is missing from `words` in order ("" when all are there).
std::string FirstMissing(const std::vector<std::string>& expected, const std::vector<std::string>& words)
{
    // A single forward pass: words that the output has in addition, such as a contents heading,
    // are stepped over. For the book words {a, c} and the output {a, b, c}, b is skipped and the
    // result is "". For {c, a}, c matches at the last place, nothing is left for a, and "a" is
    // returned.
    size_t at = 0;
    for (const std::string& word : expected) {
        while (at < words.size() && words[at] != word)
            ++at;
        if (at == words.size())
            return word;
        // Stepping past the match makes a word that the book repeats count as often in the output.
        ++at;
    }
    return std::string();
}

// The name becomes the output folder, the .docx and both text files, so it has to be unique, while
// a book may occur in several samples. generateContent sets the import option and also the
// expectation about the word "Contents".
struct Sample {
    std::string name;
    std::string book;
    bool generateContent;
};

const std::vector<Sample>& Samples()
{
    static const std::vector<Sample> samples = {
        {"lantern-contents", "lantern.fb2", true},
        {"lantern", "lantern.fb2", false},
        {"pochta", "pochta.fb2", true},
        {"pochta-1251", "pochta-1251.fb2", false},
    };
    return samples;
}

}  // namespace

TEST(External, ProducedDocxFilesReadBackWithTheBooksWords)
{
    fs::path dir = ScratchDir("external");
    // The profile lies in the scratch folder, so the run neither touches the user's own
    // LibreOffice profile nor collides with an instance that is using it.
    std::vector<std::string> convert = {"soffice", "--headless", "--norestore",
                                        "-env:UserInstallation=file://" + (dir / "lo-profile").string(),
                                        "--convert-to", "txt:Text (encoded):UTF8", "--outdir", (dir / "txt").string()};
    // This loop produces the archives and gathers their paths; the single soffice call has to come
    // after it and before the loop that reads the text files.
    for (const Sample& s : Samples()) {
        const fs::path out = dir / s.name;
        FB2Converter::ImportResult r = FB2Converter::ImportFictionBook((BooksDir() / s.book).string(), out.string(),
                                                                       s.generateContent ? kGenerateContentOn : "");
        ASSERT_EQ(r.result, S_OK) << s.name << ": " << r.error;
        ASSERT_TRUE(ZipFolder(out, dir / (s.name + ".docx"))) << s.name;
        convert.push_back((dir / (s.name + ".docx")).string());
    }
    ASSERT_EQ(RunProgram(convert, dir / "soffice.log"), 0) << "LibreOffice (soffice) must be installed: " << ReadFile(dir / "soffice.log");

    for (const Sample& s : Samples()) {
        const std::string text = ReadFile(dir / "txt" / (s.name + ".txt"));
        // soffice can end with 0 without having converted a file, and ReadFile gives "" for a
        // missing one, so each text is checked by itself.
        ASSERT_FALSE(text.empty()) << s.name << ": " << ReadFile(dir / "soffice.log");
        EXPECT_EQ(FirstMissing(BookWords(BooksDir() / s.book), Words(text)), "") << s.name << ":\n" << text;
        // Checked in both directions, so a sample book must not contain "Contents" in its own
        // text.
        EXPECT_EQ(text.find("Contents") != std::string::npos, s.generateContent) << s.name;

        ASSERT_EQ(RunProgram({"pandoc", "-f", "docx", "-t", "plain", "-o", (dir / (s.name + ".pandoc.txt")).string(),
                       (dir / (s.name + ".docx")).string()},
                      dir / "pandoc.log"),
                  0)
            << "pandoc must be installed: " << ReadFile(dir / "pandoc.log");
        EXPECT_EQ(FirstMissing(BookWords(BooksDir() / s.book, false), Words(ReadFile(dir / (s.name + ".pandoc.txt")))), "")
            << s.name;
    }
    // The word comparison would miss an encoding misread in the same way on both sides; a phrase
    // written out here does not depend on how the book is loaded.
    EXPECT_NE(ReadFile(dir / "txt/pochta-1251.txt").find("Почтальон пришёл рано утром"), std::string::npos);
}

TEST(External, PandocBookFacts)
{
    // Filled by hand because Convert writes its book from a string, while this one comes from the
    // books folder. document() and part() need just the folder.
    Converted c{{}, ScratchDir("external-facts") / "out"};
    c.result = FB2Converter::ImportFictionBook((BooksDir() / "lantern.fb2").string(), c.folder.string(), kGenerateContentOn);
    ASSERT_EQ(c.result.result, S_OK) << c.result.error;
    vpxml::DomDocument doc = c.document();
    vpxml::DomNode first = doc.selectSingleNode("/w:document/w:body/w:p[1]");
    // A w:sectPr inside a paragraph's properties ends a section there, so the cover paragraph
    // closes a section of its own.
    EXPECT_EQ(first.selectNodes("w:pPr/w:sectPr").length(), 1) << "the cover page";
    EXPECT_EQ(first.selectNodes(".//w:drawing").length(), 1);
    EXPECT_EQ(doc.selectNodes("//w:drawing").length(), 2);
    EXPECT_EQ(doc.selectNodes("//w:p[w:pPr/w:pStyle/@w:val='PoemLineStyle']").length(), 2);
    EXPECT_EQ(doc.selectNodes("//w:tbl/w:tr").length(), 3);
    EXPECT_EQ(doc.selectNodes("//w:sdt").length(), 1);
    // Link and bookmark are counted separately because a link leads somewhere only if a bookmark
    // carries the very same name.
    EXPECT_EQ(doc.selectNodes("//w:hyperlink[@w:anchor='n1']").length(), 1);
    EXPECT_EQ(doc.selectNodes("//w:bookmarkStart[@w:name='n1']").length(), 1) << "the note link's target";
    EXPECT_EQ(doc.selectNodes("//w:p[w:pPr/w:pStyle/@w:val='AnnotationStyle']").length(), 1);
    vpxml::DomDocument types = c.part("[Content_Types].xml");
    // The part name has no extension that a Default entry could match, so its type has to come
    // from an Override, whose PartName starts with a slash.
    EXPECT_EQ(types.selectNodes("//ct:Override[@PartName='/word/media/image2'][@ContentType='image/png']").length(), 1)
        << "pictures without an extension are typed by their content";
    EXPECT_EQ(*c.result.metadata,
              "<meta><author>Vostok Mira</author><name>The Lantern Keeper</name><annotation>A keeper tends the last "
              "lantern on the northern cliffs.</annotation><coverpage>1</coverpage></meta>");
}
