/*
 * Escapes, quotes, pads and parses short texts, and fits UTF-8 text into a pixel width. The string
 * and number helpers keep no state and can be called in any order. The three ClipString overloads
 * work on a table of code point offsets that characterStarts builds and characters cuts by, so
 * widths are measured on whole characters. The wrapping overload leaves its last line to the
 * single-line one, which adds the dots. The counting overload cuts at any character, so its result
 * can differ from the number of lines the wrapping one appends.
 */
#include "utils/QELUtilsStrings.h"

#include "platform/vcl/Graphics.h"
#include "platform/vcl/SysUtils.h"

#include <vector>

namespace QELUTILS {
namespace {

// Byte offsets of every code point start, plus the text's size at the end: character n
// (1-based) spans [starts[n-1], starts[n]). A continuation byte that no lead byte announced
// counts as a character of its own, so any non-empty text has at least one character.
std::vector<size_t> characterStarts(const std::string& text) {
    std::vector<size_t> starts;
    size_t expected = 0;  // continuation bytes still due to the current character
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // For "é" (C3 A9) the lead byte sets expected to 1 and A9 uses it up, so the table is {0,
        // 2}. A sequence broken off by a new lead byte or an ASCII byte simply ends there.
        if ((byte & 0xC0) == 0x80 && expected > 0) {
            --expected;
            continue;
        }
        starts.push_back(i);
        expected = (byte & 0xE0) == 0xC0 ? 1 : (byte & 0xF0) == 0xE0 ? 2 : (byte & 0xF8) == 0xF0 ? 3 : 0;
    }
    starts.push_back(text.size());
    return starts;
}

// Characters from..to (1-based, inclusive); empty when to < from.
std::string characters(const std::string& text, const std::vector<size_t>& starts, size_t from, size_t to) {
    // This test comes before the subtraction below, whose unsigned result would otherwise be wrong
    // for a reversed range.
    if (to < from)
        return "";
    // The closing entry of the table makes starts[to] valid for the last character too. For "aéb"
    // the table is {0, 1, 3, 4}, so characters 2..3 are the 3 bytes from offset 1.
    return text.substr(starts[from - 1], starts[to] - starts[from - 1]);
}

}  // namespace

std::string FormatString(const std::string& text, const std::string& first, const std::string& second,
                         const std::string& third) {
    // Only the two characters "%1" are matched, so "%12" becomes the first text followed by "2".
    std::string result = StringReplace(text, "%1", first, rfReplaceAll);
    result = StringReplace(result, "%2", second, rfReplaceAll);
    return StringReplace(result, "%3", third, rfReplaceAll);
}

std::string ConvertToInternetSafe(const std::string& text) {
    // Neither replacement contains a blank or a line feed, so the second pass leaves the output of
    // the first alone.
    return StringReplace(StringReplace(text, " ", "%20", rfReplaceAll), "\n", "%0d%0a", rfReplaceAll);
}

std::string MakeQuotedString(const std::string& text) {
    // Removing the outer quotes first keeps a text that is already quoted from being quoted twice.
    return AnsiQuotedStr(AnsiDequotedStr(text, '"'), '"');
}

std::string LastString(const std::string& text) {
    if (text.size() < 2)
        return text;
    // For "a\nb\n" the search starts at index 2, finds the feed at 1 and gives "b\n". The length
    // check above keeps size() - 2 from wrapping around.
    const size_t feed = text.rfind('\n', text.size() - 2);
    return feed == std::string::npos ? text : text.substr(feed + 1);
}

std::string LongToString(long number, int width, const std::string& suffix) {
    if (width == -1 && number == 0)
        return "";
    const int digits = (width == 2 || width == 3) ? width : 0;
    // LongToStr counts the minus sign in its length, so a negative number asks for one more: -5
    // with width 2 gives "-05".
    return LongToStr(number, number < 0 ? digits + 1 : digits) + suffix;
}

