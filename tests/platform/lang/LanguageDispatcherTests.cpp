/*
 * Runs the language dispatcher against small language files written by the tests. A file name is
 * set first, LoadAllFromFile then reads it, and from there SetActiveLanguage picks the column that
 * GetTextOrDefault looks in by scope and key. Where the column has no text, the caller's own
 * default comes back and the dispatcher remembers the gap. Languages are numbered from 1, with
 * English first. The last test follows the active language into Qt's own translations.
 */
#include "platform/lang/LanguageDispatcher.h"
#include "platform/lang/QtTranslations.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {
// Gives a path in a folder shared by these tests. Only the folder is made, so a name nobody has
// written stands for a missing file.
fs::path Scratch(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    fs::path dir = fs::path(tmp ? tmp : "/tmp") / "lang-tests";
    fs::create_directories(dir);
    return dir / name;
}

fs::path WriteFile(const std::string& name, const std::string& text)
{
    fs::path path = Scratch(name);
    // Binary mode keeps \r\n and the byte order mark exactly as the test spells them.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}
}  // namespace

TEST(LanguageDispatcher, StartsWithTheDesignedLanguagesAndEnglish)
{
    TLanguageDispatcher dispatcher(nullptr);
    const std::vector<std::string> expected = {"English", "Russian", "German",  "French",     "Spanish", "Italian",
                                               "Japanese", "Dutch",  "Korean", "Portuguese", "Polish"};
    EXPECT_EQ(dispatcher.Languages(), expected);
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
    // No file is loaded yet, so the default comes back.
    EXPECT_EQ(dispatcher.GetTextOrDefault("frmMain", "btnConvert", "Convert Now!"), "Convert Now!");
}

TEST(LanguageDispatcher, LoadsTextsPerLanguageWithEnglishFallback)
{
    // The file starts with a byte order mark and a comment. The languages line names the columns,
    // a bracketed line opens a scope, and each other line is a key with one tab-separated text per
    // language. "shared" stands before any scope and so belongs to the empty one.
    const auto path = WriteFile("texts.sib",
                                "\xEF\xBB\xBF# comment\r\n"
                                "languages\tEnglish\tRussian\tGerman\r\n"
                                "\r\n"
                                "shared\tShared\tОбщий\r\n"
                                "[frmMain]\r\n"
                                "btnConvert\t\tКонвертировать!\tKonvertieren!\r\n"
                                "multi\tA\\tB\\nC\\\\D\\x\tZ\r\n");
    TLanguageDispatcher dispatcher(nullptr);
    dispatcher.SetFileName(path.string());
    ASSERT_TRUE(dispatcher.LoadAllFromFile()) << dispatcher.LastError();
    // The three languages of the file take the place of the eleven the dispatcher started with.
    EXPECT_EQ(dispatcher.LangCount(), 3);

    struct Case {
        int language;
        std::string scope, key, expected;
    };
    for (const Case& c : std::vector<Case>{
             {1, "frmMain", "btnConvert", "Convert Now!"},  // empty column: the code's text
             {1, "frmMain", "multi", "A\tB\nC\\D\\x"},
             {2, "frmMain", "btnConvert", "Конвертировать!"},
             {2, "", "shared", "Общий"},
             {2, "frmMain", "shared", "Convert Now!"},      // scopes do not mix
             {3, "", "shared", "Convert Now!"},             // missing column
             {3, "frmMain", "btnConvert", "Konvertieren!"},
             {3, "frmMain", "unknown", "Convert Now!"},
         }) {
        ASSERT_TRUE(dispatcher.SetActiveLanguage(c.language));
        EXPECT_EQ(dispatcher.GetTextOrDefault(c.scope, c.key, "Convert Now!"), c.expected)
            << c.language << " " << c.scope << "/" << c.key;
    }
}

TEST(LanguageDispatcher, FailedLoadKeepsWhatWasThere)
{
    // A folder under the file's name exists but cannot be read as a file.
    const fs::path folder = Scratch("folder.sib");
    fs::create_directories(folder);
    const auto noHeader = WriteFile("noheader.sib", "key\tText\n");
    const auto empty = WriteFile("empty.sib", "# only a comment\n");

    for (const fs::path& path : {folder, noHeader, empty, Scratch("missing.sib")}) {
        // Each path gets a new dispatcher, so no error or language is carried over from the one
        // before.
        TLanguageDispatcher dispatcher(nullptr);
        dispatcher.SetFileName(path.string());
        EXPECT_FALSE(dispatcher.LoadAllFromFile()) << path;
        EXPECT_NE(dispatcher.LastError().find(path.string()), std::string::npos) << dispatcher.LastError();
        // Still the eleven languages from the start, with English active.
        EXPECT_EQ(dispatcher.LangCount(), 11);
        EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
    }
}

