// Ini files of the skin pack: "[Section]" lines and "key=value" lines, read and written through
// one interface whether the text lives on disk or in memory.
//
// Unlike the platform's own ini files, section and key names match exactly, case included, as
// skin files expect. Sections keep the order in which they were first created (a section that
// is erased and written again moves to the end); keys keep their first write's place. The key
// is the text before the first '=', the value the rest of the line, unchanged, so a text that
// is read and written again comes back as it was.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TIniContent;

class TCustomIniFile {
public:
    virtual ~TCustomIniFile();
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    const std::string& FileName() const;

    // The default only when the key is missing; a key present with an empty value gives "".
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // Decimal, or hexadecimal after "0x", "0X" or "$"; anything else gives the default.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(const std::string& section) const;

    // Writes what changed to where the text lives; false (with LastError) when that failed.
    virtual bool UpdateFile() = 0;
    const std::string& LastError() const;

    // The whole text in ini form.
    std::string Text() const;

    // Parses an integer the way ReadInteger does; false when the text is not one.
    static bool ParseInteger(const std::string& text, int& value);
    // A section name, key or value as the file holds it: line breaks become blanks.
    static std::string OneLine(std::string text);

protected:
    explicit TCustomIniFile(const std::string& fileName);
    void SetText(const std::string& text);
    void SetLastError(const std::string& error);
    bool Modified() const;
    void SetModified(bool modified);

private:
    std::unique_ptr<TIniContent> d;
};

// An ini text in memory: from a file's text or from a string; UpdateFile writes it back to
// FileName when one is given.
class TMemIniFile : public TCustomIniFile {
public:
    // Reads the file when it exists; a missing file starts empty.
    explicit TMemIniFile(const std::string& fileName = std::string());
    static std::unique_ptr<TMemIniFile> FromText(const std::string& text);

    using TCustomIniFile::SetText;
    bool UpdateFile() override;
};

// An ini file on disk. Writes are kept until UpdateFile or destruction, then the file is
// replaced as a whole (written beside it, then renamed), so a failed write never leaves half
// a file.
class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const std::string& fileName);
    ~TIniFile() override;

    // False when the file exists but could not be read (nothing was loaded).
    bool Loaded() const;
    bool UpdateFile() override;

private:
    bool loaded_ = true;
};
