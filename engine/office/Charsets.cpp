#include "engine/office/Charsets.h"

#include <QChar>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <iconv.h>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace engine {
namespace {

// A character set is read as its Windows superset where one exists: files named Shift_JIS,
// EUC-KR or GB2312 are mostly written by Windows with its extensions.
constexpr Charset kCp1252{"CP1252", "MS_1252", false, true};
constexpr Charset kLatin9{"ISO-8859-15", "ISO_8859_15", false, true};
constexpr Charset kCp1250{"CP1250", "MS_1250", false, true};
constexpr Charset kLatin2{"ISO-8859-2", "ISO_8859_2", false, true};
constexpr Charset kCp1251{"CP1251", "MS_1251", false, false};
constexpr Charset kKoi8R{"KOI8-R", "KOI8_R", false, false};
constexpr Charset kKoi8U{"KOI8-U", "KOI8_U", false, false};
constexpr Charset kCp866{"CP866", "IBM_866", false, false};
constexpr Charset kCyrillic{"ISO-8859-5", "ISO_8859_5", false, false};
constexpr Charset kCp1253{"CP1253", "MS_1253", false, false};
constexpr Charset kGreek{"ISO-8859-7", "ISO_8859_7", false, false};
constexpr Charset kCp1254{"CP1254", "MS_1254", false, true};
constexpr Charset kCp1255{"CP1255", "MS_1255", false, false};
constexpr Charset kCp1256{"CP1256", "MS_1256", false, false};
constexpr Charset kCp1257{"CP1257", "MS_1257", false, true};
constexpr Charset kBaltic{"ISO-8859-13", "ISO_8859_13", false, true};
constexpr Charset kCp1258{"CP1258", "MS_1258", false, true};
constexpr Charset kCp874{"CP874", "MS_874", false, false};
constexpr Charset kCp932{"CP932", "MS_932", true, false};
constexpr Charset kEucJp{"EUC-JP", "EUC_JP", true, false};
constexpr Charset kCp936{"CP936", "MS_936", true, false};
constexpr Charset kGb18030{"GB18030", "GB_18030", true, false};
constexpr Charset kCp949{"CP949", "MS_949", true, false};
constexpr Charset kCp950{"CP950", "MS_950", true, false};

// Names as detectors and locales write them, upper case without '-' and '_'.
constexpr std::pair<std::string_view, const Charset*> kNames[] = {
    {"CP1252", &kCp1252},     {"WINDOWS1252", &kCp1252}, {"ISO88591", &kCp1252},   {"LATIN1", &kCp1252},
    {"ISO885915", &kLatin9},  {"CP1250", &kCp1250},      {"WINDOWS1250", &kCp1250}, {"ISO88592", &kLatin2},
    {"CP1251", &kCp1251},     {"WINDOWS1251", &kCp1251}, {"KOI8R", &kKoi8R},        {"KOI8U", &kKoi8U},
    {"CP866", &kCp866},       {"IBM866", &kCp866},       {"ISO88595", &kCyrillic},  {"CP1253", &kCp1253},
    {"WINDOWS1253", &kCp1253}, {"ISO88597", &kGreek},    {"CP1254", &kCp1254},      {"WINDOWS1254", &kCp1254},
    {"ISO88599", &kCp1254},   {"CP1255", &kCp1255},      {"WINDOWS1255", &kCp1255}, {"CP1256", &kCp1256},
    {"WINDOWS1256", &kCp1256}, {"CP1257", &kCp1257},     {"WINDOWS1257", &kCp1257}, {"ISO885913", &kBaltic},
    {"CP1258", &kCp1258},     {"WINDOWS1258", &kCp1258}, {"TIS620", &kCp874},       {"CP874", &kCp874},
    {"WINDOWS874", &kCp874},  {"SHIFTJIS", &kCp932},     {"SJIS", &kCp932},         {"CP932", &kCp932},
    {"WINDOWS31J", &kCp932},  {"EUCJP", &kEucJp},        {"GB18030", &kGb18030},    {"GBK", &kGb18030},
    {"GB2312", &kGb18030},    {"CP936", &kGb18030},      {"EUCCN", &kGb18030},      {"UHC", &kCp949},
    {"EUCKR", &kCp949},       {"CP949", &kCp949},        {"BIG5", &kCp950},         {"CP950", &kCp950},
};

// The legacy character sets of a language, its ANSI code page first.
struct LanguageCharsets {
    std::string_view languages;  // ISO 639 codes, blank-separated
    std::vector<const Charset*> charsets;
};
const LanguageCharsets kLanguages[] = {
    {"ja", {&kCp932, &kEucJp}},
    {"ko", {&kCp949}},
    {"zh", {&kCp936, &kGb18030}},
    {"ru", {&kCp1251, &kKoi8R, &kCp866}},
    {"uk", {&kCp1251, &kKoi8U}},
    {"be bg mk sr", {&kCp1251}},
    {"pl cs sk hu ro hr sl bs sq", {&kCp1250, &kLatin2}},
    {"el", {&kCp1253, &kGreek}},
    {"tr az", {&kCp1254}},
    {"he yi", {&kCp1255}},
    {"ar fa ur", {&kCp1256}},
    {"lt lv et", {&kCp1257, &kBaltic}},
    {"vi", {&kCp1258}},
    {"th", {&kCp874}},
};

struct LocaleName {
    std::string language;   // "ja"; empty for C and POSIX
    std::string territory;  // "JP"
    std::string codeset;    // "UTF-8"
};

// The value of the first of `names` that is set and not empty, taken apart as
// language[_territory][.codeset][@modifier].
LocaleName FirstLocale(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        const std::string_view text(value);
        const std::string_view base = text.substr(0, text.find('@'));
        const size_t dot = base.find('.');
        const std::string_view place = base.substr(0, dot);
        const size_t underscore = place.find('_');
        LocaleName locale{std::string(place.substr(0, underscore)),
                          underscore == std::string_view::npos ? std::string() : std::string(place.substr(underscore + 1)),
                          dot == std::string_view::npos ? std::string() : std::string(base.substr(dot + 1))};
        if (locale.language == "C" || locale.language == "POSIX") locale.language.clear();
        return locale;
    }
    return {};
}

