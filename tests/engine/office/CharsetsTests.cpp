#include "engine/office/Charsets.h"
#include "tests/engine/office/LocaleScope.h"

#include <gtest/gtest.h>

#include <string>

using engine::AnsiCharset;
using engine::DecodeToUtf8;
using engine::EncodeFromUtf8;

// "ANSI" is the code page of the interface language, the first of LC_ALL, LC_MESSAGES and LANG
// that is set; English where none names a language.
TEST(Charsets, TheAnsiCodePageIsThatOfTheInterfaceLanguage)
{
    officetest::LocaleScope locale;
    const struct {
        std::vector<std::pair<const char*, const char*>> variables;
        std::string expected;
    } cases[] = {
        {{}, "CP1252"},
        {{{"LANG", "C.UTF-8"}}, "CP1252"},
        {{{"LANG", "de_DE.UTF-8"}}, "CP1252"},
        {{{"LANG", "ja_JP.UTF-8"}}, "CP932"},
        {{{"LANG", "ko_KR.UTF-8"}}, "CP949"},
        {{{"LANG", "ru_RU.UTF-8"}}, "CP1251"},
        {{{"LANG", "pl_PL.UTF-8"}}, "CP1250"},
        {{{"LANG", "zh_CN.UTF-8"}}, "CP936"},
        {{{"LANG", "zh_TW.UTF-8"}}, "CP950"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, "CP932"},
        {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LC_ALL", "ru_RU.UTF-8"}}, "CP1251"},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_CTYPE", "ru_RU.UTF-8"}}, "CP932"},  // not the texts' locale
    };
    for (const auto& c : cases) {
        locale.Use(c.variables);
        EXPECT_EQ(AnsiCharset().iconv, c.expected) << testing::PrintToString(c.variables);
    }
}

// A letter the code page has no place for fails the text; a sign without one becomes '?'.
TEST(Charsets, EncodingKeepsEveryLetterOrFails)
{
    const engine::Charset& western = *engine::FindCharset("windows-1252");
    const engine::Charset& japanese = *engine::FindCharset("Shift_JIS");
    EXPECT_EQ(EncodeFromUtf8("Grüße → 5 €\r\n", western), "Gr\xFC\xDF" "e ? 5 \x80\r\n");
    EXPECT_EQ(EncodeFromUtf8("日本語の文", western), std::nullopt);
    EXPECT_EQ(EncodeFromUtf8("Price 5 € \xC3", western), std::nullopt);  // not UTF-8
    EXPECT_EQ(EncodeFromUtf8("日本語 ①", japanese), "\x93\xFA\x96\x7B\x8C\xEA \x87\x40");
    EXPECT_EQ(EncodeFromUtf8("ภาษาไทย", japanese), std::nullopt);
    EXPECT_EQ(DecodeToUtf8("\x93\xFA\x96\x7B\x8C\xEA", japanese), "日本語");
    EXPECT_EQ(DecodeToUtf8("\x93", japanese), std::nullopt);
}
