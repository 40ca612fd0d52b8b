#include "platform/skin/SkinValues.h"

#include "platform/skin/IniFiles.h"

namespace SkinValues {
namespace {
thread_local std::vector<std::string>* currentReport = nullptr;

// Splits at the commas; digits count, a '-' before a part's first digit makes it negative,
// anything else is dropped. False for the wrong number of parts, an empty part or overflow.
bool ParseParts(const std::string& text, int* out, int count)
{
    int part = 0;
    bool haveDigit = false, negative = false;
    int64_t value = 0;
    auto close = [&]() {
        if (!haveDigit || part >= count) return false;
        out[part++] = static_cast<int>(negative ? -value : value);
        haveDigit = negative = false;
        value = 0;
        return true;
    };
    for (char c : text) {
        if (c == ',') {
            if (!close()) return false;
        } else if (c >= '0' && c <= '9') {
            haveDigit = true;
            value = value * 10 + (c - '0');
            if (value > 0x7FFFFFFF) return false;
        } else if (c == '-' && !haveDigit) {
            negative = true;
        }
    }
    return close() && part == count;
}

void NoteMalformed(const std::string& section, const std::string& key, const std::string& text)
{
    Report("[" + section + "] " + key + "=" + text + ": malformed value, the default is used");
}
}  // namespace

TReportScope::TReportScope(std::vector<std::string>* report) : previous_(currentReport) { currentReport = report; }
TReportScope::~TReportScope() { currentReport = previous_; }

void Report(const std::string& message)
{
    if (currentReport) currentReport->push_back(message);
}

std::string RectToString(const TRect& r)
{
    return std::to_string(r.Left) + ',' + std::to_string(r.Top) + ',' + std::to_string(r.Right) + ',' +
           std::to_string(r.Bottom);
}

std::string PointToString(const TPoint& p) { return std::to_string(p.X) + ',' + std::to_string(p.Y); }

bool ParseRect(const std::string& text, TRect& r)
{
    int parts[4];
    if (!ParseParts(text, parts, 4)) return false;
    r = TRect(parts[0], parts[1], parts[2], parts[3]);
    return true;
}

bool ParsePoint(const std::string& text, TPoint& p)
{
    int parts[2];
    if (!ParseParts(text, parts, 2)) return false;
    p = TPoint(parts[0], parts[1]);
    return true;
}

std::string FontStylesToString(TFontStyles styles)
{
    static const char* const words[] = {"fsbold", "fsitalic", "fsunderline", "fsstrikeout"};
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if (!styles.Contains(static_cast<TFontStyle>(i))) continue;
        if (!text.empty()) text += ',';
        text += words[i];
    }
    return text;
}

TFontStyles ParseFontStyles(const std::string& text)
{
    TFontStyles styles;
    if (text.find("fsbold") != std::string::npos) styles.Include(fsBold);
    if (text.find("fsitalic") != std::string::npos) styles.Include(fsItalic);
    if (text.find("fsunderline") != std::string::npos) styles.Include(fsUnderline);
    if (text.find("fsstrikeout") != std::string::npos) styles.Include(fsStrikeOut);
    return styles;
}

TRect ReadRect(const TCustomIniFile* ini, const std::string& section, const std::string& key, const TRect& def)
{
    if (!ini->ValueExists(section, key)) return def;
    const std::string text = ini->ReadString(section, key, "");
    TRect r;
    if (ParseRect(text, r)) return r;
    NoteMalformed(section, key, text);
    return def;
}

TPoint ReadPoint(const TCustomIniFile* ini, const std::string& section, const std::string& key, const TPoint& def)
{
    if (!ini->ValueExists(section, key)) return def;
    const std::string text = ini->ReadString(section, key, "");
    TPoint p;
    if (ParsePoint(text, p)) return p;
    NoteMalformed(section, key, text);
    return def;
}

bool ReadBool(const TCustomIniFile* ini, const std::string& section, const std::string& key, bool def)
{
    return ini->ReadInteger(section, key, def ? 1 : 0) == 1;
}

TColor ReadColor(const TCustomIniFile* ini, const std::string& section, const std::string& key, TColor def)
{
    return ini->ReadInteger(section, key, def);
}

TFontStyles ReadFontStyles(const TCustomIniFile* ini, const std::string& section, const std::string& key,
                           TFontStyles def)
{
    if (!ini->ValueExists(section, key)) return def;
    return ParseFontStyles(ini->ReadString(section, key, ""));
}

void WriteRect(TCustomIniFile* ini, const std::string& section, const std::string& key, const TRect& r)
{
    ini->WriteString(section, key, RectToString(r));
}

void WritePoint(TCustomIniFile* ini, const std::string& section, const std::string& key, const TPoint& p)
{
    ini->WriteString(section, key, PointToString(p));
}

void WriteBool(TCustomIniFile* ini, const std::string& section, const std::string& key, bool value)
{
    ini->WriteInteger(section, key, value ? 1 : 0);
}

void WriteColor(TCustomIniFile* ini, const std::string& section, const std::string& key, TColor value)
{
    ini->WriteInteger(section, key, static_cast<int32_t>(value));
}

void WriteFontStyles(TCustomIniFile* ini, const std::string& section, const std::string& key, TFontStyles styles)
{
    ini->WriteString(section, key, FontStylesToString(styles));
}
}  // namespace SkinValues

void TSkinKeyReader::Rect(const char* key, TRect& f, TRect def) { f = SkinValues::ReadRect(ini_, section_, key, def); }
void TSkinKeyReader::Point(const char* key, TPoint& f, TPoint def) { f = SkinValues::ReadPoint(ini_, section_, key, def); }
void TSkinKeyReader::Integer(const char* key, int& f, int def) { f = ini_->ReadInteger(section_, key, def); }
void TSkinKeyReader::Color(const char* key, TColor& f, TColor def) { f = SkinValues::ReadColor(ini_, section_, key, def); }
void TSkinKeyReader::FontStyles(const char* key, TFontStyles& f, TFontStyles def)
{
    f = SkinValues::ReadFontStyles(ini_, section_, key, def);
}
void TSkinKeyReader::Bool(const char* key, bool& f, bool def) { f = SkinValues::ReadBool(ini_, section_, key, def); }
void TSkinKeyReader::String(const char* key, std::string& f, const std::string& def)
{
    f = ini_->ReadString(section_, key, def);
}

void TSkinKeyWriter::Rect(const char* key, TRect& f, TRect) { SkinValues::WriteRect(ini_, section_, key, f); }
void TSkinKeyWriter::Point(const char* key, TPoint& f, TPoint) { SkinValues::WritePoint(ini_, section_, key, f); }
void TSkinKeyWriter::Integer(const char* key, int& f, int) { ini_->WriteInteger(section_, key, f); }
void TSkinKeyWriter::Color(const char* key, TColor& f, TColor) { SkinValues::WriteColor(ini_, section_, key, f); }
void TSkinKeyWriter::FontStyles(const char* key, TFontStyles& f, TFontStyles) { SkinValues::WriteFontStyles(ini_, section_, key, f); }
void TSkinKeyWriter::Bool(const char* key, bool& f, bool) { SkinValues::WriteBool(ini_, section_, key, f); }
void TSkinKeyWriter::String(const char* key, std::string& f, const std::string&) { ini_->WriteString(section_, key, f); }
