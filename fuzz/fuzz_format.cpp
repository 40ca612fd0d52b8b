// The format checker on a whole file (ZIP packages and compound files included) and on bytes.
#include "engine/FormatSniffer.h"
#include "fuzz/FuzzSupport.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::MemoryFile file(data, size);
    engine::SniffFileFormat(file.Path());
    engine::SniffLeadingBytes(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
