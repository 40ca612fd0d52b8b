/*
 * Keeps an ini text as an ordered list of sections, each an ordered list of key and value pairs
 * with a hash index beside it. SetText parses a text into that model, the read and write methods
 * work on it, and Text turns it back into lines. The two file classes load it in their
 * constructors and write it whole in UpdateFile. A modified flag, set by changes and cleared by a
 * load or a successful write, tells TIniFile's destructor whether to save.
 */
#include "platform/skin/IniFiles.h"

#include "platform/files/ReplacingFile.h"
#include "platform/win/FileContents.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <unordered_map>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The values keep the order of the file, while index maps each key to its position in values. The
// two must change together: a stale position would give another key's value.
struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
    std::unordered_map<std::string, size_t> index;

    const std::string* Find(const std::string& key) const
    {
        auto it = index.find(key);
        return it == index.end() ? nullptr : &values[it->second].second;
    }
    // An existing key is overwritten in place and keeps its position; a new one goes to the end.
    void Set(const std::string& key, const std::string& value)
    {
        auto it = index.find(key);
        if (it != index.end()) {
            values[it->second].second = value;
            return;
        }
        // The size before the append is the position the new pair will get.
        index.emplace(key, values.size());
        values.emplace_back(key, value);
    }
};

bool ReadWholeFile(const std::string& path, std::string& text, std::string& error)
{
    if (!win::ReadFileContents(path, text)) {
        // errno is read straight after the failed call, before another call can change it.
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Replaces the file as a whole: a sibling temporary file, flushed, then renamed over it.
bool WriteWholeFile(const std::string& path, const std::string& text, std::string& error)
{
    if (files::WriteFileReplacing(path, text, files::ModeUnderUmask(0644))) return true;
    error = path + ": " + std::strerror(errno);
    return false;
}
}  // namespace

class TIniContent {
public:
    std::string fileName;
    std::string lastError;
    std::vector<Section> sections;
    bool modified = false;

    Section* FindSection(const std::string& name)
    {
        // A linear search in file order; names are unique because sections are added only through
        // GetSection.
        for (auto& s : sections)
            if (s.name == name) return &s;
        return nullptr;
    }
    const Section* FindSection(const std::string& name) const
    {
        return const_cast<TIniContent*>(this)->FindSection(name);
    }
    Section& GetSection(const std::string& name)
    {
        if (Section* s = FindSection(name)) return *s;
        // Adding a section may move the whole vector, so pointers and references to sections
        // obtained earlier are no longer valid after this.
        sections.push_back(Section{name, {}, {}});
        return sections.back();
    }
};

TCustomIniFile::TCustomIniFile(const std::string& fileName) : d(std::make_unique<TIniContent>())
{
    d->fileName = fileName;
}

TCustomIniFile::~TCustomIniFile() = default;

const std::string& TCustomIniFile::FileName() const { return d->fileName; }
const std::string& TCustomIniFile::LastError() const { return d->lastError; }
void TCustomIniFile::SetLastError(const std::string& error) { d->lastError = error; }
bool TCustomIniFile::Modified() const { return d->modified; }
void TCustomIniFile::SetModified(bool modified) { d->modified = modified; }

std::string TCustomIniFile::ReadString(const std::string& section, const std::string& key,
                                       const std::string& def) const
{
    const Section* s = d->FindSection(section);
    const std::string* value = s ? s->Find(key) : nullptr;
    return value ? *value : def;
}

// Reads an optional sign, an optional hexadecimal prefix and then digits up to the end of the
// text. A blank or other stray character makes it fail, and on failure value is left untouched.
bool TCustomIniFile::ParseInteger(const std::string& text, int& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
        base = 16;
        i += 2;
    } else if (i < text.size() && text[i] == '$') {
        base = 16;
        i += 1;
    }
    // Rejects a text without digits, such as "", "-" or "0x".
    if (i >= text.size()) return false;
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        magnitude = magnitude * base + digit;
        // Checked after each digit, so the 64-bit magnitude cannot wrap however long the text is.
        if (magnitude > 0xFFFFFFFFull) return false;
    }
    if (base == 16) {
        // Hexadecimal covers the whole 32-bit pattern (colours such as 0xFF000013).
        const auto bits = static_cast<uint32_t>(magnitude);
        // The bits are taken as they are: "0xFFFFFFFF" gives -1, and so does "-0x1", whose
        // negation is done unsigned to wrap without overflow.
        value = static_cast<int>(negative ? 0u - bits : bits);
        return true;
    }
    // Decimal must fit a signed int: "-2147483648" passes, while "2147483648" fails.
    if (negative ? magnitude > 0x80000000ull : magnitude > 0x7FFFFFFFull) return false;
    // Negated in 64 bits, since 2147483648 has no positive int to start from.
    value = negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const
{
    const Section* s = d->FindSection(section);
    const std::string* text = s ? s->Find(key) : nullptr;
    int value = 0;
    return text && ParseInteger(*text, value) ? value : def;
}

void TCustomIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    // Breaks are replaced before the lookup, so the names compared are the ones the file will
    // hold.
    d->GetSection(OneLine(section)).Set(OneLine(key), OneLine(value));
    // Set even when the new value equals the old one.
    d->modified = true;
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

bool TCustomIniFile::SectionExists(const std::string& section) const { return d->FindSection(section) != nullptr; }

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    const Section* s = d->FindSection(section);
    return s && s->Find(key);
}

