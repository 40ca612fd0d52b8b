// Web pages LibreOffice writes link the pictures of their source where they lie: a book's
// pictures stay in the folder it was unpacked to. The page's own folder must hold them, to go
// beside an HTML page or into a web archive.
#pragma once

#include "engine/ConversionErrors.h"
#include "engine/convert/ConversionContext.h"

#include <string>
#include <vector>

namespace engine {

// Copies every local picture the page links outside its own folder into that folder, under a
// name of its own, and links the copy instead. Only pictures inside one of `roots` (the job's
// work folder, where a book was unpacked; the source's folder, where a web page keeps its
// pictures) are copied, and only files that decode as pictures and lie in no hidden folder
// below that folder: any other link stays as it is. A copy has its source's mode.
ConversionStatus GatherLinkedPictures(const std::string& page, const std::vector<std::string>& roots);

// Those folders for the document of a conversion.
std::vector<std::string> PictureFolders(const ConversionContext& context);

}  // namespace engine
