/*
 * Reads a tab-separated language file into a table keyed by scope and key, and answers text
 * lookups from it by the active language's position. A load parses into local variables and
 * replaces the shared state only when the whole file was accepted; after that, or after a switch
 * of language, the attached components are told so they can fetch their texts again. Lookups that
 * find nothing fall back to the caller's default and are remembered until the next successful
 * load. Components are held as plain pointers, so either side tells the other when it is
 * destroyed.
 */
#include "platform/lang/LanguageDispatcher.h"

#include "platform/lang/QtTranslations.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/win/FileContents.h"

#include <algorithm>
#include <sys/stat.h>

#include <map>
#include <sstream>
#include <tuple>
#include <utility>

namespace {
using TextTable = std::map<std::pair<std::string, std::string>, std::vector<std::string>>;

// Empty fields are kept, so a column never shifts to another language: "ok<TAB><TAB>Ja" gives
// "ok", "" and "Ja". The result has at least one field, even for an empty line, which is why
// callers may read fields[0] unchecked.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// One pass from left to right, so an escaped backslash followed by n yields a backslash and the
// letter, not a line feed. A backslash before some other character, or at the very end, is kept as
// it is.
std::string Unescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 't' || next == 'n' || next == '\\') {
                out += next == 't' ? '\t' : next == 'n' ? '\n' : '\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}
}  // namespace

class TLanguageDispatcherPrivate {
public:
    std::vector<std::string> languages = TLanguageDispatcher::DesignedLanguages();
    std::string fileName;
    std::string lastError;
    // 1-based, while languages and the value lists in texts are 0-based: each use as an index
    // subtracts 1.
    int active = 1;
    TextTable texts;
    // Not owned. Each entry must be removed before its component is destroyed, or a notification
    // would call into freed memory.
    std::vector<TsiLang*> translators;
    // (language, scope, key) -> English default; asked for from the interface thread only.
    mutable std::map<std::tuple<std::string, std::string, std::string>, std::string> missing;

    // Fills only the caller's objects, so a failure halfway leaves the state in use untouched.
    bool Parse(std::istream& in, std::vector<std::string>& langs, TextTable& table, std::string& error) const;
};

bool TLanguageDispatcherPrivate::Parse(std::istream& in, std::vector<std::string>& langs, TextTable& table,
                                       std::string& error) const
{
    std::string line;
    std::string scope;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Left in place, the mark would be part of the first field, which would then not equal
        // "languages".
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        // getline removes only the LF; a remaining CR would end up in the last language's text or
        // keep a scope line from ending in ']'.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;

        // An empty list doubles as the sign that the header is still to come. The check below
        // demands at least one language, so this branch succeeds only once, and a later
        // "languages" line is an ordinary text record.
        if (langs.empty()) {
            std::vector<std::string> fields = SplitTabs(line);
            if (fields[0] != "languages" || fields.size() < 2) {
                error = "line " + std::to_string(number) + ": the first record must list the languages";
                return false;
            }
            langs.assign(fields.begin() + 1, fields.end());
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            scope = line.substr(1, line.size() - 2);
            continue;
        }
        std::vector<std::string> fields = SplitTabs(line);
        std::vector<std::string> values;
        // Field 0 is the key. Columns beyond the listed languages are dropped, and a short record
        // leaves a short list: with three languages, a key and two texts store two values, and the
        // lookup treats the third as untranslated.
        for (size_t i = 1; i < fields.size() && i <= langs.size(); ++i) values.push_back(Unescape(fields[i]));
        // A key repeated within its scope replaces the earlier record as a whole; columns are not
        // merged.
        table[{scope, fields[0]}] = std::move(values);
    }
    // The loop ends alike at the end of the input and on a read error; only bad() tells them
    // apart.
    if (in.bad()) {
        error = "read error";
        return false;
    }
    if (langs.empty()) {
        error = "no languages record";
        return false;
    }
    return true;
}

TLanguageDispatcher::TLanguageDispatcher(TComponent* owner)
    : TComponent(owner), d(std::make_unique<TLanguageDispatcherPrivate>())
{
}

TLanguageDispatcher::~TLanguageDispatcher()
{
    // DispatcherGone only clears the component's pointer. It must not call RemoveTranslator, which
    // would change the list during this loop.
    for (TsiLang* translator : d->translators) translator->DispatcherGone();
}

