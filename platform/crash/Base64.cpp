/*
 * Converts bytes to Base64 text and back. Base64EncodeLength gives the buffer size that
 * Base64Encode insists on, and the std::string wrappers allocate that much and then trim to the
 * count written. The Text variants add a terminating zero byte before encoding and cut at the
 * first zero byte after decoding.
 */
#include "platform/crash/Base64.h"

namespace crash {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kLineLength = 76;
}  // namespace

// For 58 bytes this gives 77 + 1 = 78, rounded up to 80, plus 4 for breaks, so 84; Base64Encode
// writes 82. Rounding by the last line is enough because 76 is a multiple of 4.
int Base64EncodeLength(int length, int flags)
{
    // A generous bound: the line breaks are counted from the length before rounding, plus one.
    int result = length * 4 / 3;
    if (!(flags & kBase64NoPad)) result += length % 3;
    const int lineBreaks = (result / kLineLength + 1) * 2;
    const int onLastLine = result % kLineLength;
    if (onLastLine % 4) result += 4 - onLastLine % 4;
    if (!(flags & kBase64NoCrLf)) result += lineBreaks;
    return result;
}

// outputLength goes in as the capacity of output and comes out as the characters written. No
// terminating zero is added.
bool Base64Encode(const uint8_t* data, int length, char* output, int* outputLength, int flags)
{
    if (!data || !output || !outputLength || length < 0) return false;
    if (*outputLength < Base64EncodeLength(length, flags)) return false;
    int written = 0;
    int onLine = 0;
    auto put = [&](char c) {
        // The break is written only when another character follows a full line, so the output
        // never ends in CR LF.
        if (!(flags & kBase64NoCrLf) && onLine == kLineLength) {
            output[written++] = '\r';
            output[written++] = '\n';
            onLine = 0;
        }
        output[written++] = c;
        ++onLine;
    };
    int i = 0;
    for (; i + 3 <= length; i += 3) {
        // Three bytes form 24 bits, cut into four 6-bit indexes: 1, 2, 3 give 0, 16, 8, 3, which
        // is "AQID".
        const uint32_t group = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) put(kAlphabet[(group >> shift) & 63]);
    }
    const int rest = length - i;
    // One leftover byte gives two characters and two give three, with the missing bits zero. A
    // single 0xFF becomes "/w", or "/w==" with padding.
    if (rest > 0) {
        uint32_t group = uint32_t(data[i]) << 16;
        if (rest == 2) group |= uint32_t(data[i + 1]) << 8;
        put(kAlphabet[(group >> 18) & 63]);
        put(kAlphabet[(group >> 12) & 63]);
        if (rest == 2) put(kAlphabet[(group >> 6) & 63]);
        if (!(flags & kBase64NoPad)) {
            put('=');
            if (rest == 1) put('=');
        }
    }
    *outputLength = written;
    return true;
}

std::string EncodeBase64(std::string_view bytes, int flags)
{
    if (bytes.empty()) return {};
    int length = Base64EncodeLength(static_cast<int>(bytes.size()), flags);
    std::string out(static_cast<size_t>(length), '\0');
    if (!Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), out.data(),
                      &length, flags))
        return {};
    out.resize(static_cast<size_t>(length));
    return out;
}

// Empty text still encodes its zero byte, giving "AA==" rather than an empty string.
std::string EncodeBase64Text(std::string_view text, int flags)
{
    std::string withZero(text);
    withZero.push_back('\0');
    return EncodeBase64(withZero, flags);
}

int Base64CharValue(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool Base64Decode(const char* data, size_t length, uint8_t* buffer, size_t* count)
{
    if (!data || !buffer || !count) return false;
    size_t emitted = 0;
    size_t pos = 0;
    while (pos < length) {
        uint32_t accumulator = 0;
        int bits = 0;
        int chars = 0;
        while (chars < 4 && pos < length) {
            const int value = Base64CharValue(data[pos++]);
            // Skipped characters do not count towards the group, so a line break may fall inside
            // one.
            if (value < 0) continue;
            accumulator = (accumulator << 6) | uint32_t(value);
            bits += 6;
            ++chars;
        }
        // Aligns a short final group to the top of the 24 bits. Two characters hold 12 bits and
        // yield one byte; a lone character holds 6 and yields none.
        accumulator <<= 24 - bits;
        for (int n = bits / 8; n > 0; --n) {
            buffer[emitted++] = uint8_t((accumulator >> 16) & 0xFF);
            accumulator <<= 8;
        }
    }
    *count = emitted;
    return true;
}

std::string DecodeBase64(std::string_view text)
{
    // Four characters give at most three bytes, so the text length is always enough room.
    std::string out(text.size(), '\0');
    size_t count = 0;
    Base64Decode(text.data(), text.size(), reinterpret_cast<uint8_t*>(out.data()), &count);
    out.resize(count);
    return out;
}

std::string DecodeBase64Text(std::string_view text)
{
    std::string bytes = DecodeBase64(text);
    const size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    return bytes;
}

}  // namespace crash
