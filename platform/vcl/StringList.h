// The class library's list of strings: an ordered list of UTF-8 texts with the lookups the
// application relies on (IndexOf ignores ASCII case unless CaseSensitive is set, as the class
// library does), the Text form (one line per entry) and name=value pairs.
#pragma once

#include "platform/vcl/Exception.h"

#include <string>
#include <vector>

// Raised for an index outside the list.
class EStringListError : public Exception {
public:
    using Exception::Exception;
};

class TStringList {
public:
    using const_iterator = std::vector<std::string>::const_iterator;

    TStringList();
    TStringList(std::initializer_list<std::string> lines);

    int Count() const noexcept;
    bool Empty() const noexcept;

    // Appends and returns the new index.
    int Add(const std::string& text);
    void AddStrings(const TStringList& other);
    void Insert(int index, const std::string& text);
    void Delete(int index);
    void Clear();
    void Exchange(int first, int second);
    void Assign(const TStringList& other);

    const std::string& Get(int index) const;
    void Put(int index, const std::string& text);
    const std::string& operator[](int index) const { return Get(index); }

    // -1 when absent.
    int IndexOf(const std::string& text) const;
    bool CaseSensitive() const noexcept;
    void SetCaseSensitive(bool value) noexcept;

    // Sorts by the same comparison IndexOf uses (stable, ASCII case folded unless case-sensitive).
    void Sort();

    // All entries, each followed by a line feed. Setting it splits at line feeds and drops a
    // carriage return before each; a final line feed adds no empty entry.
    std::string Text() const;
    void SetText(const std::string& text);

    // name=value entries: the part before the first '=' is the name (compared as IndexOf does).
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    std::string Values(const std::string& name) const;
    // Replaces the first entry of that name, appends one when there is none, removes it for "".
    void SetValue(const std::string& name, const std::string& value);
    int IndexOfName(const std::string& name) const;

    const_iterator begin() const noexcept { return m_items.begin(); }
    const_iterator end() const noexcept { return m_items.end(); }

    bool operator==(const TStringList& other) const = default;

private:
    void checkIndex(int index, bool allowEnd = false) const;
    bool sameText(const std::string& a, const std::string& b) const;

    std::vector<std::string> m_items;
    bool m_caseSensitive = false;
};

// The abstract list type of the class library; here every list is a TStringList.
using TStrings = TStringList;
