/*
 * Keeps an ordered vector of strings and adds positional access, text search, sorting, conversion
 * to and from lines, and name=value lookups. Searches and the sort share one comparison,
 * compareText, so the case setting affects them alike. Methods that take an index pass through
 * checkIndex, which throws before the vector is touched. The name=value methods keep no index of
 * their own: they look for the first '=' again on each call, so a lookup is a linear scan.
 */
#include "platform/vcl/StringList.h"

#include <algorithm>

namespace {
char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares bytes as unsigned, so bytes of non-ASCII UTF-8 characters sort after ASCII ones. When
// one text is the start of the other, the shorter comes first: "ab" before "abc".
int compareText(const std::string& a, const std::string& b, bool caseSensitive) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(caseSensitive ? a[i] : foldAscii(a[i]));
        const unsigned char y = static_cast<unsigned char>(caseSensitive ? b[i] : foldAscii(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
}  // namespace

TStringList::TStringList() = default;

TStringList::TStringList(std::initializer_list<std::string> lines) : m_items(lines) {}

int TStringList::Count() const noexcept {
    return static_cast<int>(m_items.size());
}

bool TStringList::Empty() const noexcept {
    return m_items.empty();
}

int TStringList::Add(const std::string& text) {
    m_items.push_back(text);
    return Count() - 1;
}

void TStringList::AddStrings(const TStringList& other) {
    // A vector may not insert a range of its own elements, because growing can invalidate the
    // source iterators; the copy keeps them valid.
    if (&other == this) {
        const auto copy = m_items;
        m_items.insert(m_items.end(), copy.begin(), copy.end());
        return;
    }
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
}

void TStringList::Insert(int index, const std::string& text) {
    // Here the index may equal Count(), which appends.
    checkIndex(index, true);
    m_items.insert(m_items.begin() + index, text);
}

void TStringList::Delete(int index) {
    checkIndex(index);
    m_items.erase(m_items.begin() + index);
}

void TStringList::Clear() {
    m_items.clear();
}

void TStringList::Exchange(int first, int second) {
    checkIndex(first);
    checkIndex(second);
    std::swap(m_items[first], m_items[second]);
}

void TStringList::Assign(const TStringList& other) {
    if (&other != this)
        m_items = other.m_items;
}

const std::string& TStringList::Get(int index) const {
    checkIndex(index);
    return m_items[index];
}

void TStringList::Put(int index, const std::string& text) {
    checkIndex(index);
    m_items[index] = text;
}

int TStringList::IndexOf(const std::string& text) const {
    for (int i = 0; i < Count(); ++i)
        if (sameText(m_items[i], text))
            return i;
    return -1;
}

bool TStringList::CaseSensitive() const noexcept {
    return m_caseSensitive;
}

// Affects later comparisons only; a list already sorted is not reordered.
void TStringList::SetCaseSensitive(bool value) noexcept {
    m_caseSensitive = value;
}

void TStringList::Sort() {
    std::stable_sort(m_items.begin(), m_items.end(), [this](const std::string& a, const std::string& b) {
        return compareText(a, b, m_caseSensitive) < 0;
    });
}

std::string TStringList::Text() const {
    std::string result;
    for (const auto& line : m_items) {
        result += line;
        result += '\n';
    }
    return result;
}

// "a\r\n\nb" gives "a", "" and "b". For "a\n" the start reaches the text's size after the first
// entry, so the loop ends without an empty one.
void TStringList::SetText(const std::string& text) {
    m_items.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last)
            end = text.size();
        size_t stop = end;
        // The check against start keeps an empty line from looking at a character before it.
        if (stop > start && text[stop - 1] == '\r')
            --stop;
        m_items.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
}

std::string TStringList::Names(int index) const {
    const std::string& line = Get(index);
    const size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int index) const {
    const std::string& line = Get(index);
    const size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

int TStringList::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
        const size_t eq = m_items[i].find('=');
        if (eq != std::string::npos && sameText(m_items[i].substr(0, eq), name))
            return i;
    }
    return -1;
}

std::string TStringList::Values(const std::string& name) const {
    const int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

// The entry is rewritten with the caller's spelling of the name: with "Key=1" and case ignored,
// setting "KEY" to "2" leaves "KEY=2".
void TStringList::SetValue(const std::string& name, const std::string& value) {
    const int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0)
            Delete(i);
    } else if (i >= 0) {
        m_items[i] = name + "=" + value;
    } else {
        Add(name + "=" + value);
    }
}

void TStringList::checkIndex(int index, bool allowEnd) const {
    // With three entries the limit is 2, or 3 with allowEnd. An empty list has limit -1, so even
    // index 0 is refused.
    const int limit = allowEnd ? Count() : Count() - 1;
    if (index < 0 || index > limit)
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

bool TStringList::sameText(const std::string& a, const std::string& b) const {
    return compareText(a, b, m_caseSensitive) == 0;
}
