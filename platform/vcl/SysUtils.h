// The class library's string and path routines that the helpers use, on UTF-8 texts and '/'
// paths. Drive parts ("C:", "\\server\share") are recognised as pure text so that Windows-style
// paths handed over by callers still split the same way; Linux paths have no drive part.
#pragma once

#include <cstdint>
#include <string>

constexpr char PathDelim = '/';

// Adds a '/' unless the path ends with one ("" gives "/", as the class library gives its root).
std::string IncludeTrailingPathDelimiter(const std::string& path);
// Removes one trailing '/', but keeps the root "/" whole.
std::string ExcludeTrailingPathDelimiter(const std::string& path);

// "C:" for "C:\a", "\\server\share" for "\\server\share\a", "" when there is none.
std::string ExtractFileDrive(const std::string& path);
// The folder part with its trailing '/', the name after the last '/', the extension from the last
// dot of the name (dot included).
std::string ExtractFilePath(const std::string& path);
std::string ExtractFileName(const std::string& path);
std::string ExtractFileExt(const std::string& path);
// Replaces the name's extension (from its last dot), or appends `extension` when it has none.
std::string ChangeFileExt(const std::string& path, const std::string& extension);
// Creates a folder with all missing parents; true when it exists afterwards.
bool ForceDirectories(const std::string& path);

// ASCII case mapping and comparison, as the class library's non-locale routines.
std::string UpperCase(const std::string& text);
std::string LowerCase(const std::string& text);
bool SameText(const std::string& a, const std::string& b);

enum TReplaceFlags : unsigned { rfNone = 0, rfReplaceAll = 1, rfIgnoreCase = 2 };
constexpr TReplaceFlags operator|(TReplaceFlags a, TReplaceFlags b) {
    return static_cast<TReplaceFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
// Replaces the first (or every, with rfReplaceAll) occurrence of `pattern`, scanning left to
// right over the original text only: replaced text is never searched again.
std::string StringReplace(const std::string& text, const std::string& pattern, const std::string& replacement,
                          TReplaceFlags flags);

std::string IntToStr(int64_t value);
// The value of a decimal integer text (optional sign, surrounding blanks allowed), else `fallback`.
int64_t StrToIntDef(const std::string& text, int64_t fallback);

// The text between quotes with doubled quotes doubled: abc -> "abc", a"b -> "a""b".
std::string AnsiQuotedStr(const std::string& text, char quote);
// Reads a quoted text starting at `source` (which must start with `quote`, else "" and `source`
// stays): doubled quotes become one, a single quote ends it; `source` moves past what was read.
// Without a closing quote the rest of the text is taken.
std::string AnsiExtractQuotedStr(const char*& source, char quote);
// The text without one pair of surrounding quotes when it is quoted as a whole (inner doubled
// quotes become one), else the text as it is.
std::string AnsiDequotedStr(const std::string& text, char quote);
