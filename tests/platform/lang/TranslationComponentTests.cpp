/*
 * Checks how a language change travels from the dispatcher through the translation component to a
 * form. A Form names its owner, creates a TsiLang on it, registers that with the dispatcher and
 * fetches its caption again on every notice. A successful load and a real change of language both
 * notify the forms, while a failed load or the same language does not. Either side may go first: a
 * destroyed form drops out of the dispatcher, and a component whose dispatcher is gone falls back
 * to the default text.
 */
#include "platform/lang/LanguageDispatcher.h"
#include "platform/lang/TranslationComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {
std::string WriteLanguageFile(const std::string& name, const std::string& text)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") / "translation-tests";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
}

// A form with its translation component, reloading one caption on every change.
struct Form {
    explicit Form(const std::string& name, TLanguageDispatcher* dispatcher) : owner(nullptr)
    {
        // The name is the scope the component's texts are looked up in, so it must match a
        // bracketed line of the language file.
        owner.SetName(name);
        lang = new TsiLang(&owner);
        lang->SetLangDispatcher(dispatcher);
        // The handler captures this, so a Form must stay at its address once made.
        lang->OnChangeLanguage = [this](TComponent*) {
            ++changes;
            caption = lang->GetTextOrDefault("btnConvert", "Convert");
        };
        // Called by hand to fill the first caption; changes therefore starts at 1 for every form.
        lang->OnChangeLanguage(lang);
    }
    TComponent owner;
    TsiLang* lang;
    int changes = 0;
    std::string caption;
};

// frmAbout has only a German text; its English and Russian columns are empty.
const char* const Texts =
    "languages\tEnglish\tRussian\tGerman\n"
    "[frmMain]\nbtnConvert\tConvert\tКонвертировать\tKonvertieren\n"
    "[frmAbout]\nbtnConvert\t\t\tUmwandeln\n";
}  // namespace

TEST(TranslationComponent, ALanguageChangeReachesEveryRegisteredForm)
{
    // Declared before the forms, so it is destroyed after them.
    TLanguageDispatcher dispatcher(nullptr);
    dispatcher.SetFileName(WriteLanguageFile("app.sib", Texts));
    Form main("frmMain", &dispatcher), about("frmAbout", &dispatcher);
    auto closed = std::make_unique<Form>("frmClosed", &dispatcher);
    closed.reset();  // a freed form leaves the dispatcher

    ASSERT_TRUE(dispatcher.LoadAllFromFile());
    // One from the constructor and one from the load.
    EXPECT_EQ(main.changes, 2);
    ASSERT_TRUE(dispatcher.SetActiveLanguage(2));
    EXPECT_EQ(main.caption, "Конвертировать");
    EXPECT_EQ(about.caption, "Convert");  // no Russian text: the form's English
    ASSERT_TRUE(dispatcher.SetActiveLanguage(3));
    EXPECT_EQ(main.caption, "Konvertieren");
    EXPECT_EQ(about.caption, "Umwandeln");
    // The constructor, the load and two changes of language: 1 + 1 + 2 = 4.
    EXPECT_EQ(about.changes, 4);
    EXPECT_EQ(about.lang->ActiveLanguage(), 3);
    // The same language again is no change.
    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(about.changes, 4);
}

TEST(TranslationComponent, ABrokenLanguageFileLeavesEnglish)
{
    TLanguageDispatcher dispatcher(nullptr);
    Form main("frmMain", &dispatcher);
    // A file without the languages line, an empty one, and one with only a comment.
    for (const char* broken : {"btnConvert\tConvert\tX\n", "", "\xEF\xBB\xBF# only a comment\n"}) {
        dispatcher.SetFileName(WriteLanguageFile("broken.sib", broken));
        EXPECT_FALSE(dispatcher.LoadAllFromFile());
        EXPECT_FALSE(dispatcher.LastError().empty());
    }
    // The folder missing-dir is not created, so nothing is written and the path leads nowhere.
    dispatcher.SetFileName(WriteLanguageFile("missing-dir/none.sib", "") + "/nothing");
    EXPECT_FALSE(dispatcher.LoadAllFromFile());
    // Only the constructor's own call is counted: none of the failed loads notified the form.
    EXPECT_EQ(main.changes, 1);
    // Russian is still in the starting list, but without any texts the caption keeps its default.
    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(main.caption, "Convert");
}

TEST(TranslationComponent, OutlivesItsDispatcherAndReadsEnglishWithoutOne)
{
    auto dispatcher = std::make_unique<TLanguageDispatcher>(nullptr);
    TComponent owner(nullptr);
    owner.SetName("frmMain");
    auto* lang = new TsiLang(&owner);
    EXPECT_EQ(lang->GetTextOrDefault("k", "English"), "English");
    lang->SetLangDispatcher(dispatcher.get());
    EXPECT_EQ(lang->Scope(), "frmMain");
    // The component is still registered here; the dispatcher's end must clear its pointer, or the
    // next lookup would use a destroyed object.
    dispatcher.reset();
    EXPECT_EQ(lang->LangDispatcher(), nullptr);
    EXPECT_EQ(lang->GetTextOrDefault("k", "English"), "English");
}
