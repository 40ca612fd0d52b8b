/*
 * Converts between byte vectors and the whole-file calls of the win layer.
 */
#include "platform/vcl/FileBytes.h"

#include "platform/win/FileContents.h"

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::string contents;
    // On failure the caller's bytes stay untouched, as only a successful read reaches assign.
    if (!win::ReadFileContents(path, contents))
        return false;
    bytes.assign(contents.begin(), contents.end());
    return true;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return win::WriteFileContents(path, bytes.data(), bytes.size());
}
