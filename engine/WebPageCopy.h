// What LibreOffice lays out in place of a web page (a page of the user's, an unpacked web archive,
// a page made of a book): a copy in a folder of ours in which every link that would load a file
// names only a picture the linked-file rule lets in (engine/LinkedFile.h), taken through the
// descriptor that was checked. Links to other files go; style sheets linked from the page's folder
// are taken into the copy under the same rule; web addresses and data stay as they are. So every
// route lays out the same pictures, and none can reach a file the rule keeps out.
#pragma once

#include "engine/ConversionErrors.h"

#include <string>

namespace engine {

enum class CopiedPictures {
    Embedded,  // carried in the page as data, which LibreOffice embeds in every format it writes
               // (but a style rule's picture as data it does not draw)
    Beside,    // copied beside the copy and linked: for a PDF, which draws them, and for a page
               // written as a web page again, which links them
};

// Writes into `folder` (made, and emptied first) the copy of `page`, under the page's own name,
// with its pictures from the page's folder tree, and answers its path in `copy`. Fails when the
// page cannot be read (kConversionEngineFailed) or the copy written (kConversionWriteFailed).
ConversionStatus CopyWebPage(const std::string& page, const std::string& folder, CopiedPictures pictures,
                             std::string* copy);

}  // namespace engine