// The character sets of the locale's language; none for C and POSIX, which name no language.
std::vector<const Charset*> CharsetsOf(const LocaleName& locale)
{
    if (locale.language.empty()) return {};
    if (locale.language == "zh" && (locale.territory == "TW" || locale.territory == "HK" || locale.territory == "MO"))
        return {&kCp950};
    for (const LanguageCharsets& entry : kLanguages) {
        for (size_t at = 0; at < entry.languages.size();) {
            const size_t end = std::min(entry.languages.find(' ', at), entry.languages.size());
            if (entry.languages.substr(at, end - at) == locale.language) return entry.charsets;
            at = end + 1;
        }
    }
    return {&kCp1252};
}

LocaleName InterfaceLocale() { return FirstLocale({"LC_ALL", "LC_MESSAGES", "LANG"}); }
LocaleName TextLocale() { return FirstLocale({"LC_ALL", "LC_CTYPE", "LANG"}); }

class Iconv {
public:
    Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (ok()) iconv_close(handle_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    // iconv(3): false on an error, with errno.
    bool Convert(char** in, size_t* inLeft, char** out, size_t* outLeft)
    {
        return iconv(handle_, in, inLeft, out, outLeft) != static_cast<size_t>(-1);
    }

private:
    iconv_t handle_;
};

// True when none of the UTF-32LE characters is a control other than tab, line ends and form
// feed: bytes that decode to those are binary data, or a reading in the wrong character set.
bool NoControls(const char* utf32, size_t size)
{
    for (size_t at = 0; at + 4 <= size; at += 4) {
        const auto byte = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(utf32[at + k])); };
        const char32_t c = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return false;
        if (c >= 0x80 && c < 0xA0) return false;
    }
    return true;
}

// The character a valid UTF-8 sequence at the start of `text` encodes, and its length; length 0
// when it is not one.
std::pair<char32_t, size_t> Utf8At(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    Utf8Check check;
    if (length > text.size() || !check.Add(text.substr(0, length)) || !check.Complete()) return {0, 0};
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(text[k]) & 0x3F);
    return {c, length};
}

}  // namespace

bool Utf8Check::Add(std::string_view bytes)
{
    for (const char byte : bytes) {
        if (!ok_) break;
        const auto b = static_cast<unsigned char>(byte);
        if (needed_ > 0) {
            ok_ = b >= low_ && b <= high_;
            --needed_;
            low_ = 0x80;
            high_ = 0xBF;
        } else if (b >= 0xC2 && b <= 0xDF) {
            needed_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            // E0 must not be overlong, ED must not reach the surrogates
            needed_ = 2;
            low_ = b == 0xE0 ? 0xA0 : 0x80;
            high_ = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            // F0 must not be overlong, F4 must not pass U+10FFFF
            needed_ = 3;
            low_ = b == 0xF0 ? 0x90 : 0x80;
            high_ = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            ok_ = b < 0x80;
        }
    }
    return ok_;
}

