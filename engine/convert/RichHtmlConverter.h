// Rich HTML (518): a folder named as the destination (which has no extension) holding a page
// viewer, index.html, with every page as a picture, and with or without the commands toolbar
// (previous, next, zoom) as the options say.
#pragma once

#include "engine/convert/TargetConverter.h"

namespace engine {

class RichHtmlConverter final : public TargetConverter {
public:
    ConversionStatus Convert(const ConversionContext& context) override;
};

}  // namespace engine
