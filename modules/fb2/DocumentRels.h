// The document relationships part: the skeleton's rId1-rId8 plus the image and hyperlink
// relationships the conversion adds, numbered rId10, rId11 ... in creation order.
#pragma once

#include "modules/fb2/File.h"

#include <string>

namespace FB2Converter {

class DocumentRels : public File {
public:
    explicit DocumentRels(const std::string& templateFolder);
    bool Write(const std::string& destinationFolder) override;

    // An image relationship to word/media/<imageName>.
    void AddImageRelationship(const std::string& imageName);
    // An external hyperlink relationship; returns its Id.
    std::string AddHyperlinkRelationship(const std::string& link);
    // The Id of the first image relationship added for exactly this image name; "" when
    // there is none. (An image name is never matched against a part of another target.)
    std::string FindRelationshipId(const std::string& imageName) const;

private:
    vpxml::DomNode AddRelationship(const char* type, const std::string& target);

    vpxml::DomNode holder_;
};

}  // namespace FB2Converter
