// The open dialog's filter: one entry per family of documents the program opens, the first
// entry every pattern of the others together, the last every file.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace OpenFilter {

struct Entry {
    std::string description;            // without the patterns
    std::vector<std::string> patterns;  // "*.pdf", ...
};

// The translated word of a key, or the English text given.
using Translate = std::function<std::string(const std::string& key, const std::string& english)>;

std::vector<Entry> Entries(const Translate& text);
// The entries as a file dialog takes them: "Description (*.a *.b);;...".
std::string DialogFilter(const std::vector<Entry>& entries);

}  // namespace OpenFilter
