// A set of format codes: 129 bytes, code c being bit c mod 8 of byte c div 8. Codes below 0
// or above 1030 are never members (the last byte's top bit stays out of reach).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

class TFormatSet {
public:
    static constexpr int kMaxCode = 1030;

    TFormatSet() = default;
    TFormatSet(std::initializer_list<int> codes) {
        for (int code : codes) Include(code);
    }

    static constexpr bool InRange(int code) { return code >= 0 && code <= kMaxCode; }

    void Include(int code) {
        if (InRange(code)) bytes_[code / 8] |= static_cast<uint8_t>(1u << (code % 8));
    }
    void Exclude(int code) {
        if (InRange(code)) bytes_[code / 8] &= static_cast<uint8_t>(~(1u << (code % 8)));
    }
    bool Contains(int code) const { return InRange(code) && (bytes_[code / 8] >> (code % 8)) & 1u; }
    void Clear() { bytes_.fill(0); }
    bool Empty() const {
        for (uint8_t b : bytes_)
            if (b) return false;
        return true;
    }
    const std::array<uint8_t, 129>& Bytes() const { return bytes_; }

    bool operator==(const TFormatSet&) const = default;

private:
    std::array<uint8_t, 129> bytes_{};
};
