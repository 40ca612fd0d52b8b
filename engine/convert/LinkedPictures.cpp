#include "engine/convert/LinkedPictures.h"

#include "engine/HtmlLinks.h"
#include "engine/LinkedFile.h"
#include "engine/OfficeDocument.h"
#include "engine/convert/OutputFile.h"
#include "platform/win/FileContents.h"

#include <filesystem>
#include <map>
#include <optional>

namespace engine {
namespace fs = std::filesystem;

ConversionStatus GatherLinkedPictures(const std::string& page, const std::vector<std::string>& roots)
{
    std::string html;
    if (!win::ReadFileContents(page, html)) return Failure(kConversionEngineFailed, "the page cannot be read");
    const std::string folder = FolderOf(page);
    std::error_code error;
    const fs::path realFolder = fs::canonical(folder, error);
    std::map<std::pair<dev_t, ino_t>, std::string> copied;
    std::string result;
    size_t done = 0;
    for (const TextSpan& value : PictureAttributeValues(html)) {
        const std::string link = AttributeText(std::string_view(html).substr(value.offset, value.length));
        // A link the document made up (to a file elsewhere on the disk, or to one the user keeps
        // out of sight) brings nothing in, nor does a file that is no picture.
        std::optional<LinkedFile> picture;
        std::string format;
        for (const std::string& root : roots)
            if (!root.empty() && (picture = OpenLinkedPicture(root, folder, link, &format))) break;
        if (!picture || fs::path(picture->RealPath()).parent_path() == realFolder) continue;
        auto known = copied.find(picture->Identity());
        if (known == copied.end()) {
            const std::string name = BaseNameOf(fs::path(page).filename().string()) + "_picture" +
                                     std::to_string(copied.size() + 1) + "." + format;
            // The copy keeps the source's mode: it is read by no one the source is not.
            if (const int failure = picture->CopyTo(folder + name))
                return Failure(kConversionWriteFailed, Reason("the picture %1 cannot be written: %2",
                                                              {name, Because(WriteFailureReason(failure))}));
            known = copied.emplace(picture->Identity(), name).first;
        }
        result.append(html, done, value.offset - done);
        result += known->second;
        done = value.offset + value.length;
    }
    if (copied.empty()) return ConversionStatus::Ok();
    result.append(html, done);
    return win::WriteFileContents(page, result.data(), result.size())
               ? ConversionStatus::Ok()
               : Failure(kConversionWriteFailed, Reason("the page cannot be written: %1", {Because(WriteFailureReason(errno))}));
}

std::vector<std::string> PictureFolders(const ConversionContext& context)
{
    return {context.workFolder, FolderOf(context.document->Path())};
}

}  // namespace engine
