// DOCX documents made by outside writers (LibreOffice from an ODT and an HTML file of ours,
// pandoc from markdown of ours) go through the module; the FO is mapped onto standard XSL-FO by
// a test-only stylesheet, rendered by an FO processor, and the PDF's text must hold the
// document's words in order. The module's stylesheet also runs unchanged under xsltproc.
#include "modules/fo/FoExporter.h"
#include "platform/process/ChildProcess.h"
#include "platform/xml/XslTransform.h"
#include "tests/modules/fo/FoTestSupport.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace fotest;
namespace fs = std::filesystem;

// An 8 x 8 red PNG picture.
const char* kPicturePngBase64 = "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAEUlEQVR4nGM4o6SEFTEMLQkAvM5EAT6yk8sAAAAASUVORK5CYII=";

// Gathers six bits per character and emits a byte whenever at least eight are waiting. With
// "TWFu", T is 19 and W is 22, so bits is 19 * 64 + 22 = 1238 and count is 12; 1238 >> 4 gives 77,
// the letter M, and four bits stay for the next byte.
std::string DecodeBase64(const std::string& text) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        const size_t v = alphabet.find(c);
        // Padding and line breaks are not in the alphabet, so they are skipped; bits left over at
        // the end are dropped.
        if (v == std::string::npos) continue;
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            // The mask matters because bytes already emitted are still in the higher bits of the
            // accumulator.
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// Without the variable the paths are relative, so the tests must then be started from the root of
// the source tree.
std::string SourceDir() {
    const char* dir = std::getenv("VP_SOURCE_DIR");
    return dir ? dir : ".";
}

// Runs a program found on PATH with its arguments, no shell; stdout goes to a file when given.
// 127 when the program is missing.
int RunProgram(std::vector<std::string> args, const std::string& stdoutFile = "") {
    proc::ChildOptions options;
    if (!stdoutFile.empty()) {
        options.output = proc::ChildOptions::Output::File;
        options.outputFile = stdoutFile;
    }
    const proc::RunResult result = proc::Run(args, options, std::chrono::minutes(3));
    if (!result.started) return 127;
    // A run that did not end by a normal exit, for instance at the three minute limit, gives -1,
    // so callers need no more than a comparison with 0.
    return result.status == proc::ChildProcess::WaitStatus::Exited ? result.exitCode : -1;
}

// Unpacks a ZIP archive; entries that would land outside the folder are refused.
bool Unzip(const std::string& archive, const std::string& folder) {
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip) return false;
    bool ok = unzGoToFirstFile(zip) == UNZ_OK;
    while (ok) {
        char name[1024];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
        // Normalising first folds inner steps away, so an escape can show only at the front:
        // "a/../b" becomes "b" and is accepted, while "a/../../b" becomes "../b" and is refused.
        const fs::path relative = fs::path(name).lexically_normal();
        if (relative.is_absolute() || (!relative.empty() && *relative.begin() == "..")) return false;
        // Names ending in a slash are folder entries without content. Folders are made from the
        // path of each file instead, so an archive need not list them.
        if (!std::string(name).ends_with("/")) {
            const fs::path target = fs::path(folder) / relative;
            fs::create_directories(target.parent_path());
            std::ofstream out(target, std::ios::binary);
            if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
            char buffer[65536];
            int n;
            while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) out.write(buffer, n);
            unzCloseCurrentFile(zip);
            // The read loop ends on 0 at the end of the entry and on a negative number for an
            // error, which makes the whole archive fail.
            if (n < 0) return false;
        }
        const int next = unzGoToNextFile(zip);
        if (next == UNZ_END_OF_LIST_OF_FILE) break;
        ok = next == UNZ_OK;
    }
    unzClose(zip);
    return ok;
}

// Line breaks, tabs and the form feeds between PDF pages become spaces, and a run of them becomes
// one: "a\n\n b" gives "a b". A phrase that the renderer wrapped over two lines can thus still be
// found with a plain search.
std::string Squeeze(const std::string& text) {
    std::string out;
    for (char c : text) {
        const char d = (c == '\n' || c == '\r' || c == '\t' || c == '\f') ? ' ' : c;
        if (d == ' ' && !out.empty() && out.back() == ' ') continue;
        out += d;
    }
    return out;
}

// The slow conversions run once for the suite, and the tests share the unpacked folders. Set-up
// problems are collected as text in setupError rather than reported there, so each test has to
// assert that it is empty before it uses a folder.
class FoExternal : public ::testing::Test {
protected:
    static inline std::string scratch;
    static inline std::string setupError;

