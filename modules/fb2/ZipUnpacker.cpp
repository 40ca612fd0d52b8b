/*
 * Hands extraction to the platform's ZIP library and returns its answer unchanged.
 */
#include "modules/fb2/ZipUnpacker.h"

#include "platform/zip/ZipReader.h"

namespace FB2Converter {

bool ZipUnpacker::Extract(const std::string& zipPath, const std::string& folder)
{
    return zipfile::ExtractZipArchive(zipPath, folder);
}

}  // namespace FB2Converter
