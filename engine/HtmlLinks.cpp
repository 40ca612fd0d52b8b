#include "engine/HtmlLinks.h"

#include <QString>

#include <algorithm>
#include <iterator>
#include <utility>

namespace engine {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Whether `text` at `at` begins with `word` (lower case), in any case.
bool StartsAt(std::string_view text, size_t at, std::string_view word)
{
    if (text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (Lower(text[at + i]) != word[i]) return false;
    return true;
}

size_t SkipBlanks(std::string_view text, size_t at)
{
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at;
}

}  // namespace

std::vector<TextSpan> PictureAttributeValues(std::string_view html)
{
    std::vector<TextSpan> values;
    size_t at = 0;
    while (at < html.size()) {
        const size_t name = StartsAt(html, at, "src") ? 3 : StartsAt(html, at, "background") ? 10 : 0;
        if (name == 0 || (at > 0 && IsWordChar(html[at - 1]))) {
            ++at;
            continue;
        }
        size_t next = SkipBlanks(html, at + name);
        if (next >= html.size() || html[next] != '=') {
            at += name;
            continue;
        }
        next = SkipBlanks(html, next + 1);
        if (next >= html.size() || html[next] != '"') {
            at = next;
            continue;
        }
        const size_t end = html.find('"', next + 1);
        if (end == std::string_view::npos) break;
        values.push_back({next + 1, end - next - 1});
        at = end + 1;
    }
    return values;
}

std::string AttributeText(std::string_view value)
{
    static const std::pair<std::string_view, char> kNamed[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    std::string text;
    for (size_t at = 0; at < value.size(); ++at) {
        const std::string_view rest = value.substr(at + 1);
        if (value[at] != '&') {
            text += value[at];
            continue;
        }
        const auto named = std::find_if(std::begin(kNamed), std::end(kNamed),
                                        [&](const auto& entry) { return rest.substr(0, entry.first.size()) == entry.first; });
        if (named != std::end(kNamed)) {
            text += named->second;
            at += named->first.size();
            continue;
        }
        // &#NNN; or &#xHH;, a character that is one.
        const bool hex = rest.size() > 1 && rest[0] == '#' && (rest[1] == 'x' || rest[1] == 'X');
        size_t digits = rest.empty() || rest[0] != '#' ? 0 : hex ? 2 : 1, end = digits;
        char32_t code = 0;
        while (digits > 0 && end < rest.size() && end < digits + 8) {
            const char c = Lower(rest[end]);
            const int digit = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0) break;
            code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
            ++end;
        }
        if (end > digits && digits > 0 && end < rest.size() && rest[end] == ';' && code > 0 && code <= 0x10FFFF &&
            (code < 0xD800 || code > 0xDFFF)) {
            text += QString::fromUcs4(&code, 1).toStdString();
            at += end + 1;
            continue;
        }
        text += '&';
    }
    return text;
}

std::string ReplaceCssUrls(std::string_view css,
                           const std::function<std::optional<std::string>(std::string_view link)>& replace)
{
    std::string result;
    size_t done = 0;
    size_t at = 0;
    while ((at = css.find('(', at)) != std::string_view::npos) {
        if (at < 3 || !StartsAt(css, at - 3, "url")) {
            ++at;
            continue;
        }
        const size_t start = at - 3;
        size_t from = SkipBlanks(css, at + 1), to = from, end = std::string_view::npos;
        if (from < css.size() && (css[from] == '"' || css[from] == '\'')) {
            const char quote = css[from++];
            for (to = from; to < css.size() && css[to] != quote; ++to)
                if (css[to] == '\\') ++to;  // an escaped character, the quote too
            to = std::min(to, css.size());
            end = to < css.size() ? css.find(')', to + 1) : std::string_view::npos;
        } else {
            end = css.find(')', from);
            to = end == std::string_view::npos ? css.size() : end;
            while (to > from && IsBlank(css[to - 1])) --to;
        }
        result.append(css.substr(done, start - done));
        if (end == std::string_view::npos) {
            // A url( that never closes runs to the end of the rules, and is no link.
            result += "none";
            done = at = css.size();
            break;
        }
        const std::string_view link = css.substr(from, to - from);
        const std::optional<std::string> replacement = replace(link);
        if (!replacement) result += "none";
        else if (*replacement == link) result.append(css.substr(start, end + 1 - start));
        else result += "url(\"" + *replacement + "\")";
        done = at = end + 1;
    }
    result.append(css.substr(done));
    return result;
}

}  // namespace engine
