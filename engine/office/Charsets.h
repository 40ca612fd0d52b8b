// The legacy character sets of plain texts: which ones a user's texts are likely in (the
// languages of the locale and of the interface), the ANSI code page of the user's language, and
// strict decoding and encoding through iconv.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Charset {
    const char* iconv;   // the C library's name
    const char* office;  // LibreOffice's name, for the text filter's options
    bool multiByte;      // a character may take more than one byte
    bool latin;          // a Latin script: its single bytes read nearly any text without an error
};

// The character set a detector or a locale names ("SHIFT_JIS", "windows-1251", "KOI8-R"), as it
// is read in practice: the Windows superset of an ISO or national set, as web browsers read it;
// null for a name not known here (UTF-8 and UTF-16 included).
const Charset* FindCharset(const std::string& name);

// The legacy character sets the user's texts are likely in, one group per source, most likely
// first: the locale's own character set when it is a legacy one, then the sets of the interface
// language (LC_ALL, LC_MESSAGES, LANG, the first that is set) and of the locale's language
// (LC_ALL, LC_CTYPE, LANG), each group its language's ANSI code page first. Never empty:
// Windows-1252 where no variable names a language.
std::vector<std::vector<const Charset*>> UserCharsets();

// The ANSI code page of the interface language, as Windows has one per language: Windows-1252
// for the Western languages, Shift_JIS (932) for Japanese, 949 for Korean, 1251 for Russian...
const Charset& AnsiCharset();

// UTF-8 as RFC 3629 defines it, checked as its bytes come (a sequence may span two pieces): no
// overlong form, no surrogate, nothing past U+10FFFF, no lead byte C0, C1 or F5 to FF.
class Utf8Check {
public:
    // False once the bytes so far are no UTF-8.
    bool Add(std::string_view bytes);
    // True when all the bytes so far are UTF-8 and no sequence is left open.
    bool Complete() const { return ok_ && needed_ == 0; }

private:
    bool ok_ = true;
    int needed_ = 0;  // continuation bytes still to come
    unsigned char low_ = 0x80, high_ = 0xBF;  // where the next one must lie
};

// True when the whole stream reads in `charset` without an invalid or cut sequence and without
// a control character other than tab, line ends and form feed.
bool DecodesCleanly(std::istream& in, const Charset& charset);

// `bytes` in `charset` as UTF-8; nothing when they do not read in it.
std::optional<std::string> DecodeToUtf8(const std::string& bytes, const Charset& charset);

// The UTF-8 text `utf8` in `charset`. A letter or digit the character set has no place for fails
// it (nothing returned); any other character without a place (an arrow, a symbol) becomes '?',
// as the system writes it. A text that is not UTF-8 fails too.
std::optional<std::string> EncodeFromUtf8(const std::string& utf8, const Charset& charset);

}  // namespace engine
