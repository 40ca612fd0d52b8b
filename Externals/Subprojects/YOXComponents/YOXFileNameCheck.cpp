/*
 * Judges text for a file name, a full path or a folder path, without any user interface.
 * AcceptsTyped and CorrectingName work on characters, while CheckFileName judges a text as a whole
 * and chains the drive, reserved-word and path checks, stopping at the first refusal. A
 * default-built verdict means acceptance; a refusal carries the hint and the place to show it. The
 * rules hold no state between calls, so the result depends on the fields of the struct, the text
 * and what the drive-type provider answers.
 */
#include "Externals/Subprojects/YOXComponents/YOXFileNameCheck.h"

#include <algorithm>
#include <cctype>
#include <cstring>

const char* const ReservedNames[23] = {"CON",  "PRN",  "AUX",  "CLOCK$", "NUL",  "COM1", "COM2", "COM3",
                                       "COM4", "COM5", "COM6", "COM7",   "COM8", "COM9", "LPT1", "LPT2",
                                       "LPT3", "LPT4", "LPT5", "LPT6",   "LPT7", "LPT8", "LPT9"};

namespace {
// The test for '\0' is needed because strchr also finds the terminator of its string, which would
// make a null character count as forbidden.
bool IsForbidden(char c) { return c != '\0' && std::strchr("\"*/:<>?|", c) != nullptr; }

TFileNameVerdict Refuse(std::string hint, THintPlace place)
{
    return TFileNameVerdict{false, std::move(hint), place};
}
}  // namespace

bool TFileNameRules::IsValidKey(char c) const
{
    if (IsForbidden(c)) return false;
    return !(c == '\\' && type == fntFileNameOnly);
}

bool TFileNameRules::AcceptsTyped(const std::string& text, int caretPos, char c) const
{
    // The colon of a drive ("C:") is allowed right after the first character.
    if (c == ':' && type != fntFileNameOnly && caretPos == 1 && (text.size() == 1 || text[1] != ':')) return true;
    return IsValidKey(c);
}

bool TFileNameRules::CorrectingName(std::string& text) const
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The one colon that can be typed is a drive's, right after the first character of the
        // result, so that cleaning the result again changes nothing.
        const bool driveColon = c == ':' && type != fntFileNameOnly && out.size() == 1;
        // With a full path, "C::x" becomes "C:x": the first colon arrives when out holds one
        // character, the second when it holds two and is dropped.
        if (IsForbidden(c) && !driveColon) continue;
        if (c == '\\' && !out.empty() && out.back() == '\\') continue;  // runs of backslashes become one
        out += c;
    }
    // A bare name keeps what follows the last backslash, so "dir\a.txt" becomes "a.txt" and "dir\"
    // becomes empty.
    if (type == fntFileNameOnly) {
        const size_t slash = out.rfind('\\');
        if (slash != std::string::npos) out.erase(0, slash + 1);
    }
    const bool changed = out != text;
    text = std::move(out);
    return changed;
}

TFileNameVerdict TFileNameRules::CheckDriveName(const std::string& text) const
{
    if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') return {};
    const char first = text.empty() ? '\0' : text[0];
    // The range starts at C, so A: and B: end in the CheckDrive refusal.
    const bool letter = (first >= 'C' && first <= 'Z') || (first >= 'c' && first <= 'z');
    // "C:" and "C:\x" go on to the provider; "C:x" does not and gets the CheckDrive hint.
    if (letter && text.size() >= 2 && text[1] == ':' && (text.size() == 2 || text[2] == '\\')) {
        // Without a provider the root counts as dkNoRoot, which refuses every drive letter.
        const TDriveKind kind = driveType ? driveType(text.substr(0, 2) + "\\") : dkNoRoot;
        if (kind == dkRemovable || kind == dkFixed || (kind == dkCdRom && allowSelectCd)) return {};
        return Refuse(messages.ErrorDriveName, THintPlace::Left);
    }
    return Refuse(messages.CheckDrive, THintPlace::Left);
}

TFileNameVerdict TFileNameRules::CheckReservedWord(const std::string& text) const
{
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    for (const char* name : ReservedNames) {
        const size_t length = std::strlen(name);
        size_t from = 0;
        // A name counts when it fills a path part up to its end or first dot: "C:\con.txt" is
        // refused, "C:\config" is not. After a miss the search moves to the next backslash, since
        // a later match in the same part could not start it.
        while (from < upper.size()) {
            const size_t at = upper.find(name, from);
            if (at == std::string::npos) break;
            const size_t end = at + length;
            const bool starts = at == 0 || upper[at - 1] == '\\';
            const bool ends = end == upper.size() || upper[end] == '\\' || upper[end] == '.';
            if (starts && ends)
                return Refuse(reservedWordHint ? messages.ReservedWord : std::string(),
                              reservedWordHint ? THintPlace::Caret : THintPlace::None);
            // Skip the rest of this path part.
            const size_t next = upper.find('\\', at + 1);
            if (next == std::string::npos) break;
            from = next;
        }
    }
    return {};
}

TFileNameVerdict TFileNameRules::CheckPath(const std::string& text) const
{
    bool delimiter = false;
    if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') {
        const std::string rest = text.substr(2);
        if ((!rest.empty() && rest[0] == '\\') || rest.find("\\\\") != std::string::npos) {
            // Only noted here, because the spacing refusal below takes precedence.
            delimiter = true;
        } else {
            const size_t slash = rest.find('\\');
            // "\\server" and "\\server\" lack a share and are refused; "\\server\share" passes.
            if (slash == std::string::npos || slash + 1 == rest.size())
                return Refuse(messages.ErrorNetName, THintPlace::Caret);
        }
    }
    // Starting at index 1 leaves the leading pair of a network path out of the search.
    if (text.find("\\\\", 1) != std::string::npos) delimiter = true;
    if (text.find(" \\") != std::string::npos || text.find("\\ ") != std::string::npos)
        return Refuse(messages.Spacings, THintPlace::Caret);
    if (delimiter) return Refuse(messages.ErrorDelimiter, THintPlace::Caret);
    return {};
}

TFileNameVerdict TFileNameRules::CheckFileName(const std::string& text) const
{
    // Counts UTF-8 characters by leaving out continuation bytes (10xxxxxx), so a two-byte letter
    // is one character. Texts of fewer than two characters, the empty one included, are accepted
    // unchecked.
    const auto characters = std::count_if(text.begin(), text.end(), [](unsigned char c) { return (c & 0xC0) != 0x80; });
    if (characters < 2) return {};
    if (type != fntFileNameOnly) {
        TFileNameVerdict drive = CheckDriveName(text);
        if (!drive.ok) return drive;
    }
    TFileNameVerdict reserved = CheckReservedWord(text);
    if (!reserved.ok) return reserved;
    if (type != fntFileNameOnly) return CheckPath(text);
    return {};
}
