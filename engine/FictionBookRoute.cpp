#include "engine/FictionBookRoute.h"

#include "Externals/ActiveXCtrls/Reason.h"
#include "platform/zip/ZipStreamWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace engine {
namespace {

std::mutex g_lock;
FictionBookImporter g_importer;

}  // namespace

void SetFictionBookImporter(FictionBookImporter importer)
{
    std::lock_guard guard(g_lock);
    g_importer = std::move(importer);
}

FictionBookImporter GetFictionBookImporter()
{
    std::lock_guard guard(g_lock);
    return g_importer;
}

bool PackFolder(const std::string& folder, const std::string& target, std::string* error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && !it->is_symlink(ec)) files.push_back(it->path());
    if (ec || files.empty()) {
        *error = Reason("the imported book is empty");
        return false;
    }
    // The package's type list first, as readers expect.
    std::stable_partition(files.begin(), files.end(),
                          [](const fs::path& p) { return p.filename() == "[Content_Types].xml"; });
    zipfile::ZipStreamWriter zip(target);
    if (!zip.IsOpen()) {
        *error = Reason("cannot write %1", {target});
        return false;
    }
    bool ok = true;
    for (const auto& file : files) {
        const std::string name = fs::relative(file, folder, ec).generic_string();
        std::ifstream in(file, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), {});
        ok = !ec && (in.good() || in.eof()) && zip.Add(name, data, {.stored = false, .large = true});
        if (!ok) break;
    }
    if (!zip.Close()) ok = false;
    if (!ok) *error = Reason("cannot pack the imported book");
    return ok;
}

bool ImportFictionBookAsDocx(const std::string& source, const std::string& folder, const std::string& target,
                             std::string* error)
{
    const FictionBookImporter import = GetFictionBookImporter();
    if (!import || !import(source, folder, error)) {
        if (error->empty()) *error = Reason("the FB2 book cannot be imported");
        return false;
    }
    return PackFolder(folder, target, error);
}

}  // namespace engine
