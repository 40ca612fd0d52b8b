// TLanguageDispatcher: the translation pack's list of user-interface languages, the active
// one, and the translated texts loaded from the program's language file. English texts are
// the defaults in the code; a text is looked up by the name of its translation component
// (its scope: a form's or frame's name, or "" for shared texts) and a key.
//
// Language file: UTF-8 text, one record per line (CR LF or LF; a leading byte-order mark is
// skipped). Empty lines and lines starting with '#' are ignored.
//   languages<TAB>English<TAB>Russian<TAB>...     the first record: the languages, in order
//   [frmMain]                                     the texts that follow belong to scope frmMain
//   key<TAB>English text<TAB>Russian text<TAB>... one text per language, in the order above
// Texts before any scope line belong to scope "". In texts, "\t", "\n" and "\\" stand for a
// tab, a line feed and a backslash. An empty or missing column means "not translated": the
// English default of the code is used for that language.
#pragma once

#include "platform/vcl/Component.h"

#include <memory>
#include <string>
#include <vector>

class TLanguageDispatcherPrivate;
class TsiLang;

class TLanguageDispatcher : public TComponent {
public:
    explicit TLanguageDispatcher(TComponent* owner);
    ~TLanguageDispatcher() override;

    // The 11 languages the program is designed with; English is language 1.
    static const std::vector<std::string>& DesignedLanguages();

    // The languages known now: the designed ones, or those of the last loaded file.
    const std::vector<std::string>& Languages() const;
    int LangCount() const;

    const std::string& FileName() const;
    void SetFileName(const std::string& fileName);

    // Loads every language's texts from FileName. On failure (not a readable file, no
    // "languages" record) nothing changes, LastError says why and the result is false.
    bool LoadAllFromFile();
    const std::string& LastError() const;

    // 1-based. Setting a number outside 1..LangCount() changes nothing and answers false;
    // a change raises OnChangeLanguage, then the event of every attached translation
    // component (a successful load does the same, as the texts changed).
    int ActiveLanguage() const;
    bool SetActiveLanguage(int language);
    TNotifyEvent OnChangeLanguage;

    // The text of the active language, or the given English default when it has none.
    std::string GetTextOrDefault(const std::string& scope, const std::string& key,
                                 const std::string& englishDefault) const;

    // Every text asked for since the last load that the loaded file had no text for in the
    // language active then, with the English default: what the language file still lacks.
    struct MissingText {
        std::string scope, key, english, language;
    };
    std::vector<MissingText> MissingTexts() const;

private:
    friend class TsiLang;
    void AddTranslator(TsiLang* translator);
    void RemoveTranslator(TsiLang* translator);
    void NotifyTranslators();

    std::unique_ptr<TLanguageDispatcherPrivate> d;
};