    static void SetUpTestSuite() {
        // The folder is emptied here, which the copies below rely on: copy_file throws when the
        // target already exists.
        scratch = ScratchFolder("external");
        for (const char* name : {"sections.fodt", "tables.html", "notes.md"})
            fs::copy_file(SourceDir() + "/tests/modules/fo/fixtures/" + name, scratch + "/" + name);
        // The temporary stream is closed at the end of the statement, so the picture is complete
        // on disk before a converter reads it.
        std::ofstream(scratch + "/pic.png", std::ios::binary) << DecodeBase64(kPicturePngBase64);
        // A profile of its own keeps the run apart from the user's settings and from an office
        // instance that is already open. The file URL needs scratch to be an absolute path.
        const std::string profile = "-env:UserInstallation=file://" + scratch + "/lo-profile";
        // HTML opens as a web page unless the Writer HTML filter is named, and a named filter
        // holds for every file of a call: so the ODT and the HTML go in two calls.
        const int odt = RunProgram({"soffice", profile, "--headless", "--convert-to", "docx", "--outdir", scratch + "/docx", scratch + "/sections.fodt"});
        const int html = RunProgram({"soffice", profile, "--headless", "--infilter=HTML (StarWriter)", "--convert-to", "docx", "--outdir",
                              scratch + "/docx", scratch + "/tables.html"});
        // The resource path lets pandoc find the picture, whatever the working directory is. This
        // call comes after soffice, which creates the docx folder; pandoc does not create one for
        // its output.
        const int md = RunProgram({"pandoc", "--resource-path=" + scratch, "-o", scratch + "/docx/notes.docx", scratch + "/notes.md"});
        if (odt != 0 || html != 0) setupError += "soffice failed or is missing (" + std::to_string(odt) + ", " + std::to_string(html) + "); ";
        if (md != 0) setupError += "pandoc failed or is missing (" + std::to_string(md) + "); ";
        // Unpacking is tried for all three names even after a failed conversion, so setupError
        // lists everything that went wrong.
        for (const char* name : {"sections", "tables", "notes"}) {
            if (!Unzip(scratch + "/docx/" + name + ".docx", scratch + "/" + name)) setupError += std::string("cannot unpack ") + name + "; ";
        }
    }

    // The module's FO of a folder, rendered; returns the PDF's text with white space squeezed.
    static std::string Render(const std::string& name, std::string* foText = nullptr) {
        const std::string folder = scratch + "/" + name;
        flowsheet::FoExporter exporter;
        const auto saved = exporter.SaveToFile(scratch + "/" + name + ".fo", folder);
        // EXPECT is used throughout because the ASSERT macros return without a value and cannot
        // stand in a function that returns a string. After a failure the later steps still run and
        // may add failures of their own.
        EXPECT_EQ(saved.hr, S_OK) << saved.error;
        // The caller gets the module's own FO, from before the mapping, so its XPath checks see
        // elements such as fo:endnote and fo:numbering as the module wrote them.
        if (foText) *foText = saved.text;
        vpxml::XslTransform normalise;
        std::string error, standard;
        EXPECT_TRUE(normalise.Load(ReadFile(SourceDir() + "/tests/modules/fo/fo-to-xslfo.xsl"), &error)) << error;
        EXPECT_TRUE(normalise.ApplyToText(saved.text, standard, &error)) << error;
        std::ofstream(scratch + "/" + name + ".std.fo", std::ios::binary) << standard;
        const int fop = RunProgram({"fop", "-q", "-r", "-fo", scratch + "/" + name + ".std.fo", "-pdf", scratch + "/" + name + ".pdf"});
        EXPECT_EQ(fop, 0) << "fop failed or is missing";
        // The "-" sends the text to standard output, which RunProgram puts into the .txt file read
        // below.
        const int text = RunProgram({"pdftotext", "-enc", "UTF-8", scratch + "/" + name + ".pdf", "-"}, scratch + "/" + name + ".txt");
        EXPECT_EQ(text, 0) << "pdftotext failed or is missing";
        return Squeeze(ReadFile(scratch + "/" + name + ".txt"));
    }

    // Each search starts where the previous match ended, so a repeated word must occur again: in
    // "a b a" the list b, a passes, but b, b fails. The assertion leaves only this helper, and the
    // calling test goes on.
    static void ExpectInOrder(const std::string& text, const std::vector<std::string>& words) {
        size_t at = 0;
        for (const std::string& word : words) {
            const size_t found = text.find(word, at);
            ASSERT_NE(found, std::string::npos) << "\"" << word << "\" missing or out of order in:\n" << text;
            at = found + word.size();
        }
    }
    // For words whose place in the extracted text depends on the layout, such as neighbouring
    // table cells. Each absent word is reported.
    static void ExpectPresent(const std::string& text, const std::vector<std::string>& words) {
        for (const std::string& word : words) EXPECT_NE(text.find(word), std::string::npos) << word << " in:\n" << text;
    }
};

TEST_F(FoExternal, XsltprocGivesTheSameFo) {
    ASSERT_EQ(setupError, "");
    for (const char* name : {"sections", "tables", "notes"}) {
        flowsheet::FoExporter exporter;
        const auto inProcess = exporter.GetFOXml(scratch + "/" + name);
        ASSERT_EQ(inProcess.hr, S_OK) << inProcess.error;
        const std::string package = scratch + "/" + name + ".package.xml";
        // The package text is taken from the same exporter after its conversion, so both
        // processors work on the same input.
        std::ofstream(package, std::ios::binary) << exporter.PackageText();
        const std::string out = scratch + "/" + name + ".xsltproc.fo";
        ASSERT_EQ(RunProgram({"xsltproc", "--nonet", SourceDir() + "/modules/fo/Flowsheet.xsl", package}, out), 0) << "xsltproc failed or is missing";
        // The comparison is byte for byte, so a difference in serialisation alone also fails.
        EXPECT_EQ(ReadFile(out), inProcess.text) << name;
    }
}

