#include "engine/convert/LinkedPictures.h"

#include "engine/OfficeDocument.h"
#include "engine/convert/OutputFile.h"
#include "platform/win/FileContents.h"

#include <QByteArray>
#include <QImageReader>
#include <QString>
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

// A folder or file whose name starts with a dot, below `root`: what the user keeps out of sight
// (keys, settings) is never a picture of a page.
bool HiddenBelow(const fs::path& file, const fs::path& root)
{
    const fs::path below = file.lexically_relative(root);
    return std::any_of(below.begin(), below.end(), [](const fs::path& part) {
        const std::string name = part.string();
        return name.size() > 1 && name[0] == '.' && name != "..";
    });
}

// Only what decodes as a picture is one, whatever its name says.
bool DecodesAsPicture(const fs::path& file)
{
    QImageReader reader(QString::fromStdString(file.string()));
    reader.setDecideFormatFromContent(true);
    return !reader.read().isNull();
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
        // A link the document made up (to a file elsewhere on the disk, or to one the user keeps
        // out of sight) brings nothing in, nor does a file that is no picture.
        const auto root = std::find_if(allowed.begin(), allowed.end(),
                                       [&](const fs::path& r) { return Inside(canonical, r); });
        if (root == allowed.end() || HiddenBelow(canonical, *root) || !DecodesAsPicture(canonical)) continue;
        const std::string name = BaseNameOf(fs::path(page).filename().string()) + "_picture" +
                                 std::to_string(++copied) + canonical.extension().string();
        // The copy keeps the source's mode: it is read by no one the source is not.
        fs::copy_file(canonical, folder / name, fs::copy_options::overwrite_existing, error);
        if (error)
            return Failure(kConversionWriteFailed, Reason("the picture %1 cannot be written: %2",
                                                          {name, Because(WriteFailureReason(error.value()))}));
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