void TLanguageDispatcher::AddTranslator(TsiLang* translator)
{
    if (std::find(d->translators.begin(), d->translators.end(), translator) == d->translators.end())
        d->translators.push_back(translator);
}

void TLanguageDispatcher::RemoveTranslator(TsiLang* translator) { std::erase(d->translators, translator); }

void TLanguageDispatcher::NotifyTranslators()
{
    // A form may free another form's component while it reloads: tell only those still here.
    const std::vector<TsiLang*> snapshot = d->translators;
    // The loop runs over the copy because handlers may attach or detach components. A pointer no
    // longer in the live list is only compared, not followed; one added meanwhile waits for the
    // next change.
    for (TsiLang* translator : snapshot)
        if (std::find(d->translators.begin(), d->translators.end(), translator) != d->translators.end())
            translator->LanguageChanged();
}

const std::vector<std::string>& TLanguageDispatcher::DesignedLanguages()
{
    static const std::vector<std::string> languages = {"English", "Russian",  "German",   "French",
                                                       "Spanish", "Italian",  "Japanese", "Dutch",
                                                       "Korean",  "Portuguese", "Polish"};
    return languages;
}

const std::vector<std::string>& TLanguageDispatcher::Languages() const { return d->languages; }
int TLanguageDispatcher::LangCount() const { return static_cast<int>(d->languages.size()); }

const std::string& TLanguageDispatcher::FileName() const { return d->fileName; }
void TLanguageDispatcher::SetFileName(const std::string& fileName) { d->fileName = fileName; }

bool TLanguageDispatcher::LoadAllFromFile()
{
    d->lastError.clear();
    struct stat info {};
    if (::stat(d->fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        d->lastError = d->fileName + ": not a language file";
        return false;
    }
    std::string text;
    if (!win::ReadFileContents(d->fileName, text)) {
        d->lastError = d->fileName + ": cannot be read";
        return false;
    }
    std::istringstream in(text);
    std::vector<std::string> langs;
    TextTable table;
    std::string error;
    if (!d->Parse(in, langs, table, error)) {
        d->lastError = d->fileName + ": " + error;
        return false;
    }
    d->languages = std::move(langs);
    d->texts = std::move(table);
    d->missing.clear();
    // The new file may list fewer languages: with 9 active and 3 loaded, language 1 takes over.
    // Parse guarantees at least one, so the index below is valid.
    if (d->active > LangCount()) d->active = 1;
    vcl::UseQtTranslationsFor(d->languages[static_cast<size_t>(d->active - 1)]);
    NotifyTranslators();
    return true;
}

const std::string& TLanguageDispatcher::LastError() const { return d->lastError; }

int TLanguageDispatcher::ActiveLanguage() const { return d->active; }

bool TLanguageDispatcher::SetActiveLanguage(int language)
{
    if (language < 1 || language > LangCount()) return false;
    // Choosing the language already active succeeds without raising events. On a change, active is
    // set before any handler runs, so lookups made from the handlers already get the new language.
    if (language != d->active) {
        d->active = language;
        vcl::UseQtTranslationsFor(d->languages[static_cast<size_t>(language - 1)]);
        if (OnChangeLanguage) OnChangeLanguage(this);
        NotifyTranslators();
    }
    return true;
}

std::string TLanguageDispatcher::GetTextOrDefault(const std::string& scope, const std::string& key,
                                                  const std::string& englishDefault) const
{
    auto it = d->texts.find({scope, key});
    const size_t index = static_cast<size_t>(d->active - 1);
    // Three cases count as untranslated: no record, a record with too few columns, and an empty
    // column. With language 3 active the index is 2, so a record holding two values gives the
    // default.
    if (it == d->texts.end() || index >= it->second.size() || it->second[index].empty()) {
        // emplace keeps the first default seen for a language, scope and key; repeated lookups add
        // nothing.
        if (!d->fileName.empty() && index < d->languages.size())
            d->missing.emplace(std::make_tuple(d->languages[index], scope, key), englishDefault);
        return englishDefault;
    }
    return it->second[index];
}

std::vector<TLanguageDispatcher::MissingText> TLanguageDispatcher::MissingTexts() const
{
    std::vector<MissingText> texts;
    for (const auto& [where, english] : d->missing)
        texts.push_back({std::get<1>(where), std::get<2>(where), english, std::get<0>(where)});
    return texts;
}
