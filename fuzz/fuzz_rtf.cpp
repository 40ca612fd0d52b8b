// The RTF reader, measuring its text with a fixed-width stand-in for fonts.
#include "fuzz/FuzzSupport.h"
#include "platform/vcl/Graphics.h"
#include "utils/RFTParser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TCanvas::SetDefaultTextMeasurer(
        [](const TFont&, const std::string& text) { return TSize(7 * static_cast<int>(text.size()), 12); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::MemoryFile file(data, size);
    RFTParser parser;
    BYTE charset = 0;
    parser.ParseFile(file.Path(), nullptr, charset);
    return 0;
}
