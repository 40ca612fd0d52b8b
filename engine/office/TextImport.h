// How LibreOffice is to read a plain text file: a text file is one whatever its encoding. UTF-8
// and UTF-16 first (a byte order mark names itself), then the locale's single-byte encoding, and
// where the locale has none, Windows-1252 (Latin-1 with the printable characters it leaves out).
#pragma once

#include <string>

namespace engine {

// LibreOffice's import options for the text file `path`: the name of its character set.
std::string TextImportOptions(const std::string& path);

// LibreOffice's name of a single-byte character set named as the C library names it
// ("ISO-8859-15", "CP1251", "KOI8-R"); empty for any other (UTF-8, multi-byte, unknown).
std::string OfficeCharsetName(const std::string& codeset);

}  // namespace engine
