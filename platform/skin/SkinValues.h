// The text forms of skin values and the key walkers every skin-data class is built on.
//
//   rect         "l,t,r,b"      point "x,y"
//   integer      decimal; read also as hexadecimal after "0x", "0X" or "$"
//   colour       decimal of the 0x00BBGGRR value taken as signed (system colour 19: -16777197)
//   font styles  "fsbold,fsitalic,fsunderline,fsstrikeout", the members present in that order
//   boolean      1 or 0; true only when the value reads as the integer 1
//   string       as is
//
// Rects and points are read part by part: a comma closes a part, digits count and other
// characters are dropped, except that a minus sign before a part's first digit keeps the
// value negative (skins place pieces left of or above an origin). A value with the wrong
// number of parts or an empty part is malformed and reads as the key's default.
#pragma once

#include "platform/vcl/Colors.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Types.h"

#include <string>
#include <vector>

class TCustomIniFile;

namespace SkinValues {
std::string RectToString(const TRect& r);
std::string PointToString(const TPoint& p);
std::string FontStylesToString(TFontStyles styles);
// False when the text is malformed (the result is then untouched).
bool ParseRect(const std::string& text, TRect& r);
bool ParsePoint(const std::string& text, TPoint& p);
TFontStyles ParseFontStyles(const std::string& text);

TRect ReadRect(const TCustomIniFile* ini, const std::string& section, const std::string& key, const TRect& def);
TPoint ReadPoint(const TCustomIniFile* ini, const std::string& section, const std::string& key, const TPoint& def);
bool ReadBool(const TCustomIniFile* ini, const std::string& section, const std::string& key, bool def);
TColor ReadColor(const TCustomIniFile* ini, const std::string& section, const std::string& key, TColor def);
TFontStyles ReadFontStyles(const TCustomIniFile* ini, const std::string& section, const std::string& key,
                           TFontStyles def);
void WriteRect(TCustomIniFile* ini, const std::string& section, const std::string& key, const TRect& r);
void WritePoint(TCustomIniFile* ini, const std::string& section, const std::string& key, const TPoint& p);
void WriteBool(TCustomIniFile* ini, const std::string& section, const std::string& key, bool value);
void WriteColor(TCustomIniFile* ini, const std::string& section, const std::string& key, TColor value);
void WriteFontStyles(TCustomIniFile* ini, const std::string& section, const std::string& key, TFontStyles styles);

// Malformed values met while a skin loads are noted here, so that the load can report them.
// The skin data object installs a list for the time of a load; without one nothing is noted.
class TReportScope {
public:
    explicit TReportScope(std::vector<std::string>* report);
    ~TReportScope();
    TReportScope(const TReportScope&) = delete;
    TReportScope& operator=(const TReportScope&) = delete;

private:
    std::vector<std::string>* previous_;
};
void Report(const std::string& message);
}  // namespace SkinValues

// A walk over the own keys of a skin-data class, in the order they are written. Each call
// names a key, the field that holds it and the key's default; the walker decides what
// happens: set the defaults, read the section or write it.
class TSkinKeys {
public:
    virtual ~TSkinKeys() = default;
    virtual void Rect(const char* key, TRect& field, TRect def = {}) = 0;
    virtual void Point(const char* key, TPoint& field, TPoint def = {}) = 0;
    virtual void Integer(const char* key, int& field, int def = 0) = 0;
    virtual void Color(const char* key, TColor& field, TColor def = 0) = 0;
    virtual void FontStyles(const char* key, TFontStyles& field, TFontStyles def = {}) = 0;
    virtual void Bool(const char* key, bool& field, bool def = false) = 0;
    virtual void String(const char* key, std::string& field, const std::string& def = std::string()) = 0;
};

// Gives every field its key's default (what a constructor does).
class TSkinKeyDefaults : public TSkinKeys {
public:
    void Rect(const char*, TRect& f, TRect def) override { f = def; }
    void Point(const char*, TPoint& f, TPoint def) override { f = def; }
    void Integer(const char*, int& f, int def) override { f = def; }
    void Color(const char*, TColor& f, TColor def) override { f = def; }
    void FontStyles(const char*, TFontStyles& f, TFontStyles def) override { f = def; }
    void Bool(const char*, bool& f, bool def) override { f = def; }
    void String(const char*, std::string& f, const std::string& def) override { f = def; }
};

// Reads every key of a section; a missing or malformed key gives its default.
class TSkinKeyReader : public TSkinKeys {
public:
    TSkinKeyReader(const TCustomIniFile* ini, std::string section) : ini_(ini), section_(std::move(section)) {}
    void Rect(const char* key, TRect& f, TRect def) override;
    void Point(const char* key, TPoint& f, TPoint def) override;
    void Integer(const char* key, int& f, int def) override;
    void Color(const char* key, TColor& f, TColor def) override;
    void FontStyles(const char* key, TFontStyles& f, TFontStyles def) override;
    void Bool(const char* key, bool& f, bool def) override;
    void String(const char* key, std::string& f, const std::string& def) override;

private:
    const TCustomIniFile* ini_;
    std::string section_;
};

// Writes every key of a section in walk order.
class TSkinKeyWriter : public TSkinKeys {
public:
    TSkinKeyWriter(TCustomIniFile* ini, std::string section) : ini_(ini), section_(std::move(section)) {}
    void Rect(const char* key, TRect& f, TRect def) override;
    void Point(const char* key, TPoint& f, TPoint def) override;
    void Integer(const char* key, int& f, int def) override;
    void Color(const char* key, TColor& f, TColor def) override;
    void FontStyles(const char* key, TFontStyles& f, TFontStyles def) override;
    void Bool(const char* key, bool& f, bool def) override;
    void String(const char* key, std::string& f, const std::string& def) override;

private:
    TCustomIniFile* ini_;
    std::string section_;
};
