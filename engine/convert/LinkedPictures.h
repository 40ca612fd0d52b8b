// Web pages LibreOffice writes link the pictures of what it read where they lie: those of a web
// page stay beside the page's copy in the work folder, those a document links beside it. The
// page's own folder must hold them, to go beside an HTML page or into a web archive.
#pragma once

#include "engine/ConversionErrors.h"
#include "engine/convert/ConversionContext.h"

#include <string>
#include <vector>

namespace engine {

// Copies every local picture the page links outside its own folder into that folder, under a
// name of its own, and links the copy instead; a picture linked twice is copied once. Only what
// the linked-file rule lets in (engine/LinkedFile.h) with one of `roots` as the folder tree (the
// job's work folder, where a book was unpacked or a web page copied; the source's folder, where a
// document keeps the pictures it links) is copied: any other link stays as it is. A copy has its
// source's mode.
ConversionStatus GatherLinkedPictures(const std::string& page, const std::vector<std::string>& roots);

// Those folders for the document of a conversion.
std::vector<std::string> PictureFolders(const ConversionContext& context);

}  // namespace engine