TEST_F(FoExternal, OfficeDocumentWithSectionsNotesTablesAndShapes) {
    ASSERT_EQ(setupError, "");
    std::string fo;
    const std::string text = Render("sections", &fo);
    // Footnoteword is expected after the body text and just before Footerword, at the foot of the
    // page, while Endnoteword follows its sentence directly. The landscape section then brings its
    // own header and footer.
    ExpectInOrder(text, {"Headerword", "Alpha heading", "Bravo paragraph", "boldword", "with a note", "here.", "Endnoteword",
                         "Charlie item", "Delta item", "Echo merged", "India", "Juliet link", "Kilo after the picture",
                         "Mike paragraph", "Footnoteword", "Footerword", "Landheader", "November landscape", "Oscar closes", "Landfooter"});
    ExpectPresent(text, {"Foxtrot tall", "Golf", "Hotel", "Limashape"});
    FoOutput out(fo);
    ASSERT_TRUE(out.Parsed());
    EXPECT_EQ(out.Str("count(//fo:simple-page-master)"), "2");
    // 841.9pt is the long side of A4, 16838 twentieths of a point, so as a width it shows that the
    // landscape size was kept.
    EXPECT_EQ(out.Str("//fo:simple-page-master[2]/@page-width"), "841.9pt");
    EXPECT_EQ(out.Str("count(//fo:footnote)"), "1");
    EXPECT_EQ(out.Str("count(//fo:endnote)"), "1");
    EXPECT_EQ(out.Str("count(//fo:numbering[@format='decimal'])"), "2");
    // Here text is an element name, not the text() node test, and the cell is found by the exact
    // content of such an element.
    EXPECT_EQ(out.Str("//fo:table-cell[.//text='Foxtrot tall']/@number-rows-spanned"), "2");
    EXPECT_EQ(out.Str("//fo:table-cell[.//text='Echo merged']/@number-columns-spanned"), "2");
    EXPECT_EQ(out.Str("//fo:basic-link/@external-destination"), "http://example.org/juliet");
    EXPECT_NE(out.Str("//fo:graphic[@type='picture']/fo:source"), "");
    EXPECT_EQ(out.Str("count(//fo:page-sequence[1]/fo:static-content[@type='odd'])"), "2");
}

TEST_F(FoExternal, WebPageWithListsAndMergedCells) {
    ASSERT_EQ(setupError, "");
    std::string fo;
    const std::string text = Render("tables", &fo);
    // The phrase with bold and italic words runs across changes of format, so a space lost between
    // two runs would fail here.
    ExpectInOrder(text, {"Papa heading", "Quebec paragraph with bold and italic words", "Romeo first", "Sierra second",
                         "Tango bullet", "Uniform", "Victor wide", "Whiskey tall", "Link to", "Anchorword", "Endword"});
    ExpectPresent(text, {"Xray", "Yankee", "Zulu", "Omega"});
    FoOutput out(fo);
    EXPECT_EQ(out.Str("//fo:table-cell[.//text='Whiskey tall']/@number-rows-spanned"), "2");
    EXPECT_EQ(out.Str("//fo:basic-link/@external-destination"), "http://example.org/anchor");
}

TEST_F(FoExternal, MarkdownWithNotesListsAndPicture) {
    ASSERT_EQ(setupError, "");
    std::string fo;
    const std::string text = Render("notes", &fo);
    // Both note texts come last because footnotes are set at the bottom of the page, below the
    // closing paragraph.
    ExpectInOrder(text, {"Ambergris heading", "Basalt paragraph with a footnote", "Cobalt text", "Dolomite first", "Emerald second",
                         "Feldspar nested", "Garnet", "Kyanite sentence", "Lazurite link", "Nephrite closes", "Onyxnote", "Peridotnote"});
    ExpectPresent(text, {"Hematite", "Iolite", "Jasper"});
    FoOutput out(fo);
    // The labels "1" and "2" joined give "12", which checks numbering and order at once. The
    // brackets make [1] and [2] count over the whole document instead of within each parent.
    EXPECT_EQ(out.Str("concat((//fo:footnote)[1]/fo:inline/text, (//fo:footnote)[2]/fo:inline/text)"), "12");
    // The source is a path relative to the document folder, as in "media/x.png", and the folder
    // itself stands in the dir attribute checked next.
    EXPECT_EQ(out.Str("substring-before(//fo:graphic[@type='picture']/fo:source, '/')"), "media");
    EXPECT_EQ(out.Str("//fo:graphic[@type='picture']/fo:source/@dir"), scratch + "/notes");
    EXPECT_EQ(out.Str("count(//fo:numbering[@format='bullet'])"), "1");
}

}  // namespace
