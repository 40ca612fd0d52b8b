#include "engine/office/TextImport.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/office/LocaleScope.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>

using engine::TextImportOptions;
using fixtures::WriteFile;

namespace {

// `utf8` in a legacy character set, by the C library's converter.
std::string In(const char* charset, const std::string& utf8)
{
    iconv_t cd = iconv_open(charset, "UTF-8");
    std::string out(utf8.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* to = out.data();
    size_t room = out.size();
    const bool ok = iconv(cd, &in, &inLeft, &to, &room) != static_cast<size_t>(-1);
    iconv_close(cd);
    EXPECT_TRUE(ok) << charset;
    out.resize(out.size() - room);
    return out;
}

// The character set chosen for a file of `bytes`, or "refused: " and why.
std::string ReadAs(const std::string& name, const std::string& bytes)
{
    std::string error;
    const std::string options = TextImportOptions(WriteFile(name, bytes), &error);
    return options.empty() ? "refused: " + error : options;
}

class TextImport : public ::testing::Test {
protected:
    TextImport() { locale_.Use({{"LANG", "C.UTF-8"}}); }
    officetest::LocaleScope locale_;
};

const std::string kJapanese = "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。"
                              "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。\n";
const std::string kChinese = "昨天我们去了商店，买了面包、牛奶和奶酪。天气非常好，太阳照了一整天。"
                             "我们开始谈论去年读过的书，以及我们想看的电影。\n";
const std::string kRussian = "Все счастливые семьи похожи друг на друга, каждая несчастливая семья несчастлива "
                             "по-своему. Всё смешалось в доме Облонских.\n";
const std::string kFrench = "Il était une fois une boulangère qui préparait chaque matin des croissants. Les "
                            "enfants s'arrêtaient devant sa vitrine pour admirer les gâteaux et la crème brûlée.\n";

}  // namespace

// Each legacy text reads as what it is, whatever the user's language (here none): the detector's
// answer stands where the text gives it enough to go on and reads without an error.
TEST_F(TextImport, ReadsEachTextInItsOwnCharacterSet)
{
    const struct {
        const char* name;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"shift-jis.txt", In("SHIFT_JIS", kJapanese), "MS_932"},
        {"gbk.txt", In("GBK", kChinese), "GB_18030"},
        {"koi8-r.txt", In("KOI8-R", kRussian), "KOI8_R"},
        {"cp1251.txt", In("CP1251", kRussian), "MS_1251"},
        {"latin-1.txt", In("ISO-8859-1", kFrench), "MS_1252"},
        {"utf-8.txt", kJapanese, "UTF8"},
        {"utf-8-bom.txt", "\xEF\xBB\xBF" + kRussian, "UTF8"},
        {"utf-16.txt", In("UTF-16", kFrench), "UTF8"},  // with its byte order mark, which LibreOffice follows
    };
    for (const auto& c : cases) EXPECT_EQ(ReadAs(c.name, c.bytes), c.expected) << c.name;
}

// RFC 3629: no overlong form, no surrogate, nothing past U+10FFFF, no lead byte F5 to F7; the
// boundaries themselves are UTF-8, and so is a character cut by the end of a 64 KiB block.
TEST_F(TextImport, TakesOnlyWhatRfc3629CallsUtf8ForUtf8)
{
    const std::string ascii = "Plain words around ";
    for (const char* invalid : {"\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF",
                                "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",
                                "\xF6\x80\x80\x80", "\xF7\xBF\xBF\xBF", "\xC3", "\xE2\x82"})
        EXPECT_NE(ReadAs("invalid.txt", ascii + invalid + " the bytes.\n"), "UTF8") << testing::PrintToString(invalid);
    for (const char* valid : {"\xC2\x80", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xF0\x90\x80\x80",
                              "\xF4\x8F\xBF\xBF"})
        EXPECT_EQ(ReadAs("valid.txt", ascii + valid + " the bytes.\n"), "UTF8") << testing::PrintToString(valid);
    EXPECT_EQ(ReadAs("cut.txt", std::string(65535, 'a') + "\xC3\xA9 caf\xC3\xA9"), "UTF8");
    EXPECT_EQ(ReadAs("latin-late.txt", std::string(70000, 'a') + " caf\xE9\n"), "MS_1252");
}

// A word or two is too little for the detector: the user's language decides, through the
// interface's language or the locale's. A Latin reading, which takes nearly any bytes, does not
// win over a reading in another script.
TEST_F(TextImport, TheUsersLanguageDecidesATextTooShortToJudge)
{
    const std::string nihon = In("SHIFT_JIS", "日本語");
    locale_.Use({{"LANG", "ja_JP.UTF-8"}});
    EXPECT_EQ(ReadAs("short-ja.txt", nihon), "MS_932");
    locale_.Use({{"LANG", "C.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}});
    EXPECT_EQ(ReadAs("short-ja.txt", nihon), "MS_932");
    locale_.Use({{"LANG", "de_DE.UTF-8"}});
    EXPECT_NE(ReadAs("short-ja.txt", nihon), "MS_932");

    const std::string privet = In("KOI8-R", "Привет, мир!");
    EXPECT_EQ(ReadAs("short-ru.txt", privet), "KOI8_R");
    locale_.Use({{"LANG", "ru_RU.UTF-8"}});
    EXPECT_EQ(ReadAs("short-ru.txt", privet), "KOI8_R");
    locale_.Use({{"LANG", "ru_RU.CP1251"}});
    EXPECT_EQ(ReadAs("short-ru.txt", In("CP1251", "Привет, мир!")), "MS_1251");
}

// Bytes no character set known here reads without an error or a control character are not
// read as text.
TEST_F(TextImport, ATextThatReadsCleanlyInNoCharacterSetIsRefused)
{
    EXPECT_EQ(ReadAs("garbage.txt", "Report \x81\x8D \x90\x9D of the year \x8F\x81.\n"),
              "refused: the encoding of the text cannot be recognised");
}