void TCustomIniFile::EraseSection(const std::string& section)
{
    for (auto it = d->sections.begin(); it != d->sections.end(); ++it) {
        if (it->name == section) {
            d->sections.erase(it);
            d->modified = true;
            // The erase has invalidated the iterator, and names are unique, so the search ends
            // here.
            return;
        }
    }
}

void TCustomIniFile::DeleteKey(const std::string& section, const std::string& key)
{
    Section* s = d->FindSection(section);
    if (!s || !s->Find(key)) return;
    std::erase_if(s->values, [&](const auto& kv) { return kv.first == key; });
    // Later pairs have moved down by one, so the index is rebuilt: with three keys, deleting the
    // one at position 1 moves the last from 2 to 1.
    s->index.clear();
    for (size_t i = 0; i < s->values.size(); ++i) s->index.emplace(s->values[i].first, i);
    d->modified = true;
}

std::vector<std::string> TCustomIniFile::ReadSections() const
{
    std::vector<std::string> names;
    for (const auto& s : d->sections) names.push_back(s.name);
    return names;
}

std::vector<std::string> TCustomIniFile::ReadSection(const std::string& section) const
{
    std::vector<std::string> keys;
    if (const Section* s = d->FindSection(section))
        for (const auto& kv : s->values) keys.push_back(kv.first);
    return keys;
}

std::string TCustomIniFile::Text() const
{
    std::string text;
    for (const auto& s : d->sections) {
        text += '[' + s.name + "]\n";
        for (const auto& [key, value] : s.values) text += key + '=' + value + '\n';
    }
    return text;
}

// Replaces the whole content. Lines before the first section header and lines without '=' are
// dropped, and a section name that appears twice continues the earlier section.
void TCustomIniFile::SetText(const std::string& text)
{
    d->sections.clear();
    // Points into the sections vector; it stays valid because each header, the only thing here
    // that can add a section, sets it anew.
    Section* current = nullptr;
    std::istringstream in(text);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // A UTF-8 byte order mark would otherwise hide the '[' of the first header.
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        first = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();  // a CR LF line end
        // Any other CR becomes a blank, as it does when written, so that what is read is
        // written back alike and every name read can be written to again.
        line = OneLine(std::move(line));
        const size_t start = line.find_first_not_of(" \t");
        // Blank lines and comments are not stored, so Text does not write them.
        if (start == std::string::npos || line[start] == ';') continue;
        const size_t end = line.find_last_not_of(" \t");
        if (line[start] == '[' && line[end] == ']') {
            // Blanks around the brackets are ignored: in "  [Main] " start is 2 and end is 7, so
            // four characters from position 3 give "Main".
            current = &d->GetSection(line.substr(start + 1, end - start - 1));
            continue;
        }
        const size_t eq = line.find('=');
        if (!current || eq == std::string::npos) continue;
        // The line itself is not trimmed, so blanks around '=' belong to the key and the value;
        // "a=b=c" gives key "a" and value "b=c".
        const std::string key = line.substr(0, eq);
        // The first of two equal keys is the one a reader sees.
        if (!current->Find(key)) current->Set(key, line.substr(eq + 1));
    }
    // What was just parsed counts as unchanged, so loading alone does not cause a write.
    d->modified = false;
}

// --- TMemIniFile ---------------------------------------------------------------------------

TMemIniFile::TMemIniFile(const std::string& fileName) : TCustomIniFile(fileName)
{
    if (fileName.empty()) return;
    struct stat info {};
    // A missing file is no error, and LastError stays empty.
    if (::stat(fileName.c_str(), &info) != 0) return;
    std::string text, error;
    if (ReadWholeFile(fileName, text, error)) SetText(text);
    else SetLastError(error);
}

std::unique_ptr<TMemIniFile> TMemIniFile::FromText(const std::string& text)
{
    auto ini = std::make_unique<TMemIniFile>();
    ini->SetText(text);
    return ini;
}

bool TMemIniFile::UpdateFile()
{
    // Without a file name there is nothing to write, which counts as success.
    if (FileName().empty()) return true;
    std::string error;
    if (!WriteWholeFile(FileName(), Text(), error)) {
        SetLastError(error);
        return false;
    }
    SetModified(false);
    return true;
}

// --- TIniFile ------------------------------------------------------------------------------

TIniFile::TIniFile(const std::string& fileName) : TCustomIniFile(fileName)
{
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0) return;  // a new file
    std::string text, error;
    if (ReadWholeFile(fileName, text, error)) {
        SetText(text);
    } else {
        // Blocks UpdateFile for the life of this object, including the one in the destructor.
        loaded_ = false;
        SetLastError(error);
    }
}

TIniFile::~TIniFile()
{
    // The call runs this class's UpdateFile, and the base that holds the content is still alive.
    // The result is lost here, so a caller who needs it calls UpdateFile beforehand.
    if (Modified()) UpdateFile();
}

bool TIniFile::Loaded() const { return loaded_; }

bool TIniFile::UpdateFile()
{
    // A file that could not be read is never overwritten with what little we hold of it.
    if (!loaded_) return false;
    std::string error;
    if (!WriteWholeFile(FileName(), Text(), error)) {
        SetLastError(error);
        return false;
    }
    SetModified(false);
    return true;
}

// A line break in a section name, key or value would start a new line of the file (and could
// make a section of its own): each becomes a blank.
std::string TCustomIniFile::OneLine(std::string text)
{
    // One blank for each character: a CR LF pair becomes two blanks.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}
