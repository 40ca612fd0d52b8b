// E-book targets made by outside tools: FB2 by pandoc, Mobi by calibre's ebook-convert. Office
// documents reach them as DOCX written by LibreOffice, e-books directly, PDFs and presentations
// as their text reflowed by calibre, TIFF as an HTML page of page pictures. Neither tool offers
// the font and cover choices of the options, so they have no effect on these two formats.
#pragma once

#include "engine/convert/TargetConverter.h"

namespace engine {

class EbookToolConverter final : public TargetConverter {
public:
    explicit EbookToolConverter(int target) : target_(target) {}
    ConversionStatus Convert(const ConversionContext& context) override;

private:
    int target_;
};

}  // namespace engine
