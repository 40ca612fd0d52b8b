// How LibreOffice is to read a plain text file: a text file is one whatever its encoding. UTF-16
// names itself by its byte order mark and UTF-8 is taken when the whole file is UTF-8; any other
// file is read in the legacy character set a detector finds, weighed against the user's own
// (those of the locale's and the interface's language) where the text is too short for the
// detector to judge, and only in one that reads the whole file without an error. A file that
// reads cleanly in none is refused rather than read as garbage.
#pragma once

#include <string>

namespace engine {

// LibreOffice's import options for the text file `path`: the name of its character set. Empty
// when the file reads in no character set known here, with why in `error`.
std::string TextImportOptions(const std::string& path, std::string* error);

}  // namespace engine