TEST(LanguageDispatcher, ActiveLanguageStaysWithinTheListAndReportsChanges)
{
    TLanguageDispatcher dispatcher(nullptr);
    int changes = 0;
    dispatcher.OnChangeLanguage = [&](TComponent* sender) {
        EXPECT_EQ(sender, &dispatcher);
        ++changes;
    };
    // The valid numbers are 1 to 11, so both neighbours of the range are refused.
    EXPECT_FALSE(dispatcher.SetActiveLanguage(0));
    EXPECT_FALSE(dispatcher.SetActiveLanguage(12));
    EXPECT_TRUE(dispatcher.SetActiveLanguage(11));
    EXPECT_TRUE(dispatcher.SetActiveLanguage(11));
    EXPECT_EQ(dispatcher.ActiveLanguage(), 11);
    // Choosing 11 twice succeeds twice but reports one change; the refused numbers report none.
    EXPECT_EQ(changes, 1);

    // A file with fewer languages than the active number falls back to English.
    const auto path = WriteFile("two.sib", "languages\tEnglish\tRussian\n");
    // 11 is active and the file has two languages, so the number would point past the list.
    dispatcher.SetFileName(path.string());
    ASSERT_TRUE(dispatcher.LoadAllFromFile());
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
}

// What a language file lacks is what the program asked for and got the English text of.
TEST(LanguageDispatcher, RemembersTheTextsALoadedFileLacksPerLanguage)
{
    // "englishOnly" has no Russian column and "nowhere" is not in the file at all, which gives one
    // gap in English and two in Russian.
    const auto path = WriteFile("lacking.sib",
                                "languages\tEnglish\tRussian\n"
                                "[frmMain]\n"
                                "both\tBoth\tОба\n"
                                "englishOnly\tEnglish only\n");
    TLanguageDispatcher dispatcher(nullptr);
    EXPECT_EQ(dispatcher.GetTextOrDefault("frmMain", "nowhere", "x"), "x");
    EXPECT_TRUE(dispatcher.MissingTexts().empty());  // no file: nothing to lack

    dispatcher.SetFileName(path.string());
    ASSERT_TRUE(dispatcher.LoadAllFromFile()) << dispatcher.LastError();
    for (int language : {1, 2}) {
        ASSERT_TRUE(dispatcher.SetActiveLanguage(language));
        // The returned texts do not matter here; asking is what records a gap.
        for (const char* key : {"both", "englishOnly", "nowhere"}) dispatcher.GetTextOrDefault("frmMain", key, "default");
    }
    std::vector<std::string> missing;
    // The english field holds the default the caller passed, not the file's text: "englishOnly" is
    // listed with "default" although the file says "English only".
    for (const auto& text : dispatcher.MissingTexts())
        missing.push_back(text.language + " " + text.scope + " " + text.key + " " + text.english);
    // Sorted, so that the test does not depend on the order in which gaps are kept.
    std::sort(missing.begin(), missing.end());
    EXPECT_EQ(missing, (std::vector<std::string>{"English frmMain nowhere default", "Russian frmMain englishOnly default",
                                                 "Russian frmMain nowhere default"}));

    ASSERT_TRUE(dispatcher.LoadAllFromFile());  // a new load starts a new account
    EXPECT_TRUE(dispatcher.MissingTexts().empty());
}

// Qt's own dialogs (the open dialog's "Look in:", its buttons) speak the active language too.
TEST(LanguageDispatcher, QtsOwnTextsFollowTheActiveLanguage)
{
    // Qt keeps references to argc and argv for as long as the application lives, so they are
    // static.
    static int argc = 1;
    static char name[] = "lang-tests";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
    // A process may hold only one application object, so one that exists already is used.
    if (!QCoreApplication::instance()) application = std::make_unique<QCoreApplication>(argc, argv);
    // Translated anew on each call, so the result shows the translations installed at that moment.
    const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:").toStdString(); };

    TLanguageDispatcher dispatcher(nullptr);
    ASSERT_TRUE(dispatcher.SetActiveLanguage(3));  // German
    EXPECT_EQ(lookIn(), "Suchen in:");
    ASSERT_TRUE(dispatcher.SetActiveLanguage(2));  // Russian
    // Being neither English nor German is enough, without tying the test to Qt's Russian wording.
    EXPECT_NE(lookIn(), "Look in:");
    EXPECT_NE(lookIn(), "Suchen in:");
    for (const char* language : {"Russian", "German", "French", "Spanish", "Italian", "Japanese", "Dutch", "Korean",
                                 "Portuguese", "Polish"})
        EXPECT_TRUE(vcl::UseQtTranslationsFor(language)) << language << ": Qt's translations are not installed";
    // The loop went past the dispatcher, which still stands at Russian, and left Polish as the
    // last one asked for. Going to English is therefore a real change and has to bring Qt's
    // original text back.
    ASSERT_TRUE(dispatcher.SetActiveLanguage(1));  // English
    EXPECT_EQ(lookIn(), "Look in:");
}
