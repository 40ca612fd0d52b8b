// The content-types part: the skeleton's entries plus a type for every picture format the
// book brought that the skeleton does not name.
#pragma once

#include "modules/fb2/File.h"

#include <string>
#include <vector>

namespace FB2Converter {

class ContentTypes : public File {
public:
    explicit ContentTypes(const std::string& templateFolder);
    // Media files present in the output (names below word/media/ and their folder), typed on
    // the next Write.
    void SetMedia(std::vector<std::string> names, std::string mediaFolder);
    bool Write(const std::string& destinationFolder) override;

private:
    std::vector<std::string> media_;
    std::string mediaFolder_;
};

// The MIME type of a picture file by its first bytes; "" when it is no known picture.
std::string SniffImageType(const std::string& path);

}  // namespace FB2Converter
