/*
 * Provides text and path helpers as free functions without shared state; only the folder creation
 * touches the file system. The path functions find the last '/' and cut the text there. Case
 * mapping changes single ASCII bytes, so UTF-8 sequences pass through unchanged and lengths stay
 * the same, which the replacing function relies on. Quoting doubles inner quotes, and the two
 * reading functions undo that.
 */
#include "platform/vcl/SysUtils.h"

#include <cerrno>
#include <charconv>
#include <sys/stat.h>

namespace {
char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// stat follows symbolic links, so a link to a folder counts as one. Any failure, such as a missing
// path, gives false.
bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}  // namespace

std::string IncludeTrailingPathDelimiter(const std::string& path) {
    if (!path.empty() && path.back() == PathDelim)
        return path;
    return path + PathDelim;
}

std::string ExcludeTrailingPathDelimiter(const std::string& path) {
    // The size check is what keeps "/" whole. Only one delimiter goes: "a//" becomes "a/".
    if (path.size() > 1 && path.back() == PathDelim)
        return path.substr(0, path.size() - 1);
    return path;
}

std::string ExtractFileDrive(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        return path.substr(0, 2);
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        // "\\server\share": up to the backslash after the share name.
        const size_t server = path.find('\\', 2);
        if (server == std::string::npos || server == 2)
            return "";
        // Without a further backslash the search gives npos and substr returns the whole text, so
        // "\\srv\pub" is entirely drive. "\\srv" alone has no share and was already answered with
        // "".
        const size_t share = path.find('\\', server + 1);
        return path.substr(0, share);
    }
    return "";
}

std::string ExtractFilePath(const std::string& path) {
    const size_t slash = path.rfind(PathDelim);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& path) {
    const size_t slash = path.rfind(PathDelim);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFileExt(const std::string& path) {
    const size_t start = path.rfind(PathDelim) == std::string::npos ? 0 : path.rfind(PathDelim) + 1;
    const size_t dot = path.rfind('.');
    // A dot before the name belongs to a folder: "/a.b/c" has no extension. A leading dot counts,
    // so ".profile" is all extension.
    return (dot == std::string::npos || dot < start) ? std::string() : path.substr(dot);
}

// The extension must bring its own dot: "x.tar.gz" with ".txt" gives "x.tar.txt", and "/a.b/c"
// gives "/a.b/c.txt".
std::string ChangeFileExt(const std::string& path, const std::string& extension) {
    const size_t slash = path.rfind(PathDelim);
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < start)
        return path + extension;
    return path.substr(0, dot) + extension;
}

// Works upwards by recursion until it meets an existing folder, then creates the missing ones on
// the way back. For "/a/b/c" with only "/a" present, "/a/b" is made first, then "/a/b/c".
bool ForceDirectories(const std::string& path) {
    const std::string folder = ExcludeTrailingPathDelimiter(path);
    if (folder.empty())
        return false;
    if (isFolder(folder))
        return true;
    const std::string parent = ExcludeTrailingPathDelimiter(ExtractFilePath(folder));
    // A relative name such as "a" has an empty parent, and "/" is its own parent; both end the
    // recursion.
    if (!parent.empty() && parent != folder && !ForceDirectories(parent))
        return false;
    // EEXIST is accepted because another process may create the folder after the check above. The
    // final isFolder then rejects a plain file of that name.
    return (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) && isFolder(folder);
}

std::string UpperCase(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        c = upperAscii(c);
    return result;
}

std::string LowerCase(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        c = lowerAscii(c);
    return result;
}

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

std::string StringReplace(const std::string& text, const std::string& pattern, const std::string& replacement,
                          TReplaceFlags flags) {
    if (pattern.empty())
        return text;
    const bool ignoreCase = (flags & rfIgnoreCase) != 0;
    // Only the search uses the lowered copies. Their offsets match the original text, from which
    // the kept parts are copied with their case intact.
    const std::string haystack = ignoreCase ? LowerCase(text) : text;
    const std::string needle = ignoreCase ? LowerCase(pattern) : pattern;
    std::string result;
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t found = haystack.find(needle, pos);
        if (found == std::string::npos)
            break;
        result.append(text, pos, found - pos);
        result += replacement;
        // Going on behind the match keeps matches from overlapping: replacing all "aa" in "aaa" by
        // "b" gives "ba".
        pos = found + pattern.size();
        if ((flags & rfReplaceAll) == 0)
            break;
    }
    result.append(text, std::min(pos, text.size()), std::string::npos);
    return result;
}

std::string IntToStr(int64_t value) {
    return std::to_string(value);
}

int64_t StrToIntDef(const std::string& text, int64_t fallback) {
    size_t begin = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    if (begin == std::string::npos)
        return fallback;
    // from_chars accepts '-' but not '+', so the plus is skipped here.
    if (text[begin] == '+')
        ++begin;
    int64_t value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    const auto [ptr, error] = std::from_chars(first, last, value);
    // The whole remaining text must be a number: "12x", a lone "+" and a value beyond 64 bits all
    // give the fallback.
    if (error != std::errc() || ptr != last || first == last)
        return fallback;
    return value;
}

std::string AnsiQuotedStr(const std::string& text, char quote) {
    std::string result(1, quote);
    for (char c : text) {
        result += c;
        if (c == quote)
            result += quote;
    }
    result += quote;
    return result;
}

// With the source at "a""b"c and '"' as the quote, the result is a"b and the source then points at
// c.
std::string AnsiExtractQuotedStr(const char*& source, char quote) {
    if (!source || *source != quote)
        return "";
    const char* p = source + 1;
    std::string result;
    while (*p) {
        if (*p == quote) {
            if (p[1] != quote) {
                ++p;
                break;
            }
            ++p;
        }
        result += *p++;
    }
    source = p;
    return result;
}

std::string AnsiDequotedStr(const std::string& text, char quote) {
    if (text.size() < 2 || text.front() != quote || text.back() != quote)
        return text;
    // Only a text quoted as a whole: its closing quote must be its last character.
    std::string inner;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == quote) {
            if (i + 1 == text.size())
                return inner;
            // A single quote in the middle, as in "a"b", means the text is not one quoted whole,
            // so it is returned untouched.
            if (text[i + 1] != quote)
                return text;
            ++i;
        }
        inner += text[i];
    }
    // Reached when the last quote is the second half of a doubled one, as in "a"", which leaves no
    // closing quote.
    return text;
}