std::string LongToStr(long number, int length) {
    const bool negative = number < 0;
    // The sign is cut from the text instead of negating the number, which would overflow for the
    // smallest long.
    std::string digits = std::to_string(number);
    if (negative)
        digits.erase(0, 1);
    // For -5 and length 3, two digits are wanted, giving "-05". A length of 0 or less pads
    // nothing, and longer numbers are not cut.
    const size_t wanted = length > 0 ? static_cast<size_t>(length) - (negative ? 1 : 0) : 0;
    if (digits.size() < wanted)
        digits.insert(0, wanted - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

double StringToDouble(const std::string& text) {
    size_t i = 0;
    double sign = 1;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        sign = text[i++] == '-' ? -1 : 1;
    // Only the first separator counts. A second one fails the digit test of the fraction, so
    // "1.234,5" gives 0.
    const size_t separator = text.find_first_of(".,", i);
    const size_t wholeEnd = separator == std::string::npos ? text.size() : separator;
    if (wholeEnd == i && (separator == std::string::npos || separator + 1 == text.size()))
        return 0;  // no digit at all
    double value = 0;
    for (; i < wholeEnd; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
        value = value * 10 + (text[i] - '0');
    }
    if (separator != std::string::npos) {
        double fraction = 0;
        // Working from the last digit to the first needs no power of ten: for "25" the 5 gives
        // 0.5, then the 2 gives 0.2 + 0.05 = 0.25.
        for (size_t j = text.size(); j > separator + 1; --j) {
            const char c = text[j - 1];
            if (c < '0' || c > '9')
                return 0;
            fraction = (c - '0') * 0.1 + fraction * 0.1;
        }
        value += fraction;
    }
    return sign * value;
}

std::string ClipString(const std::string& text, TCanvas* canvas, long width) {
    try {
        if (!canvas)
            return "";
        if (text.empty() || canvas->TextWidth(text) <= width)
            return text;
        const auto starts = characterStarts(text);
        const size_t length = starts.size() - 1;
        // The text is not empty here, so length is at least 1, and the unsigned counter stops at 0
        // without wrapping.
        for (size_t n = length; n >= 1; --n) {
            const std::string candidate = characters(text, starts, 1, n) + "...";
            if (canvas->TextWidth(candidate) <= width)
                return candidate;
        }
        const std::string first = characters(text, starts, 1, 1);
        if (canvas->TextWidth(first + "..") <= width)
            return first + "..";
        if (canvas->TextWidth(first + ".") <= width)
            return first + ".";
        return first;
    } catch (...) {
        return "";
    }
}

void ClipString(TStrings* list, const std::string& text, TCanvas* canvas, long width, long maxLines) {
    if (!list || !canvas)
        return;
    const auto starts = characterStarts(text);
    const size_t length = starts.size() - 1;
    size_t start = 0;      // characters already placed on lines
    size_t lastBlank = 0;  // position of the last blank seen, 0 for none
    long appended = 0;
    // Stops one line short of the limit, so the rest of the text has a line left: with maxLines 3
    // the loop appends two, with maxLines 1 none.
    auto full = [&] { return maxLines > 0 && appended + 1 >= maxLines; };

    for (size_t i = 1; i <= length && !full(); ++i) {
        if (canvas->TextWidth(characters(text, starts, start + 1, i)) > width) {
            if (lastBlank > start) {
                // If "ab cd" first overflows at character 5, lastBlank is 3: "ab" is added and the
                // next line starts after the blank.
                list->Add(characters(text, starts, start + 1, lastBlank - 1));
                start = lastBlank;  // the blank at the break is dropped
            } else {
                list->Add(characters(text, starts, start + 1, i - 1));
                start = i - 1;
            }
            ++appended;
        }
        if (text[starts[i - 1]] == ' ')
            lastBlank = i;
    }
    // When the limit ended the loop, this is all the unplaced text, and the single-line overload
    // shortens it to fit.
    if (start < length)
        list->Add(ClipString(characters(text, starts, start + 1, length), canvas, width));
}

int ClipString(const std::string& text, TCanvas* canvas, long width, long maxLines) {
    if (!canvas)
        return 0;
    if (canvas->TextWidth(text) <= width || width < canvas->TextWidth("W"))
        return 1;
    const auto starts = characterStarts(text);
    const size_t length = starts.size() - 1;
    size_t done = 0;
    int count = 0;
    while (done < length) {
        // Taking one character unmeasured guarantees progress even when it is wider than the line.
        size_t end = done + 1;  // at least one character per line
        while (end < length && canvas->TextWidth(characters(text, starts, done + 1, end + 1)) <= width)
            ++end;
        ++count;
        if (maxLines > 0 && count == maxLines)
            return count;
        done = end;
    }
    return count;
}

}  // namespace QELUTILS
