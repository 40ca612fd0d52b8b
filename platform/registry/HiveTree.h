// The content of one hive: a tree of keys with typed values, and its text form.
//
// Text form (UTF-8, one item a line, readable and diffable):
//   VellumportHive 1
//   key Software\Maker\Program
//   value Name sz Some text
//   value Count dword 42
//   value @ binary 01ff
//   end 4
// Names escape '%', spaces and control characters as %XX (key names '\' too); "@" is the default value (a name
// that is really "@" is written %40). String data escapes '%' and control characters. The
// closing "end <items>" line tells a complete file from a truncated one.
#pragma once

#include "platform/win/WinTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace win::hive {

bool NamesEqual(std::string_view a, std::string_view b);

// Keys nest at most this deep below a hive's root. Key paths are written whole on every key
// line, so deeper trees would make files quadratic in their depth (and walks of them deep).
constexpr size_t kMaxKeyDepth = 512;

struct Value {
    std::string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct Key {
    std::string name;
    std::vector<Value> values;
    std::vector<std::unique_ptr<Key>> subkeys;  // kept sorted by name without case

    Key* Find(std::string_view child) const;
    // The child of that name, created when missing (*created tells which).
    Key& Obtain(std::string_view child, bool* created = nullptr);
    bool Remove(std::string_view child);
    Value* FindValue(std::string_view valueName);
    void SetValue(std::string_view valueName, DWORD type, std::vector<BYTE> data);
    bool RemoveValue(std::string_view valueName);
};

// Splits "A\B\\C\" into its non-empty components.
std::vector<std::string> SplitPath(std::string_view path);

std::string Serialize(const Key& root);
// False (with a reason) for text that is not a complete hive.
bool Parse(std::string_view text, Key& root, std::string* error);

}  // namespace win::hive
