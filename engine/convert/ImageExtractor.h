// Image extraction (2049): every picture of the document into the destination folder (made
// when missing), named "<document name>-<n>.<ext>" with the first free n, so documents that
// share a folder never overwrite each other's pictures or the user's files. Pictures stored
// as JPEG keep their bytes; others are written as PNG. DjVu pages count as pictures, each as
// large as it is stored. A picture the document holds damaged fails the document, and the other
// pictures are kept.
#pragma once

#include "engine/convert/TargetConverter.h"

namespace engine {

class ImageExtractor final : public TargetConverter {
public:
    ConversionStatus Convert(const ConversionContext& context) override;
};

}  // namespace engine
