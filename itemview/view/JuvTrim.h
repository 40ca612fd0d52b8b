// Skin prefixes and hint texts count as blank when only spaces and tabs remain.
#pragma once

#include <string>

inline std::string JuvTrimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}
