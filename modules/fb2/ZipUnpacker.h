// Unpacks a ZIP archive into a folder (the skeleton DOCX the module carries), through the ZIP
// library: archives with entries that would land outside the folder are refused.
#pragma once

#include <string>

namespace FB2Converter {

class ZipUnpacker {
public:
    // Writes every file of the archive below the folder at its relative path; false when the
    // archive cannot be read or an entry cannot be written.
    bool Extract(const std::string& zipPath, const std::string& folder);
};

}  // namespace FB2Converter
