// The directory of a compound file.
#include "engine/CompoundFile.h"
#include "fuzz/FuzzSupport.h"

// Opens the input as a compound file and, if that succeeds, looks up one stream name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::MemoryFile file(data, size);
    engine::CompoundFile compound;
    if (compound.Open(file.Path())) compound.HasStream("WordDocument");
    return 0;
}
