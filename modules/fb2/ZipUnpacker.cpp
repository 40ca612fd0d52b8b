#include "modules/fb2/ZipUnpacker.h"

#include <minizip/unzip.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace FB2Converter {

namespace {

bool SafeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string_view piece(name.data() + start, end - start);
        if (piece == "..")
            return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

bool ZipUnpacker::Extract(const std::string& zipPath, const std::string& folder)
{
    unzFile zip = unzOpen64(zipPath.c_str());
    if (!zip)
        return false;
    bool ok = true;
    std::vector<char> buffer(64 * 1024);
    for (int status = unzGoToFirstFile(zip); ok && status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            ok = false;
            break;
        }
        std::string entry(name);
        if (!SafeEntryName(entry)) {
            ok = false;
            break;
        }
        std::filesystem::path target = std::filesystem::path(folder) / entry;
        std::error_code error;
        if (entry.back() == '/') {
            std::filesystem::create_directories(target, error);
            continue;
        }
        std::filesystem::create_directories(target.parent_path(), error);
        if (unzOpenCurrentFile(zip) != UNZ_OK) {
            ok = false;
            break;
        }
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        int read = 0;
        while (out && (read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
            out.write(buffer.data(), read);
        ok = out.good() && read == 0;
        if (unzCloseCurrentFile(zip) != UNZ_OK)
            ok = false;
    }
    unzClose(zip);
    return ok;
}

}  // namespace FB2Converter
