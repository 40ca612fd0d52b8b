// Why a document could not be opened or converted, as the components word it for the user
// (OnError's reason, the office file's "LastError"): an English template whose arguments are
// marked where they stand, so that the program can look the template up in its language file
// and fill the arguments in.
//
//   Reason("the output folder %1 does not exist", {"/home/ann/out"})
//     is the text  the output folder \x02/home/ann/out\x03 does not exist
//     its template  the output folder %1 does not exist
//
// An argument stands as it is (a path, a number, the system's own words: between \x02 and \x03)
// or is a reason of its own, translated in turn (between \x0E and \x0F). A text without marks is
// a reason without arguments, so a fixed phrase needs no call at all; Reason("...") alone only
// marks a phrase as a reason where it is not Failure()'s text, for the language tables' check.
// Without its marks a reason reads as its English text: that is what logs show.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace reason_marks {
inline constexpr char kTextOpen = '\x02';
inline constexpr char kTextClose = '\x03';
inline constexpr char kReasonOpen = '\x0E';
inline constexpr char kReasonClose = '\x0F';

inline bool IsMark(char c) { return c == kTextOpen || c == kTextClose || c == kReasonOpen || c == kReasonClose; }

// The end of the argument opened at `open` (the index of its closing mark), or npos when it is
// not closed.
inline size_t ArgumentEnd(std::string_view text, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == kTextOpen || text[i] == kReasonOpen) ++depth;
        else if ((text[i] == kTextClose || text[i] == kReasonClose) && --depth == 0) return i;
    }
    return std::string_view::npos;
}

// Whether every mark of the text opens or closes an argument in the right order.
inline bool Balanced(std::string_view text)
{
    std::string open;
    for (char c : text) {
        if (c == kTextOpen || c == kReasonOpen) {
            open += c;
        } else if (c == kTextClose || c == kReasonClose) {
            if (open.empty() || (open.back() == kTextOpen) != (c == kTextClose)) return false;
            open.pop_back();
        }
    }
    return open.empty();
}

inline std::string WithoutMarks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!IsMark(c)) out += c;
    return out;
}
}  // namespace reason_marks

// One argument of a reason: text shown as it is (a path, a number, the system's words), or,
// made by Because(), a reason of its own.
class ReasonArg {
public:
    ReasonArg(std::string_view text) : marked_(Text(text)) {}
    ReasonArg(const std::string& text) : marked_(Text(text)) {}
    ReasonArg(const char* text) : marked_(Text(text ? text : "")) {}
    template <typename Number, typename = std::enable_if_t<std::is_integral_v<Number> && !std::is_same_v<Number, char> &&
                                                           !std::is_same_v<Number, bool>>>
    ReasonArg(Number number) : marked_(Text(std::to_string(number)))
    {
    }

    const std::string& Marked() const { return marked_; }

private:
    friend ReasonArg Because(std::string_view reason);
    struct Nested {};
    ReasonArg(Nested, std::string marked) : marked_(std::move(marked)) {}

    // A name may hold any byte: marks in it are shown as '?' rather than read as marks.
    static std::string Text(std::string_view text)
    {
        std::string out(1, reason_marks::kTextOpen);
        for (char c : text) out += reason_marks::IsMark(c) ? '?' : c;
        out += reason_marks::kTextClose;
        return out;
    }

    std::string marked_;
};

// A reason given as an argument of another ("the book cannot be written: %1"), translated in
// its turn. A text whose marks do not pair up is taken for its English words.
inline ReasonArg Because(std::string_view reason)
{
    const std::string inner = reason_marks::Balanced(reason) ? std::string(reason) : reason_marks::WithoutMarks(reason);
    return ReasonArg(ReasonArg::Nested{},
                     std::string(1, reason_marks::kReasonOpen) + inner + std::string(1, reason_marks::kReasonClose));
}

// A reason without arguments: the phrase itself, marked as a reason for the language tables.
constexpr const char* Reason(const char* englishText) { return englishText; }

// The template with %1 .. %9 replaced by the arguments; a number without an argument stays.
inline std::string Reason(std::string_view englishTemplate, std::initializer_list<ReasonArg> args)
{
    std::string out;
    for (size_t i = 0; i < englishTemplate.size(); ++i) {
        const char c = englishTemplate[i];
        if (c == '%' && i + 1 < englishTemplate.size() && englishTemplate[i + 1] >= '1' && englishTemplate[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(englishTemplate[i + 1] - '1');
            if (n < args.size()) {
                out += (args.begin() + n)->Marked();
                ++i;
                continue;
            }
        }
        out += reason_marks::IsMark(c) ? '?' : c;
    }
    return out;
}

// The template of a reason: its text with each argument replaced by %1, %2, ... in order.
inline std::string ReasonTemplate(std::string_view reason)
{
    std::string out;
    int n = 0;
    for (size_t i = 0; i < reason.size(); ++i) {
        const char c = reason[i];
        if (c == reason_marks::kTextOpen || c == reason_marks::kReasonOpen) {
            const size_t end = reason_marks::ArgumentEnd(reason, i);
            if (end != std::string_view::npos && n < 9) {
                out += '%' + std::to_string(++n);
                i = end;
                continue;
            }
        }
        if (!reason_marks::IsMark(c)) out += c;
    }
    return out;
}

namespace reason_marks {
// Reasons nest as deep as the code that words them, a few levels; anything deeper is read as
// its words, so that no text can make the reading recurse without end.
inline constexpr int kDeepest = 8;

inline std::string Translate(std::string_view reason, const std::function<std::string(const std::string&)>& translate,
                             int depth)
{
    if (depth > kDeepest) return WithoutMarks(reason);
    std::vector<std::string> args;
    for (size_t i = 0; i < reason.size(); ++i) {
        const char c = reason[i];
        if (c != kTextOpen && c != kReasonOpen) continue;
        const size_t end = ArgumentEnd(reason, i);
        if (end == std::string_view::npos || args.size() >= 9) continue;
        const std::string_view inner = reason.substr(i + 1, end - i - 1);
        args.push_back(c == kReasonOpen ? Translate(inner, translate, depth + 1) : WithoutMarks(inner));
        i = end;
    }
    const std::string pattern = ReasonTemplate(reason);
    const std::string text = translate ? translate(pattern) : pattern;
    // One pass: an argument's own "%2" is never read as a place.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(text[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}
}  // namespace reason_marks

// The reason in the words of `translate`, which gives a template's text in the user's language
// (its English text when it has none); arguments that are reasons are translated in turn, the
// others stand as they are. Without `translate`, the English text.
inline std::string TranslateReason(std::string_view reason, const std::function<std::string(const std::string&)>& translate)
{
    return reason_marks::Translate(reason, translate, 0);
}

// The reason's English text (for logs and traces).
inline std::string ReasonInEnglish(std::string_view reason) { return TranslateReason(reason, nullptr); }
