// Targets JPEG, PNG, GIF and TIFF: the document's pages rendered by its engine, with the
// watermark, then encoded. TIFF keeps every page in one file; for the others page 1 goes to the
// destination and each later page n to "<name>-<n>.<ext>", or the next free number when that
// name is taken, so no file of the user is overwritten.
#pragma once

#include "engine/convert/TargetConverter.h"

namespace engine {

class ImageConverter final : public TargetConverter {
public:
    explicit ImageConverter(int target) : target_(target) {}
    ConversionStatus Convert(const ConversionContext& context) override;

    // Resolution of the page pictures.
    static constexpr int kDpi = 150;

private:
    int target_;
};

}  // namespace engine
