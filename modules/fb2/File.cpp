/*
 * Holds one XML part in memory between loading it from one folder and saving it below another.
 */
#include "modules/fb2/File.h"

#include "modules/fb2/ComError.h"
#include "modules/fb2/XmlUtils.h"

namespace FB2Converter {

File::File(std::string templateFolder, std::string partPath)
    : templateFolder_(std::move(templateFolder)), partPath_(std::move(partPath))
{
    // Declared first, because derived constructors already create w: elements in this document.
    doc_.setKnownNamespaces(kWordNamespaces);
}

File::~File() = default;

bool File::Read() { return doc_.load(templateFolder_ + partPath_); }

bool File::Write(const std::string& destinationFolder) { return Save(destinationFolder); }

bool File::Save(const std::string& destinationFolder)
{
    // partPath_ brings the slash: "out" and "/word/styles.xml" give "out/word/styles.xml".
    const std::string path = destinationFolder + partPath_;
    if (!doc_.save(path))
        throw ComError(E_FAIL, "cannot write " + path);
    return true;
}

}  // namespace FB2Converter
