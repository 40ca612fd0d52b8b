/*
 * Turns a tree of registry keys into hive text and back, and does the lookups and edits on that
 * tree in memory. Serialize walks the tree depth first and writes one line for each key and value;
 * Parse reads those lines in order, with each value going to the key named last, and rebuilds the
 * tree through Obtain and SetValue. The escape helpers come in pairs that must stay exact
 * inverses, or a saved hive would read back changed. Names are compared without ASCII case
 * throughout, and subkeys stay sorted the same way. Nothing here takes a lock, so callers must
 * keep two threads off one tree.
 */
#include "platform/registry/HiveTree.h"

#include "platform/registry/Registry.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace win::hive {

namespace {

// Folds A to Z only, whatever the locale. Bytes of multi-byte UTF-8 characters pass unchanged, so
// accented letters that differ in case remain different names.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Orders subkeys. It folds case exactly as NamesEqual does, so two names that compare equal there
// never sort apart here.
bool LessNoCase(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

const char kHex[] = "0123456789abcdef";

// Writes bytes that would break the line format as '%' and two hex digits: a newline (0x0A)
// becomes "%0a", a percent sign "%25". The flags add the separators of the place the text goes to:
// a space in value names, a backslash in key names.
void AppendEscaped(std::string& out, std::string_view text, bool escapeSpace, bool escapeBackslash = false)
{
    // Unsigned, so that UTF-8 bytes from 0x80 up are not negative, which would make them look like
    // control characters.
    for (unsigned char c : text) {
        if (c == '%' || c < 0x20 || c == 0x7F || (escapeSpace && c == ' ') || (escapeBackslash && c == '\\')) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
}

// Accepts capitals too, although the writer emits only small letters, so a hive edited by hand
// still loads. Returns -1 for a character that is not a hex digit.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reverses AppendEscaped whichever flags were used, since each escape carries its own byte value.
// "%40" gives 4 * 16 + 0 = 64, which is '@'. On false, out holds the part decoded so far.
bool Unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: with "%4" at the end, i + 2 equals the size and
        // the text is refused.
        if (i + 2 >= text.size()) return false;
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Gives the one-word form of a value name. A bare "@" is kept for the empty name, so a leading '@'
// of a real name is escaped: "@home" becomes "%40home". Spaces are escaped because the parser ends
// the name at the first one.
std::string EscapeName(std::string_view name)
{
    if (name.empty()) return "@";
    std::string out;
    if (name[0] == '@') {
        out = "%40";
        name.remove_prefix(1);
    }
    AppendEscaped(out, name, true);
    return out;
}

// An empty token, left by two spaces after "value", is refused; the empty name has to be spelled
// "@".
bool UnescapeName(std::string_view token, std::string& name)
{
    if (token == "@") {
        name.clear();
        return true;
    }
    return Unescape(token, name) && !name.empty();
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Null means the type has no word of its own and is written as "type:" with its number. A type
// added here must also join the list in TypeFromWord, or its lines will not load.
const char* TypeWord(DWORD type)
{
    switch (type) {
    case REG_SZ: return "sz";
    case REG_EXPAND_SZ: return "expand_sz";
    case REG_MULTI_SZ: return "multi_sz";
    case REG_DWORD: return "dword";
    case REG_QWORD: return "qword";
    case REG_BINARY: return "binary";
    default: return nullptr;
    }
}

bool TypeFromWord(std::string_view word, DWORD& type)
{
    // Each type listed must have a word in TypeWord, because comparing a string_view with a null
    // pointer is undefined.
    for (DWORD t : {REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_QWORD, REG_BINARY}) {
        if (word == TypeWord(t)) {
            type = t;
            return true;
        }
    }
    if (word.substr(0, 5) == "type:") {
        // The number must fill the rest of the word, so "type:11x" is refused, as is a number too
        // large for the type.
        auto r = std::from_chars(word.data() + 5, word.data() + word.size(), type);
        return r.ec == std::errc() && r.ptr == word.data() + word.size();
    }
    return false;
}

// Writes a key's own line, then its values, then its subkeys. Values must come before the subkeys
// because the parser attaches them to the latest key line. The path is already escaped, and items
// counts the lines for the closing check.
void SerializeKey(const Key& key, const std::string& path, std::string& out, size_t& items)
{
    // The root has no line of its own; its values stand before the first key line, where the
    // parser still points at the root.
    if (!path.empty()) {
        out += "key ";
        out += path;
        out += '\n';
        ++items;
    }
    for (const Value& v : key.values) {
        out += "value ";
        out += EscapeName(v.name);
        out += ' ';
        const char* word = TypeWord(v.type);
        bool asHex = true;
        if (word) {
            out += word;
        } else {
            out += "type:" + std::to_string(v.type);
        }
        out += ' ';
        if (IsStringType(v.type)) {
            std::string_view text(reinterpret_cast<const char*>(v.data.data()), v.data.size());
            // Drops just one closing zero, which Parse puts back. A multi-string of a, zero, b,
            // zero, zero is written "a%00b%00" and regains its last zero on loading.
            if (!text.empty() && text.back() == '\0') text.remove_suffix(1);
            AppendEscaped(out, text, false);
            asHex = false;
        } else if (v.type == REG_DWORD && v.data.size() == 4) {
            uint32_t n;
            // Copied rather than cast, as the byte buffer is not a uint32_t object. The number is
            // in the machine's own byte order, and Parse stores it back the same way.
            std::memcpy(&n, v.data.data(), 4);
            out += std::to_string(n);
            asHex = false;
        } else if (v.type == REG_QWORD && v.data.size() == 8) {
            uint64_t n;
            std::memcpy(&n, v.data.data(), 8);
            out += std::to_string(n);
            asHex = false;
        }
        if (asHex) {
            if (word && (v.type == REG_DWORD || v.type == REG_QWORD)) {
                // A DWORD/QWORD of odd size: keep the bytes exactly.
                out.resize(out.size() - std::string_view(word).size() - 1);
                // The word and its space, already written, are taken back first. Three bytes 01 02
                // 03 stored as REG_DWORD thus become "type:4 010203", which Parse reads as hex and
                // not as a decimal number.
                out += "type:" + std::to_string(v.type) + ' ';
            }
            for (BYTE b : v.data) {
                out += kHex[b >> 4];
                out += kHex[b & 15];
            }
        }
        out += '\n';
        ++items;
    }
    for (const auto& child : key.subkeys) {
        std::string childPath = path;
        if (!childPath.empty()) childPath += '\\';
        // A backslash inside a name would read back as a separator.
        AppendEscaped(childPath, child->name, false, true);
        SerializeKey(*child, childPath, out, items);
    }
}

}  // namespace

bool NamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// Scans all children. The result is owned by this key and stays valid while siblings are added,
// since each child has its own allocation; removing the child ends it.
Key* Key::Find(std::string_view child) const
{
    for (const auto& k : subkeys)
        if (NamesEqual(k->name, child)) return k.get();
    return nullptr;
}

// An existing child keeps the spelling it was created with: asking for "SOFTWARE" returns
// "Software" unchanged.
Key& Key::Obtain(std::string_view child, bool* created)
{
    if (Key* found = Find(child)) {
        if (created) *created = false;
        return *found;
    }
    auto key = std::make_unique<Key>();
    key->name = std::string(child);
    // Inserting at this place keeps the order without a new sort: "beta" goes between "Alpha" and
    // "Gamma".
    auto pos = std::upper_bound(subkeys.begin(), subkeys.end(), child,
                                [](std::string_view n, const std::unique_ptr<Key>& k) { return LessNoCase(n, k->name); });
    Key& ref = **subkeys.insert(pos, std::move(key));
    if (created) *created = true;
    return ref;
}

// Frees the child with everything below it, so pointers into that subtree are dead afterwards.
bool Key::Remove(std::string_view child)
{
    auto it = std::find_if(subkeys.begin(), subkeys.end(),
                           [&](const std::unique_ptr<Key>& k) { return NamesEqual(k->name, child); });
    if (it == subkeys.end()) return false;
    subkeys.erase(it);
    return true;
}

// The empty name finds the default value. The pointer refers into the values vector, so adding or
// removing a value can invalidate it.
Value* Key::FindValue(std::string_view valueName)
{
    for (Value& v : values)
        if (NamesEqual(v.name, valueName)) return &v;
    return nullptr;
}

// Replaces type and data in place, keeping the value's position and original spelling. New values
// go to the end, as values are kept in order of creation and not sorted.
void Key::SetValue(std::string_view valueName, DWORD type, std::vector<BYTE> data)
{
    if (Value* v = FindValue(valueName)) {
        v->type = type;
        v->data = std::move(data);
        return;
    }
    values.push_back(Value{std::string(valueName), type, std::move(data)});
}

bool Key::RemoveValue(std::string_view valueName)
{
    auto it = std::find_if(values.begin(), values.end(), [&](const Value& v) { return NamesEqual(v.name, valueName); });
    if (it == values.end()) return false;
    values.erase(it);
    return true;
}

std::vector<std::string> SplitPath(std::string_view path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // Runs once more when start equals the size, which lets the last component end without a
    // separator. For "A\B\\C\" it yields A, B and C; the empty pieces after the double and the
    // final backslash fail end > start.
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string Serialize(const Key& root)
{
    std::string out = "VellumportHive 1\n";
    size_t items = 0;
    SerializeKey(root, "", out, items);
    out += "end " + std::to_string(items) + '\n';
    return out;
}

// Reads line by line and stops at the first error. The root is cleared at the start and may be
// partly filled when the result is false, so callers must not use it then.
bool Parse(std::string_view text, Key& root, std::string* error)
{
    auto fail = [&](size_t line, const std::string& why) {
        if (error) *error = "line " + std::to_string(line) + ": " + why;
        return false;
    };
    root = Key{};
    Key* current = &root;
    size_t lineNo = 0, items = 0;
    bool ended = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // Each line needs its newline, the last included, so a file cut off inside a line is
        // caught here.
        if (nl == std::string_view::npos) return fail(lineNo + 1, "unterminated last line");
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        if (ended) return fail(lineNo, "text after the end line");
        if (lineNo == 1) {
            if (line != "VellumportHive 1") return fail(lineNo, "not a hive file");
            continue;
        }
        if (line.substr(0, 4) == "key ") {
            current = &root;
            std::string part;
            // The path is split before its parts are unescaped, so a "%5c" inside a name becomes a
            // backslash of that name and not a separator.
            const std::vector<std::string> parts = SplitPath(line.substr(4));
            if (parts.size() > kMaxKeyDepth)
                return fail(lineNo, "key nested deeper than " + std::to_string(kMaxKeyDepth) + " levels");
            for (const std::string& raw : parts) {
                if (!Unescape(raw, part)) return fail(lineNo, "bad escape in key path");
                // Missing parents are made on the way without being counted; only lines add to
                // items.
                current = &current->Obtain(part);
            }
            ++items;
        } else if (line.substr(0, 6) == "value ") {
            std::string_view rest = line.substr(6);
            // The first two spaces end the name and the type, and the rest is data, spaces
            // included. In "value Name sz Some text" they are found at 4 and 7, leaving "Some
            // text".
            size_t sp1 = rest.find(' ');
            if (sp1 == std::string_view::npos) return fail(lineNo, "value without type");
            size_t sp2 = rest.find(' ', sp1 + 1);
            if (sp2 == std::string_view::npos) return fail(lineNo, "value without data");
            std::string name;
            if (!UnescapeName(rest.substr(0, sp1), name)) return fail(lineNo, "bad value name");
            DWORD type;
            if (!TypeFromWord(rest.substr(sp1 + 1, sp2 - sp1 - 1), type)) return fail(lineNo, "unknown value type");
            std::string_view data = rest.substr(sp2 + 1);
            std::vector<BYTE> bytes;
            // The word is checked along with the type, because "type:1" gives REG_SZ as well but
            // carries hex data.
            if (IsStringType(type) && TypeWord(type) == rest.substr(sp1 + 1, sp2 - sp1 - 1)) {
                std::string s;
                if (!Unescape(data, s)) return fail(lineNo, "bad escape in string");
                bytes.assign(s.begin(), s.end());
                bytes.push_back(0);
            } else if ((type == REG_DWORD || type == REG_QWORD) && TypeWord(type) == rest.substr(sp1 + 1, sp2 - sp1 - 1)) {
                uint64_t n = 0;
                auto r = std::from_chars(data.data(), data.data() + data.size(), n);
                if (r.ec != std::errc() || r.ptr != data.data() + data.size() || data.empty())
                    return fail(lineNo, "bad number");
                if (type == REG_DWORD) {
                    // Numbers are read as 64 bits, so 4294967296 parses and has to be refused
                    // here, or the cast would store it as 0.
                    if (n > 0xFFFFFFFFu) return fail(lineNo, "number too large");
                    uint32_t d = static_cast<uint32_t>(n);
                    bytes.resize(4);
                    std::memcpy(bytes.data(), &d, 4);
                } else {
                    bytes.resize(8);
                    std::memcpy(bytes.data(), &n, 8);
                }
            } else {
                if (data.size() % 2) return fail(lineNo, "odd hex data");
                for (size_t i = 0; i < data.size(); i += 2) {
                    int hi = HexDigit(data[i]), lo = HexDigit(data[i + 1]);
                    if (hi < 0 || lo < 0) return fail(lineNo, "bad hex data");
                    bytes.push_back(static_cast<BYTE>(hi * 16 + lo));
                }
            }
            current->SetValue(name, type, std::move(bytes));
            ++items;
        } else if (line.substr(0, 4) == "end ") {
            size_t count = 0;
            std::string_view n = line.substr(4);
            auto r = std::from_chars(n.data(), n.data() + n.size(), count);
            if (r.ec != std::errc() || r.ptr != n.data() + n.size()) return fail(lineNo, "bad end line");
            // Counts key and value lines, not the header or the end line. This catches a file that
            // lost whole lines in the middle.
            if (count != items) return fail(lineNo, "item count does not match");
            ended = true;
        } else {
            return fail(lineNo, "unknown line");
        }
    }
    if (lineNo == 0) return fail(0, "empty file");
    if (!ended) return fail(lineNo, "the file ends early (no end line)");
    return true;
}

}  // namespace win::hive
