// The ZIP reader on any archive: every entry listed and read, and the archive unpacked. The
// oracle is the folder: whatever the names, nothing lands beside it and no link is made in it.
#include "fuzz/FuzzSupport.h"
#include "platform/zip/ZipReader.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace fs = std::filesystem;
    const fuzz::MemoryFile file(data, size);
    {
        zipfile::ZipReader zip(file.Path());
        std::vector<zipfile::ZipEntryInfo> entries;
        zip.List(&entries);
        for (const zipfile::ZipEntryInfo& entry : entries) {
            const auto whole = zip.Read(entry.name, 1 << 20);  // the first entry of the name
            if (whole && whole->size() > (1 << 20)) std::abort();
            zip.Stream(entry, [](const char*, size_t) { return true; });
        }
    }
    const std::string scratch = fuzz::EmptyScratchFolder();
    const std::string out = scratch + "/out";
    fs::create_directories(out);
    zipfile::ExtractZipArchive(file.Path(), out, 8 << 20);
    for (const auto& beside : fs::directory_iterator(scratch))
        if (beside.path().filename() != "out") std::abort();
    std::error_code error;
    for (fs::recursive_directory_iterator it(out, error), end; !error && it != end; it.increment(error))
        if (it->is_symlink()) std::abort();
    return 0;
}