const Charset* FindCharset(const std::string& name)
{
    std::string key;
    for (const char c : name)
        if (c != '-' && c != '_') key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& [known, charset] : kNames)
        if (key == known) return charset;
    return nullptr;
}

std::vector<std::vector<const Charset*>> UserCharsets()
{
    const LocaleName text = TextLocale();
    std::vector<std::vector<const Charset*>> groups;
    const auto add = [&groups](std::vector<const Charset*> group) {
        if (!group.empty() && std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
    };
    if (const Charset* own = FindCharset(text.codeset)) add({own});
    add(CharsetsOf(InterfaceLocale()));
    add(CharsetsOf(text));
    add(groups.empty() ? std::vector<const Charset*>{&kCp1252} : std::vector<const Charset*>{});
    return groups;
}

const Charset& AnsiCharset()
{
    const std::vector<const Charset*> charsets = CharsetsOf(InterfaceLocale());
    return charsets.empty() ? kCp1252 : *charsets.front();
}

bool DecodesCleanly(std::istream& in, const Charset& charset)
{
    Iconv decoder("UTF-32LE", charset.iconv);
    if (!decoder.ok()) return false;
    std::string pending;  // a sequence cut by the end of a block waits for the next one
    char block[65536];
    char decoded[65536];
    const auto drain = [&](char* text, size_t* left, bool end) {
        while (true) {
            char* out = decoded;
            size_t room = sizeof decoded;
            const bool done = end ? decoder.Convert(nullptr, nullptr, &out, &room)
                                  : decoder.Convert(&text, left, &out, &room);
            const int error = errno;
            if (!NoControls(decoded, static_cast<size_t>(out - decoded))) return false;
            if (done) return true;
            if (error == E2BIG) continue;
            return error == EINVAL && !end;
        }
    };
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        pending.append(block, static_cast<size_t>(in.gcount()));
        size_t left = pending.size();
        if (!drain(pending.data(), &left, false)) return false;
        pending.erase(0, pending.size() - left);
    }
    return !in.bad() && pending.empty() && drain(nullptr, nullptr, true);
}

namespace {

// Runs all of `text` through `iconv`, into a buffer of `reserve` bytes to begin with. Where the
// target has no place for a character (EILSEQ), `replace`, when given, says how many bytes of the
// rest go as one '?'; 0, or no `replace`, fails the whole.
std::optional<std::string> Recode(Iconv& iconv, const std::string& text, size_t reserve,
                                  const std::function<size_t(std::string_view rest)>& replace = {})
{
    std::string out(reserve, '\0');
    char* in = const_cast<char*>(text.data());
    size_t left = text.size();
    size_t used = 0;
    while (true) {
        char* to = out.data() + used;
        size_t room = out.size() - used;
        const bool done = left == 0 ? iconv.Convert(nullptr, nullptr, &to, &room) : iconv.Convert(&in, &left, &to, &room);
        const int error = errno;
        used = static_cast<size_t>(to - out.data());
        if (done && left == 0) break;
        if (done) continue;
        if (error == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EINVAL: a text cut inside a character.
        const size_t skip = error == EILSEQ && replace ? replace(std::string_view(in, left)) : 0;
        if (skip == 0) return std::nullopt;
        if (used == out.size()) out.resize(out.size() * 2);
        out[used++] = '?';
        in += skip;
        left -= skip;
    }
    out.resize(used);
    return out;
}

}  // namespace

std::optional<std::string> DecodeToUtf8(const std::string& bytes, const Charset& charset)
{
    Iconv decoder("UTF-8", charset.iconv);
    if (!decoder.ok()) return std::nullopt;
    return Recode(decoder, bytes, bytes.size() * 2 + 16);
}

std::optional<std::string> EncodeFromUtf8(const std::string& utf8, const Charset& charset)
{
    Iconv encoder(charset.iconv, "UTF-8");
    if (!encoder.ok()) return std::nullopt;
    // A sign without a place goes as '?'; a letter or digit without one fails the text.
    return Recode(encoder, utf8, utf8.size() + 16, [](std::string_view rest) -> size_t {
        const auto [c, length] = Utf8At(rest);
        return length == 0 || QChar::isLetterOrNumber(c) ? 0 : length;
    });
}

}  // namespace engine
