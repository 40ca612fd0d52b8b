// Web archives unpacked into a folder.
#include "engine/MhtUnpacker.h"
#include "fuzz/FuzzSupport.h"

#include <string>

// Writes the input to a memory file and unpacks it, ignoring the result, so only a crash counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::MemoryFile file(data, size);
    std::string error;
    engine::UnpackMht(file.Path(), fuzz::EmptyScratchFolder() + "/page", &error);
    return 0;
}
