#include "engine/convert/LinkedPictures.h"

#include "engine/OfficeDocument.h"
#include "engine/convert/OutputFile.h"
#include "platform/win/FileContents.h"

#include <QByteArray>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <regex>

namespace engine {
namespace fs = std::filesystem;

namespace {

bool Inside(const fs::path& file, const fs::path& root)
{
    auto f = file.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++f)
        if (f == file.end() || *f != *r) return r->empty();  // a trailing '/' of the root
    return true;
}

}  // namespace

ConversionStatus GatherLinkedPictures(const std::string& page, const std::vector<std::string>& roots)
{
    std::vector<fs::path> allowed;
    for (const std::string& root : roots) {
        std::error_code error;
        fs::path canonical = fs::weakly_canonical(root, error);
        if (!error && !root.empty()) allowed.push_back(canonical);
    }
    std::string html;
    if (!win::ReadFileContents(page, html)) return Failure(kConversionEngineFailed, "the page cannot be read");
    const fs::path folder = fs::path(page).parent_path();
    static const std::regex link(R"re((\bsrc\s*=\s*)"([^"]*)")re", std::regex::icase);
    std::string result;
    size_t done = 0;
    int copied = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        std::string target = match[2].str();
        if (target.empty() || target.find(':') != std::string::npos || target[0] == '#') continue;  // data:, http:
        const std::string decoded = QUrl::fromPercentEncoding(QByteArray::fromStdString(target)).toStdString();
        const fs::path file = fs::path(decoded).is_absolute() ? fs::path(decoded) : folder / decoded;
        std::error_code error;
        const fs::path canonical = fs::weakly_canonical(file, error);
        if (error || !fs::is_regular_file(canonical, error) || canonical.parent_path() == fs::weakly_canonical(folder))
            continue;
        // A link the document made up (to a file elsewhere on the disk) brings nothing in.
        if (std::none_of(allowed.begin(), allowed.end(), [&](const fs::path& root) { return Inside(canonical, root); }))
            continue;
        const std::string name = BaseNameOf(fs::path(page).filename().string()) + "_picture" +
                                 std::to_string(++copied) + canonical.extension().string();
        fs::copy_file(canonical, folder / name, fs::copy_options::overwrite_existing, error);
        if (error) return Failure(kConversionWriteFailed, "the picture " + name + " cannot be written: " + WriteFailureReason(error.value()));
        result += html.substr(done, match.position(2) - done) + name;
        done = match.position(2) + match.length(2);
    }
    if (copied == 0) return ConversionStatus::Ok();
    result += html.substr(done);
    return win::WriteFileContents(page, result.data(), result.size())
               ? ConversionStatus::Ok()
               : Failure(kConversionWriteFailed, "the page cannot be written");
}

std::vector<std::string> PictureFolders(const ConversionContext& context)
{
    return {context.workFolder, FolderOf(context.document->Path())};
}

}  // namespace engine
