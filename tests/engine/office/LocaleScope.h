// The locale variables a test sets for itself, restored when it ends: the machine's own locale
// must not decide what a test expects.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace officetest {

class LocaleScope {
public:
    // Clears LC_ALL, LC_MESSAGES, LC_CTYPE and LANG.
    LocaleScope()
    {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    ~LocaleScope()
    {
        for (const auto& [name, value] : saved_)
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
    }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

    // Sets the variables given, clears the others of the four.
    void Use(std::vector<std::pair<const char*, const char*>> variables)
    {
        for (const auto& [name, value] : saved_) unsetenv(name);
        for (const auto& [name, value] : variables) setenv(name, value, 1);
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace officetest
