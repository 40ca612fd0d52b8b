// The document relationships part: the skeleton's rId1-rId8 plus the image and hyperlink
// relationships the conversion adds, numbered rId10, rId11 ... in creation order.
#pragma once

#include "modules/fb2/File.h"

#include <string>
#include <unordered_map>

namespace FB2Converter {

class DocumentRels : public File {
public:
    explicit DocumentRels(const std::string& templateFolder);
    bool Write(const std::string& destinationFolder) override;

    // The Id of the image relationship to word/media/<imageName>, added on first use.
    std::string ImageRelationshipId(const std::string& imageName);
    // An external hyperlink relationship; returns its Id.
    std::string AddHyperlinkRelationship(const std::string& link);
    // The Id of the image relationship for exactly this image name; "" when there is none.
    // (An image name is never matched against a part of another target.)
    std::string FindRelationshipId(const std::string& imageName) const;

private:
    vpxml::DomNode AddRelationship(const char* type, const std::string& target);

    vpxml::DomNode holder_;
    // Counted and indexed as they are added: a book may carry tens of thousands of links.
    int added_ = 0;
    std::unordered_map<std::string, std::string> imageIds_;
};

}  // namespace FB2Converter
