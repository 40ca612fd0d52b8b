// The language file reader. The input is read as a language file of its own; then its parts
// (FuzzParts.h) make a table written as the program writes language files: the first part
// names the languages ("|" between them), each further part is "scope|key|text|text...".
// Oracle: read back, every text is the one written, an empty one giving the English default.
#include "fuzz/FuzzParts.h"
#include "fuzz/FuzzSupport.h"
#include "platform/lang/LanguageDispatcher.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

namespace {

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

bool OneField(const std::string& text) { return text.find_first_of("\t\n\r") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        const fuzz::MemoryFile file(data, size);
        TLanguageDispatcher raw(nullptr);
        raw.SetFileName(file.Path());
        if (raw.LoadAllFromFile())
            for (int language = 1; language <= raw.LangCount(); ++language) raw.SetActiveLanguage(language);
    }

    const std::vector<std::string> parts = fuzz::SplitParts(data, size);
    std::vector<std::string> languages = fuzz::Split(parts[0], '|');
    for (std::string& name : languages)
        if (!OneField(name)) name = "L";
    std::string text = "languages";
    for (const std::string& name : languages) text += "\t" + name;
    text += "\n";
    // (scope, key) -> texts, the last record of a key counting, as it does for the reader.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> expected;
    for (size_t i = 1; i < parts.size(); ++i) {
        std::vector<std::string> fields = fuzz::Split(parts[i], '|');
        if (fields.size() < 2) continue;
        const std::string scope = fields[0], key = fields[1];
        // A key the format cannot hold: it would read as a comment, a scope or no record.
        if (!OneField(scope) || !OneField(key) || key.empty() || key[0] == '#' || key[0] == '[' ||
            key.rfind("\xEF\xBB\xBF", 0) == 0)
            continue;
        std::vector<std::string> texts(fields.begin() + 2, fields.end());
        if (texts.size() > languages.size()) texts.resize(languages.size());
        // The format has no escape for a carriage return: none is written.
        for (std::string& t : texts)
            for (char& c : t)
                if (c == '\r') c = ' ';
        text += "[" + scope + "]\n" + key;
        for (const std::string& t : texts) text += "\t" + Escaped(t);
        text += "\n";
        expected[{scope, key}] = texts;
    }

    const std::string folder = fuzz::EmptyScratchFolder();
    const std::string path = folder + "/lang.txt";
    std::ofstream(path, std::ios::binary) << text;
    TLanguageDispatcher dispatcher(nullptr);
    dispatcher.SetFileName(path);
    if (!dispatcher.LoadAllFromFile()) {
        std::fprintf(stderr, "a written language file does not load: %s\n", dispatcher.LastError().c_str());
        std::abort();
    }
    if (dispatcher.Languages() != languages) {
        std::fprintf(stderr, "the languages changed\n");
        std::abort();
    }
    const std::string fallback = "\x01" "default";
    for (int language = 1; language <= dispatcher.LangCount(); ++language) {
        dispatcher.SetActiveLanguage(language);
        for (const auto& [where, texts] : expected) {
            const size_t index = static_cast<size_t>(language - 1);
            const std::string want = index < texts.size() && !texts[index].empty() ? texts[index] : fallback;
            if (dispatcher.GetTextOrDefault(where.first, where.second, fallback) != want) {
                std::fprintf(stderr, "the text of [%s] %s in language %d changed\n", where.first.c_str(),
                             where.second.c_str(), language);
                std::abort();
            }
        }
    }
    return 0;
}
