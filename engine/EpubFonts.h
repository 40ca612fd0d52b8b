// ePub books may obfuscate the fonts they embed (each font's first bytes mixed with a key made
// from the book's identifier) and list them in META-INF/encryption.xml. That is no protection
// of the text: such a book is read from a copy with the fonts made plain again. Books whose
// content itself is encrypted (other algorithms, a rights file) stay refused.
#pragma once

#include <string>

namespace engine {

enum class EpubProtection {
    None,       // read as it is
    FontsOnly,  // read from a copy made by WriteEpubWithPlainFonts
    Protected,  // refused
};

// What protects the book at `path`; `error` says why it is refused or cannot be read (then the
// answer is Protected).
EpubProtection InspectEpub(const std::string& path, std::string* error);

// Copies the book to `target` without its encryption list and with its obfuscated fonts made
// plain; false with `error` set when the book cannot be read or the copy written.
bool WriteEpubWithPlainFonts(const std::string& path, const std::string& target, std::string* error);

}  // namespace engine
