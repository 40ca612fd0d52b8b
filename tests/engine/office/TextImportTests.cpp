#include "engine/office/TextImport.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <gtest/gtest.h>

using engine::OfficeCharsetName;
using engine::TextImportOptions;
using fixtures::WriteFile;

// UTF-8 only when the whole file is: a Latin-1 letter past the first blocks still makes the file
// single-byte, and a sequence cut by a block's end is no fault.
TEST(TextImport, ReadsUtf8AndUtf16AsSuchAndTheRestAsSingleByte)
{
    const std::string ascii(70000, 'a');
    const std::string cut = std::string(65535, 'a') + "\xC3\xA9 caf\xC3\xA9";  // é across 64 KiB
    const std::string western = TextImportOptions(WriteFile("latin-late.txt", ascii + " caf\xE9\n"));
    EXPECT_EQ(TextImportOptions(WriteFile("plain.txt", "Just words.\n")), "UTF8");
    EXPECT_EQ(TextImportOptions(WriteFile("accents.txt", "Caf\xC3\xA9 cr\xC3\xA8me\n")), "UTF8");
    EXPECT_EQ(TextImportOptions(WriteFile("cut.txt", cut)), "UTF8");
    EXPECT_EQ(TextImportOptions(WriteFile("utf16.txt", std::string("\xFF\xFE" "C\0a\0f\0\xE9\0", 10))), "UTF8");
    EXPECT_NE(western, "UTF8");
    EXPECT_EQ(TextImportOptions(WriteFile("latin.txt", "Caf\xE9 cr\xE8me\n")), western);
    EXPECT_EQ(TextImportOptions(WriteFile("ends-cut.txt", "caf\xC3")), western);
}

TEST(TextImport, NamesTheLocalesSingleByteCharsetsAsLibreOfficeDoes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ISO-8859-1", "ISO_8859_1"}, {"iso-8859-15", "ISO_8859_15"}, {"CP1251", "MS_1251"},
        {"WINDOWS-1250", "MS_1250"}, {"KOI8-R", "KOI8_R"}, {"KOI8-U", "KOI8_U"},
        {"UTF-8", ""}, {"ANSI_X3.4-1968", ""}, {"EUC-JP", ""}, {"ISO-8859-", ""}, {"CP12510", ""}};
    for (const auto& [codeset, office] : cases) EXPECT_EQ(OfficeCharsetName(codeset), office) << codeset;
}
