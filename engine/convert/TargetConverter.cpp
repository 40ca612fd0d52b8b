#include "engine/convert/TargetConverter.h"

#include "engine/backends/FormatCodes.h"
#include "engine/convert/ConversionJob.h"
#include "engine/convert/EbookToolConverter.h"
#include "engine/convert/EpubFinisher.h"
#include "engine/convert/ImageConverter.h"
#include "engine/convert/MhtConverter.h"
#include "engine/convert/RichHtmlConverter.h"
#include "engine/convert/ImageExtractor.h"
#include "engine/convert/OfficeTargetConverter.h"
#include "engine/convert/PdfConverter.h"

#include <initializer_list>

namespace engine {
namespace {

bool In(int code, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (c == code) return true;
    return false;
}

bool IsWordInput(int code) { return code >= FormatDocx && code <= FormatMobi; }
bool IsSlideInput(int code) { return In(code, {FormatPptx, FormatPpt, FormatOdp}); }

}  // namespace

bool TargetAccepts(int target, int input)
{
    switch (target) {
    case FormatDoc: case FormatOdt: case FormatRtf:
        return IsWordInput(input) || input == FormatTiff;
    case FormatDocx: case FormatHtml: case FormatMht: case kTargetRichHtml:
        return IsWordInput(input) || input == FormatPdf || input == FormatTiff;
    case FormatJpeg: case FormatTiff: case FormatGif: case FormatPng:
        return IsWordInput(input) || IsSlideInput(input) || In(input, {FormatPdf, FormatDjvu, FormatXps, FormatTiff});
    case FormatPdf:
        return IsWordInput(input) || IsSlideInput(input) || In(input, {FormatPdf, FormatDjvu, FormatXps, FormatTiff});
    case FormatTxt:
        return IsWordInput(input);
    case FormatEpub: case FormatFb2: case FormatMobi:
        return IsWordInput(input) || IsSlideInput(input) || In(input, {FormatPdf, FormatTiff});
    case kTargetExtractImages:
        return In(input, {FormatDocx, FormatDoc, FormatOdt, FormatRtf, FormatHtml, FormatMht, FormatEpub, FormatFb2,
                          FormatMobi, FormatOdp, FormatPdf, FormatDjvu, FormatXps});
    default:
        return false;
    }
}

std::unique_ptr<TargetConverter> MakeTargetConverter(int target)
{
    switch (target) {
    case FormatPdf: return std::make_unique<PdfConverter>();
    case FormatDocx: case FormatDoc: case FormatOdt: case FormatRtf: case FormatTxt: case FormatHtml:
        return std::make_unique<OfficeTargetConverter>(target);
    case FormatEpub: return std::make_unique<EpubConverter>(std::make_unique<OfficeTargetConverter>(target));
    case FormatJpeg: case FormatPng: case FormatGif: case FormatTiff: return std::make_unique<ImageConverter>(target);
    case kTargetExtractImages: return std::make_unique<ImageExtractor>();
    case kTargetRichHtml: return std::make_unique<RichHtmlConverter>();
    case FormatMht: return std::make_unique<MhtConverter>();
    case FormatFb2: case FormatMobi: return std::make_unique<EbookToolConverter>(target);
    default: return nullptr;
    }
}

}  // namespace engine
