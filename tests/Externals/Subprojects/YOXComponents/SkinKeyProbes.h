// Key walkers for tests: one that gives every field a value unlike its default, and one that
// prints every field, so two objects can be compared key by key.
#pragma once

#include "platform/skin/SkinValues.h"

#include <string>

// One counter feeds nearly all the values, so fields swapped or lost on the way show up. Starting
// at 7, a rectangle becomes (-7, 8, 9, 10) and moves the counter to 11; a following integer is
// 1011.
class FillKeys : public TSkinKeys {
public:
    explicit FillKeys(int seed) : n_(seed) {}
    void Rect(const char*, TRect& f, TRect) override { f = TRect(-n_, n_ + 1, n_ + 2, n_ + 3), n_ += 4; }
    void Point(const char*, TPoint& f, TPoint) override { f = TPoint(n_, -(n_ + 1)), n_ += 2; }
    void Integer(const char*, int& f, int) override { f = 1000 + n_++; }
    // The counter is raised before either branch reads it: 7 is odd and gives SystemColor(8), 8 is
    // even and gives 0x102030 + 9.
    void Color(const char*, TColor& f, TColor) override { f = (n_++ % 2) ? SystemColor(n_ % 31) : 0x102030 + n_; }
    // Stays within 1 to 15, so the style set is never empty.
    void FontStyles(const char*, TFontStyles& f, TFontStyles) override { f = TFontStyles::FromBits(1 + n_++ % 15); }
    void Bool(const char*, bool& f, bool def) override { f = !def; }
    void String(const char*, std::string& f, const std::string&) override { f = "text" + std::to_string(n_++); }

private:
    int n_;
};

// Text accumulates across calls, so use a fresh instance for each object.
class PrintKeys : public TSkinKeys {
public:
    std::string text;
    void Rect(const char* k, TRect& f, TRect) override { Add(k, SkinValues::RectToString(f)); }
    void Point(const char* k, TPoint& f, TPoint) override { Add(k, SkinValues::PointToString(f)); }
    void Integer(const char* k, int& f, int) override { Add(k, std::to_string(f)); }
    void Color(const char* k, TColor& f, TColor) override { Add(k, std::to_string(f)); }
    void FontStyles(const char* k, TFontStyles& f, TFontStyles) override { Add(k, SkinValues::FontStylesToString(f)); }
    void Bool(const char* k, bool& f, bool) override { Add(k, f ? "1" : "0"); }
    void String(const char* k, std::string& f, const std::string&) override { Add(k, f); }

private:
    // The closing newline matters to prefix comparisons: without it "A=1" would match the start of
    // "A=12".
    void Add(const char* key, const std::string& value) { text += std::string(key) + "=" + value + "\n"; }
};
