// A book imported by the FB2 module into an unpacked DOCX folder and exported again as FO: the
// folder layout the two modules share, read back through the package and the stylesheet.
#include "modules/fb2/FB2Import.h"
#include "modules/fo/FoExporter.h"
#include "tests/modules/fo/FoTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace fotest;

// Writes a small FB2 book to a scratch folder, imports it into a DOCX folder and exports that
// folder as FO, so a disagreement between the two modules about the folder shows up as a wrong
// value. The chapter title and a paragraph are looked for in the flow, while the page sizes and
// the page number do not stand in the book and are added on the way. Each stage reads what the
// stage before left on disk, so the order is fixed and a failed stage ends the test.
const char* kBook = R"(<?xml version="1.0" encoding="UTF-8"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" xmlns:l="http://www.w3.org/1999/xlink">
  <description><title-info><genre>prose</genre><author><first-name>Ann</first-name><last-name>Reader</last-name></author>
    <book-title>Chain Book</book-title><lang>en</lang></title-info></description>
  <body><section><title><p>Chapter One</p></title>
    <p>First paragraph<a l:href="#n1" type="note">1</a> of the book.</p><p>Second paragraph.</p></section></body>
  <body name="notes"><section id="n1"><title><p>1</p></title><p>Note text here.</p></section></body>
</FictionBook>)";

TEST(FoImportChain, ImportedBookExportsWithTheSkeletonPage) {
    const std::string work = ScratchFolder("chain");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the importer opens it.
    std::ofstream(work + "/book.fb2", std::ios::binary) << kBook;
    const auto imported = FB2Converter::ImportFictionBook(work + "/book.fb2", work + "/docx", "");
    ASSERT_TRUE(SUCCEEDED(imported.result)) << imported.error;

    flowsheet::FoExporter exporter;
    const auto fo = exporter.SaveToFile(work + "/book.fo", work + "/docx");
    ASSERT_EQ(fo.hr, S_OK) << fo.error;
    FoOutput out(fo.text);
    ASSERT_TRUE(out.Parsed());
    const std::string master = "//fo:simple-page-master[last()]";
    EXPECT_EQ(out.Str(master + "/@page-width"), "595.3pt");
    EXPECT_EQ(out.Str(master + "/@margin-top"), "35.4pt");
    EXPECT_EQ(out.Str(master + "/@margin-left"), "42.5pt");
    EXPECT_EQ(out.Str(master + "/fo:region-body/@margin-top"), "21.3pt");
    EXPECT_EQ(out.Str("count(//fo:page-sequence[last()]/fo:static-content[@type='odd']//fo:page-number)"), "1");
    EXPECT_NE(out.Str("//fo:flow").find("Chapter One"), std::string::npos) << fo.text;
    EXPECT_NE(out.Str("//fo:flow").find("Second paragraph."), std::string::npos);
    EXPECT_EQ(out.Str("(//fo:block[@headingLvl])[1]/@headingLvl"), "1");
}

}  // namespace
