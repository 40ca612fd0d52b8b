// Target PDF: office documents laid out by LibreOffice, the documents MuPDF reads written out
// page by page (text and vectors kept), DjVu pages as their pictures in their own kind; then the
// watermark and the security of the options.
#pragma once

#include "engine/convert/TargetConverter.h"

namespace engine {

class PdfConverter final : public TargetConverter {
public:
    ConversionStatus Convert(const ConversionContext& context) override;
};

}  // namespace engine
